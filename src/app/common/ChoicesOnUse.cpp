/*
 * Delays reading the stored choices of a group of combo boxes until one of them is first used. The
 * constructor shows the built-in entries and filters events on each box and its line edit.
 * eventFilter calls fill on focus, press, double click or wheel. fill runs one read_ for all the
 * boxes and appends the values after the built-ins, only once until stale() clears filled_.
 * replaceItems swaps the entries without emitting signals and keeps the shown text.
 */
#include "common/ChoicesOnUse.h"

#include "storage/positions/PositionRecords.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QSignalBlocker>

ChoicesOnUse::ChoicesOnUse(const QList<QComboBox*>& boxes, Read read, const QList<QStringList>& builtIn)
    : QObject(boxes.value(0))
    , boxes_(boxes)
    , read_(std::move(read))
    , builtIn_(builtIn)
{
    for (int i = 0; i < boxes_.size(); ++i) {
        replaceItems(boxes_[i], builtIn_.value(i));
        boxes_[i]->installEventFilter(this);
        // An editable box's text field takes the presses and the keys.
        if (QLineEdit* text = boxes_[i]->lineEdit()) text->installEventFilter(this);
    }
}

void ChoicesOnUse::fill()
{
    if (filled_) return;
    // The flag is set before the read, so an event arriving during the read does not start a
    // second one.
    filled_ = true;
    const QList<QStringList> values = read_();
    // A box beyond the end of the read's result gets only its built-in entries.
    for (int i = 0; i < boxes_.size(); ++i) replaceItems(boxes_[i], builtIn_.value(i) + values.value(i));
}

bool ChoicesOnUse::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        fill();
        break;
    default:
        break;
    }
    // The event is never consumed, so the box handles it as usual, with its entries already in
    // place.
    return QObject::eventFilter(watched, event);
}

void replaceItems(QComboBox* box, const QStringList& items)
{
    const QSignalBlocker quiet(box);
    const QString shown = box->currentText();
    box->clear();
    box->addItems(items);
    // If the shown text is not among the new items, findText gives -1 and nothing is selected; an
    // editable box then gets its typed text back.
    box->setCurrentIndex(box->findText(shown, Qt::MatchExactly | Qt::MatchCaseSensitive));
    if (box->isEditable()) box->setEditText(shown);
}

ChoicesOnUse* offerStoredValues(const QList<QComboBox*>& boxes, const QStringList& columns,
                                const QList<QStringList>& builtIn)
{
    // columns is captured by value, so the later read works after the caller's list is gone.
    return new ChoicesOnUse(boxes, [columns] { return positions::distinctValues(columns); }, builtIn);
}
