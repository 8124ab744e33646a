#pragma once
// Small pieces the master-data editors share: text boxes with a length limit,
// the red "*" of a required box and the row of buttons at the foot of a dialog.
#include "storage/MasterData.h"

#include <QString>
#include <functional>

class ListGrid;
struct GridColumn;
class QBoxLayout;
class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QWidget;

namespace editorparts {

// A text box holding at most maxLength UTF-16 units (0: no limit of its own);
// what does not fit of a typed, pasted or set text is left out whole characters
// at a time.
QLineEdit* textBox(QWidget* parent, int maxLength = 0);

// Makes box editable with edit (a plain text box when null) as its text box,
// without building its drop-down list, which the box builds when it first
// drops down: a window with many editable boxes opens sooner.
void makeEditable(QComboBox* box, QLineEdit* edit = nullptr);

// A box that only shows what the window fills in.
QLineEdit* readOnlyBox(QWidget* parent);
// The small "..." button beside a box that opens a chooser.
QToolButton* pickButton(QWidget* parent, const QString& hint);

// The red "*" beside a box that must be filled, with its hint.
QLabel* requiredMark(QWidget* parent);
// box followed by the required mark.
QHBoxLayout* requiredRow(QWidget* box);
// A right-aligned row of buttons, added to layout.
QHBoxLayout* buttonRow(QBoxLayout* layout, const QList<QPushButton*>& buttons);

// What a delete answered, told to the user: usedMessage for a row in use,
// failedMessage when the database failed. True when the row was deleted.
bool deleted(DeleteResult result, const QString& usedMessage, const QString& failedMessage);

// A memo that takes no more than maxLength characters (its column's size).
void limitLength(QPlainTextEdit* memo, int maxLength);

// How an editor's row was read for editing. Failed: readError was shown and
// the editor does not open; New: no such row, the editor starts a new one;
// Existing: the boxes are to be filled from the row. The caption says which.
enum class Editing { Failed, New, Existing };
Editing startEditing(QWidget* editor, LoadResult loaded, const QString& readError, const QString& newCaption,
                     const QString& editCaption);

// Enter or Return in w runs action (the key is used up).
void onEnter(QWidget* w, std::function<void()> action);
// A double-click on w runs action: the read-only boxes that open a chooser.
void onDoubleClick(QWidget* w, std::function<void()> action);

// A group of an editor's detail rows: the grid, titled like the group, beside
// a column of buttons made from captions.
struct DetailGroup {
    QGroupBox* box;
    ListGrid* grid;
    QList<QPushButton*> buttons;
};
DetailGroup detailGroup(QWidget* parent, const QString& title, const QList<GridColumn>& columns,
                        const QStringList& captions);

}  // namespace editorparts
