#pragma once
// An editor is a form: each field is named once, with its caption, the kind of
// box, the record member it edits and its save checks. From that list the form
// makes and places the boxes in reading order (which is also the Tab order),
// fills them from a record, reads them back into one, and runs the checks in
// field order, stopping at the first that fails with its message and the focus
// in its box. What is special to an editor stays in its own code.
//
//   form::text("姓名", &Employee::name).required("业务员姓名不能为空！")
//   form::pick("性别", &Employee::sex, {"男", "女"})
//   form::amount("预 售 价", &Position::price).after("元").check(nonZero, "请输入基本报价！")
#include "common/WindowRules.h"
#include "storage/MasterData.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <optional>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QToolButton;

namespace form {

enum class Kind {
    Text,     // a line of text, optionally limited to its column's length
    Amount,   // AmountEdit: a number with two decimals
    Date,     // DateEdit, with or without its tick box
    Suggest,  // an editable combo with suggestions; the text is the value
    Pick,     // a fixed list; the index is the value
    Memo,     // several lines, limited to the column's length
    Chooser,  // a read-only name with a "..." button that chooses id and name
    Number,   // a whole number between low and high, with arrows
};

// Where and how a field's box is shown; the same for every record type.
struct Look {
    QString caption;
    Kind kind = Kind::Text;
    int length = 0;           // Text, Suggest, Memo: characters the column holds (0: no limit)
    QStringList items;        // Suggest: the suggestions; Pick: the list
    int low = 0, high = 0;    // Number: its range
    bool tick = true;         // Date: with its tick box (unticked: no date)
    QString dateFormat;       // Date: display format, the day when empty
    int span = 1;             // grid columns the box takes
    int height = 0;           // Memo: the most it grows (0: as Qt likes)
    bool mark = false;        // the red "*" of a box that must be filled
    bool joined = false;      // shares the cell before it; the caption stands inline
    bool rowStart = false;    // begins a new row
    QString unit;             // a word after the box ("元")
    QString hint;             // the box's tooltip; Chooser: the button's
    QString buttonHint;       // a "..." button after the box, for the editor's own use
    bool readOnly = false;
    QString emptyAs;          // Text, Suggest, Memo: what an empty box gives
    std::function<std::optional<IdName>()> choose;  // Chooser
};

template <class R>
struct Field : Look {
    struct Check {
        std::function<bool(const R&)> ok;
        QString message;
    };
    std::function<void(QWidget*, const R&)> fill;
    std::function<void(const Look&, QWidget*, R&)> read;  // empty: shown only
    std::function<bool(const R&)> isEmpty;     // what required() refuses
    QList<Check> checks;

    // Builders: each returns the field, so a field reads as one expression.
    Field& required(const QString& message)
    {
        mark = true;
        auto empty = isEmpty;
        return check([empty](const R& r) { return !empty(r); }, message);
    }
    Field& check(std::function<bool(const R&)> ok, const QString& message)
    {
        checks.append({std::move(ok), message});
        return *this;
    }
    Field& wide(int columns) { span = columns; return *this; }
    Field& tall(int pixels) { height = pixels; return *this; }
    Field& inCellBefore() { joined = true; return *this; }
    Field& newRow() { rowStart = true; return *this; }
    Field& after(const QString& word) { unit = word; return *this; }
    Field& tip(const QString& s) { hint = s; return *this; }
    Field& withButton(const QString& s) { buttonHint = s; return *this; }
    Field& noTyping() { readOnly = true; return *this; }
    Field& format(const QString& f) { dateFormat = f; return *this; }
    Field& emptyGives(const QString& s) { emptyAs = s; return *this; }
};

template <class R>
using Fields = QList<Field<R>>;

// The value a box holds, as the form compares it for changes and the boxes
// below fill and read it.
QString textOf(const QWidget* box);
// The text of a text box as its field reads it (emptyAs for an empty box).
QString textOf(const Look& look, const QWidget* box);
void setTextOf(QWidget* box, const QString& text);
double amountOf(const QWidget* box);
void setAmountOf(QWidget* box, double value);
int indexOf(const QWidget* box);
void setIndexOf(QWidget* box, int index);
int numberOf(const QWidget* box);
void setNumberOf(QWidget* box, int value);
// Date boxes: an invalid date-time or the unset date unticks the box.
QDateTime dateOf(const QWidget* box);
void setDateOf(QWidget* box, const QDateTime& value);
// Chooser boxes: the chosen id rides on the name box.
int chosenIdOf(const QWidget* box);
void setChosen(QWidget* box, int id, const QString& name);

// Field makers, one per kind. The record type follows from the member.
template <class R>
Field<R> text(const QString& caption, QString R::*member, int length = 0)
{
    Field<R> f;
    f.caption = caption;
    f.length = length;
    f.fill = [member](QWidget* box, const R& r) { setTextOf(box, r.*member); };
    f.read = [member](const Look& look, QWidget* box, R& r) { r.*member = textOf(look, box); };
    f.isEmpty = [member](const R& r) { return (r.*member).trimmed().isEmpty(); };
    return f;
}

template <class R>
Field<R> memo(const QString& caption, QString R::*member, int length = 0)
{
    Field<R> f = text(caption, member, length);
    f.kind = Kind::Memo;
    return f;
}

template <class R>
Field<R> suggest(const QString& caption, QString R::*member, const QStringList& suggestions = {}, int length = 0)
{
    Field<R> f = text(caption, member, length);
    f.kind = Kind::Suggest;
    f.items = suggestions;
    return f;
}

template <class R>
Field<R> pick(const QString& caption, int R::*member, const QStringList& items)
{
    Field<R> f;
    f.caption = caption;
    f.kind = Kind::Pick;
    f.items = items;
    const int last = int(items.size()) - 1;
    f.fill = [member, last](QWidget* box, const R& r) { setIndexOf(box, qBound(0, r.*member, last)); };
    f.read = [member](const Look&, QWidget* box, R& r) { r.*member = indexOf(box); };
    f.isEmpty = [](const R&) { return false; };
    return f;
}

template <class R>
Field<R> number(const QString& caption, int R::*member, int low, int high)
{
    Field<R> f;
    f.caption = caption;
    f.kind = Kind::Number;
    f.low = low;
    f.high = high;
    f.fill = [member](QWidget* box, const R& r) { setNumberOf(box, r.*member); };
    f.read = [member](const Look&, QWidget* box, R& r) { r.*member = numberOf(box); };
    f.isEmpty = [](const R&) { return false; };
    return f;
}

template <class R, class Number>
Field<R> amount(const QString& caption, Number R::*member)
{
    Field<R> f;
    f.caption = caption;
    f.kind = Kind::Amount;
    f.fill = [member](QWidget* box, const R& r) {
        if constexpr (std::is_same_v<Number, std::optional<double>>) setAmountOf(box, (r.*member).value_or(0));
        else setAmountOf(box, r.*member);
    };
    f.read = [member](const Look&, QWidget* box, R& r) { r.*member = amountOf(box); };
    f.isEmpty = [member](const R& r) {
        if constexpr (std::is_same_v<Number, std::optional<double>>) return (r.*member).value_or(0) == 0;
        else return r.*member == 0;
    };
    return f;
}

template <class R>
Field<R> date(const QString& caption, QDateTime R::*member, bool withTick = true)
{
    Field<R> f;
    f.caption = caption;
    f.kind = Kind::Date;
    f.tick = withTick;
    f.fill = [member](QWidget* box, const R& r) { setDateOf(box, r.*member); };
    f.read = [member](const Look&, QWidget* box, R& r) { r.*member = dateOf(box); };
    f.isEmpty = [member](const R& r) { return !(r.*member).isValid(); };
    return f;
}

// A name chosen elsewhere: the box shows name, the record keeps id and name.
template <class R>
Field<R> chooser(const QString& caption, int R::*id, QString R::*name, const QString& hint,
                 std::function<std::optional<IdName>()> choose)
{
    Field<R> f;
    f.caption = caption;
    f.kind = Kind::Chooser;
    f.hint = hint;
    f.choose = std::move(choose);
    f.fill = [id, name](QWidget* box, const R& r) { setChosen(box, r.*id, r.*name); };
    f.read = [id, name](const Look&, QWidget* box, R& r) {
        r.*id = chosenIdOf(box);
        r.*name = textOf(box);
    };
    f.isEmpty = [id](const R& r) { return r.*id <= 0; };
    return f;
}

// A read-only box the editor fills itself (a figure worked out from others);
// no member of the record.
template <class R>
Field<R> shown(const QString& caption)
{
    Field<R> f;
    f.caption = caption;
    f.readOnly = true;
    f.fill = [](QWidget*, const R&) {};
    f.isEmpty = [](const R&) { return false; };
    return f;
}

// The boxes of a form, placed in a grid of `columns` caption-and-box pairs per row.
class FormPanel : public QWidget {
    Q_OBJECT
public:
    FormPanel(QWidget* parent, int columns);

    // The box of the field with that caption (a date's DateEdit, a chooser's
    // name box); null when there is none.
    QWidget* box(const QString& caption) const;
    template <class W>
    W* box(const QString& caption) const
    {
        return qobject_cast<W*>(box(caption));
    }
    QLabel* label(const QString& caption) const;
    // The "..." button of a chooser field or of one declared withButton().
    QToolButton* button(const QString& caption) const;
    // Opens the chooser of that field; true when something was chosen.
    bool choose(const QString& caption);

    // Whether a box differs from what the last fill (or markSaved) showed, or
    // touch() was called since.
    bool changed() const;
    // The editor's own parts (detail rows) changed.
    void touch() { touched_ = true; }
    void markSaved();

signals:
    // A chooser field took a new choice.
    void chosen(const QString& caption, int id);

protected:
    QWidget* place(const Look& look);
    // Shows the message and puts the focus in the field's box.
    void refuse(int field, const QString& message);
    QWidget* boxAt(int field) const { return placed_[field].box; }

private:
    struct Placed {
        Look look;
        QWidget* box;
        QLabel* label;
        QToolButton* button;
    };
    QWidget* makeBox(const Look& look);
    QHBoxLayout* cellFor(const Look& look, QLabel* caption);
    QStringList snapshot() const;
    void chain(QWidget* next);

    QGridLayout* grid_;
    int columns_;
    int row_ = -1;
    int column_ = 0;
    QHBoxLayout* lastCell_ = nullptr;
    QWidget* lastFocus_ = nullptr;
    QList<Placed> placed_;
    QStringList shown_;
    bool touched_ = false;
};

template <class R>
class EditorForm : public FormPanel {
public:
    EditorForm(QWidget* parent, Fields<R> fields, int columns = 1)
        : FormPanel(parent, columns), fields_(std::move(fields))
    {
        for (const Field<R>& f : fields_) place(f);
        markSaved();
    }

    // Shows the record; the form counts as unchanged afterwards.
    void fill(const R& record)
    {
        show(record);
        markSaved();
    }
    // Shows the record as a change (what a chooser brought along).
    void show(const R& record)
    {
        for (int i = 0; i < fields_.size(); ++i) fields_[i].fill(boxAt(i), record);
    }
    // The boxes' values written into record; other members stay.
    void read(R& record) const
    {
        for (int i = 0; i < fields_.size(); ++i)
            if (fields_[i].read) fields_[i].read(fields_[i], boxAt(i), record);
    }
    // The checks of every field in order; the first that fails shows its
    // message and takes the focus to its box.
    bool check(const R& record)
    {
        for (int i = 0; i < fields_.size(); ++i)
            for (const auto& c : fields_[i].checks)
                if (!c.ok(record)) {
                    refuse(i, c.message);
                    return false;
                }
        return true;
    }
    // read() then check(): record holds the boxes' values either way.
    bool readChecked(R& record)
    {
        read(record);
        return check(record);
    }

private:
    Fields<R> fields_;
};

}  // namespace form

// An editor's dialog: leaving it (Escape, the close box, 取消) with typed
// changes asks first; with nothing changed it closes at once. The changes are
// those of its forms, or what hasChanges() adds.
class EditorDialog : public ModalDialog {
    Q_OBJECT
public:
    using ModalDialog::ModalDialog;
    void reject() override;
    virtual bool hasChanges() const;
};
