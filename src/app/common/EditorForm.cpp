/*
 * Builds the widgets of an editor form from field descriptions, places them on a grid, and reads,
 * writes and compares their values. FormPanel::place turns each Look into a caption, a box and
 * optional button, unit and mark. It picks the grid cell with cellFor, chains the Tab order and
 * records everything in placed_. The free textOf/setTextOf family casts a box back to its widget
 * type to get or set its value. snapshot() packs every box into strings, so changed() can compare
 * against the copy that markSaved() took. EditorDialog asks before closing while any FormPanel it
 * contains reports a change.
 */
#include "common/EditorForm.h"

#include "common/AmountEdit.h"
#include "common/DateEdit.h"
#include "common/Dialogs.h"
#include "common/EditorParts.h"
#include "storage/Sql.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QToolButton>

#include <algorithm>

namespace form {

namespace {
// Dynamic property on a chooser's name box that holds the chosen id; a box never given one reads
// back as 0.
const char* const kChosenId = "chosenId";

// NoInsert keeps typed text out of the suggestion list, and index -1 starts the box blank instead
// of on the first suggestion. Going through textBox gives the combo's line edit the same length
// limit as a Text field.
QComboBox* suggestBox(QWidget* parent, const Look& look)
{
    auto* c = new QComboBox(parent);
    editorparts::makeEditable(c, editorparts::textBox(c, look.length));
    c->setInsertPolicy(QComboBox::NoInsert);
    c->addItems(look.items);
    c->setCurrentIndex(-1);
    return c;
}

// Not editable, so the value is the index; with items added, the combo starts on the first one.
QComboBox* pickBox(QWidget* parent, const Look& look)
{
    auto* c = new QComboBox(parent);
    c->addItems(look.items);
    return c;
}

QPlainTextEdit* memoBox(QWidget* parent, const Look& look)
{
    auto* m = new QPlainTextEdit(parent);
    m->setTabChangesFocus(true);  // Tab walks the form; Enter breaks the line
    if (look.length > 0) editorparts::limitLength(m, look.length);
    if (look.height > 0) m->setMaximumHeight(look.height);
    return m;
}

// A read-only date also loses its calendar popup, so the date cannot be changed through the popup
// either.
DateEdit* dateBox(QWidget* parent, const Look& look)
{
    auto* d = new DateEdit(parent, look.tick);
    if (!look.dateFormat.isEmpty()) d->setDisplayFormat(look.dateFormat);
    d->editor()->setReadOnly(look.readOnly);
    if (look.readOnly) d->editor()->setCalendarPopup(false);
    return d;
}
}  // namespace

// Tries the four widget types in turn; a widget matching none gives an empty string. A date gives
// its database text from dbValue.
QString textOf(const QWidget* box)
{
    if (auto* line = qobject_cast<const QLineEdit*>(box)) return line->text();
    if (auto* memo = qobject_cast<const QPlainTextEdit*>(box)) return memo->toPlainText();
    if (auto* combo = qobject_cast<const QComboBox*>(box)) return combo->currentText();
    if (auto* date = qobject_cast<const DateEdit*>(box)) return date->dbValue();
    return {};
}

QString textOf(const Look& look, const QWidget* box)
{
    const QString text = textOf(box);
    return text.isEmpty() ? look.emptyAs : text;
}

// A combo gets its edit text set rather than an item picked, which suits Suggest boxes; widgets of
// other types are left as they are.
void setTextOf(QWidget* box, const QString& text)
{
    if (auto* line = qobject_cast<QLineEdit*>(box)) line->setText(text);
    else if (auto* memo = qobject_cast<QPlainTextEdit*>(box)) memo->setPlainText(text);
    else if (auto* combo = qobject_cast<QComboBox*>(box)) combo->setEditText(text);
}

double amountOf(const QWidget* box) { return static_cast<const AmountEdit*>(box)->value(); }

void setAmountOf(QWidget* box, double value) { static_cast<AmountEdit*>(box)->setValue(value); }

int indexOf(const QWidget* box) { return static_cast<const QComboBox*>(box)->currentIndex(); }

void setIndexOf(QWidget* box, int index) { static_cast<QComboBox*>(box)->setCurrentIndex(index); }

int numberOf(const QWidget* box) { return static_cast<const QSpinBox*>(box)->value(); }

void setNumberOf(QWidget* box, int value) { static_cast<QSpinBox*>(box)->setValue(value); }

// An unticked box reads as an invalid QDateTime, which date fields treat as empty.
QDateTime dateOf(const QWidget* box)
{
    auto* d = static_cast<const DateEdit*>(box);
    return d->isChecked() ? d->dateTime() : QDateTime();
}

void setDateOf(QWidget* box, const QDateTime& value)
{
    auto* d = static_cast<DateEdit*>(box);
    // An invalid or unset date still needs something to show: the box shows today at midnight,
    // unticked, so dateOf reads it back as no date.
    const bool set = value.isValid() && !sql::isUnsetDate(value);
    d->setDateTime(set ? value : QDateTime(QDate::currentDate(), QTime(0, 0)));
    d->setChecked(set);
}

int chosenIdOf(const QWidget* box) { return box->property(kChosenId).toInt(); }

// The box must be the QLineEdit that makeBox makes for a Chooser.
void setChosen(QWidget* box, int id, const QString& name)
{
    box->setProperty(kChosenId, id);
    static_cast<QLineEdit*>(box)->setText(name);
}

FormPanel::FormPanel(QWidget* parent, int columns)
    : QWidget(parent), grid_(new QGridLayout(this)), columns_(columns)
{
    // Zero margins let the panel's boxes line up with the layout around it.
    grid_->setContentsMargins(0, 0, 0, 0);
}

QWidget* FormPanel::makeBox(const Look& look)
{
    switch (look.kind) {
    case Kind::Text: {
        QLineEdit* line = editorparts::textBox(this, look.length);
        line->setReadOnly(look.readOnly);
        return line;
    }
    case Kind::Amount: {
        auto* amount = new AmountEdit(this);
        amount->setReadOnly(look.readOnly);
        return amount;
    }
    case Kind::Date: return dateBox(this, look);
    case Kind::Suggest: return suggestBox(this, look);
    case Kind::Pick: {
        QComboBox* combo = pickBox(this, look);
        combo->setEnabled(!look.readOnly);
        return combo;
    }
    case Kind::Memo: return memoBox(this, look);
    case Kind::Number: {
        auto* spin = new QSpinBox(this);
        spin->setRange(look.low, look.high);
        return spin;
    }
    // Chooser boxes are always read-only; the value changes only through choose().
    case Kind::Chooser: return editorparts::readOnlyBox(this);
    }
    return nullptr;
}

QHBoxLayout* FormPanel::cellFor(const Look& look, QLabel* caption)
{
    // A joined field goes into the previous cell, and its caption stands inline before its box
    // instead of in the caption column.
    if (look.joined && lastCell_) {
        lastCell_->addWidget(caption);
        return lastCell_;
    }
    // Each field takes a caption column plus span box columns, out of columns_ * 2 grid columns.
    // With columns_ = 2 there are 4: the first field (span 1) takes columns 0–1, leaving column_
    // at 2. The second ends at 4, which is not over 4, so it stays on the row. A third would need
    // 6 > 4, so it starts the next row. row_ starts at -1 so that the first field opens row 0.
    if (row_ < 0 || look.rowStart || column_ + 1 + look.span > columns_ * 2) {
        ++row_;
        column_ = 0;
    }
    // A memo's caption sits at the top of its tall box instead of beside its middle.
    grid_->addWidget(caption, row_, column_, look.kind == Kind::Memo ? Qt::AlignTop : Qt::Alignment());
    auto* cell = new QHBoxLayout;
    grid_->addLayout(cell, row_, column_ + 1, 1, look.span);
    column_ += 1 + look.span;
    return cell;
}

QWidget* FormPanel::place(const Look& look)
{
    auto* caption = new QLabel(look.caption, this);
    QWidget* box = makeBox(look);
    caption->setBuddy(box);
    // A Chooser's hint goes to its button's tooltip instead (see pickButton below).
    if (!look.hint.isEmpty() && look.kind != Kind::Chooser) box->setToolTip(look.hint);
    QHBoxLayout* cell = cellFor(look, caption);
    cell->addWidget(box, 1);
    QToolButton* button = nullptr;
    if (look.kind == Kind::Chooser) {
        button = editorparts::pickButton(this, look.hint);
        const QString name = look.caption;
        connect(button, &QToolButton::clicked, this, [this, name] { choose(name); });
        editorparts::onDoubleClick(box, [this, name] { choose(name); });
    } else if (!look.buttonHint.isEmpty()) {
        button = editorparts::pickButton(this, look.buttonHint);
    }
    if (button) cell->addWidget(button);
    if (!look.unit.isEmpty()) cell->addWidget(new QLabel(look.unit, this));
    if (look.mark) cell->addWidget(editorparts::requiredMark(this));
    // Remembered so that a following joined field lands in this same cell.
    lastCell_ = cell;
    // placed_ keeps the order of place() calls; refuse() and boxAt() index it by that same field
    // number.
    placed_.append({look, box, caption, button});
    chain(box);
    if (button) chain(button);
    return box;
}

void FormPanel::chain(QWidget* next)
{
    // Reading order is Tab order, whatever the order of the layout's cells.
    if (lastFocus_) setTabOrder(lastFocus_, next);
    // Each widget is linked after the previous one, so Tab follows the order the fields were
    // placed in, box before its button.
    lastFocus_ = next;
}

QWidget* FormPanel::box(const QString& caption) const
{
    for (const Placed& p : placed_)
        if (p.look.caption == caption) return p.box;
    return nullptr;
}

QLabel* FormPanel::label(const QString& caption) const
{
    for (const Placed& p : placed_)
        if (p.look.caption == caption) return p.label;
    return nullptr;
}

QToolButton* FormPanel::button(const QString& caption) const
{
    for (const Placed& p : placed_)
        if (p.look.caption == caption) return p.button;
    return nullptr;
}

// Only a field with a choose function can answer. A disabled button blocks the double-click path
// as well. If the chooser returns nothing, the box keeps its old id and name and no signal is
// sent.
bool FormPanel::choose(const QString& caption)
{
    for (const Placed& p : std::as_const(placed_)) {
        if (p.look.caption != caption || !p.look.choose) continue;
        if (!p.button->isEnabled()) return false;
        const std::optional<IdName> picked = p.look.choose();
        if (!picked) return false;
        setChosen(p.box, picked->id, picked->name);
        emit chosen(caption, picked->id);
        return true;
    }
    return false;
}

// Values are in field order. Pick and Number give their index or number, a Chooser gives its id
// followed by its name (id 12 and name "A" give "12A"), and the rest give their raw text, before
// emptyAs is applied.
QStringList FormPanel::snapshot() const
{
    QStringList values;
    for (const Placed& p : placed_) {
        switch (p.look.kind) {
        case Kind::Pick: values << QString::number(indexOf(p.box)); break;
        case Kind::Number: values << QString::number(numberOf(p.box)); break;
        case Kind::Chooser: values << QString::number(chosenIdOf(p.box)) + textOf(p.box); break;
        default: values << textOf(p.box); break;
        }
    }
    return values;
}

// touched_ covers changes the boxes cannot show; markSaved clears it and takes a new snapshot as
// the unchanged state.
bool FormPanel::changed() const { return touched_ || snapshot() != shown_; }

void FormPanel::markSaved()
{
    shown_ = snapshot();
    touched_ = false;
}

void FormPanel::refuse(int field, const QString& message)
{
    dialogs().warning(message);
    placed_[field].box->setFocus();
}

}  // namespace form

void EditorDialog::reject()
{
    // Only a form with changes asks. If the user declines, the dialog stays open.
    if (hasChanges() && !dialogs().confirm(QStringLiteral("可能有数据没有保存，您确认不保存退出吗？"))) return;
    ModalDialog::reject();
}

bool EditorDialog::hasChanges() const
{
    // findChildren searches all descendants, so forms nested in group boxes or tabs count too.
    const QList<form::FormPanel*> forms = findChildren<form::FormPanel*>();
    return std::any_of(forms.begin(), forms.end(), [](const form::FormPanel* f) { return f->changed(); });
}
