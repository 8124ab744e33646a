#pragma once
// Small pieces the master-data editors share: the red "*" of a required box
// and the row of buttons at the foot of a dialog.
#include <QString>
#include <functional>

class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QWidget;

namespace editorparts {

// The red "*" beside a box that must be filled, with its hint.
QLabel* requiredMark(QWidget* parent);
// box followed by the required mark.
QHBoxLayout* requiredRow(QWidget* box);
// A right-aligned row of buttons, added to layout.
QHBoxLayout* buttonRow(QBoxLayout* layout, const QList<QPushButton*>& buttons);

// Enter or Return in w runs action (the key is used up).
void onEnter(QWidget* w, std::function<void()> action);

}  // namespace editorparts
