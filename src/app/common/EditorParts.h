#pragma once
// Small pieces the master-data editors share: the red "*" of a required box
// and the row of buttons at the foot of a dialog.
#include "storage/MasterData.h"

#include <QString>
#include <functional>

class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace editorparts {

// The red "*" beside a box that must be filled, with its hint.
QLabel* requiredMark(QWidget* parent);
// box followed by the required mark.
QHBoxLayout* requiredRow(QWidget* box);
// A right-aligned row of buttons, added to layout.
QHBoxLayout* buttonRow(QBoxLayout* layout, const QList<QPushButton*>& buttons);

// The question before a delete: a row in use is refused with usedMessage, a
// check that could not run with failedMessage; otherwise the user is asked.
// True when the delete may go ahead.
bool mayDelete(InUse inUse, const QString& usedMessage, const QString& failedMessage, const QString& question);

// A memo that takes no more than maxLength characters (its column's size).
void limitLength(QPlainTextEdit* memo, int maxLength);

// Enter or Return in w runs action (the key is used up).
void onEnter(QWidget* w, std::function<void()> action);

}  // namespace editorparts
