/*
 * Provides widgets and helpers that editor dialogs share: length-limited text boxes, editable
 * combos, read-only boxes with "..." buttons, required marks, button rows and detail groups. It
 * also turns delete and load results into messages and titles. Length limits go through
 * CutToLength: LengthLimit is a validator for line edits, and limitLength reacts to a memo's
 * textChanged. onEnter and onDoubleClick install an EventAction filter on the widget. The filter
 * runs the action and consumes the matching event.
 */
#include "common/EditorParts.h"

#include "common/Dialogs.h"
#include "common/ListGrid.h"
#include "core/Pub.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QValidator>
#include <QVBoxLayout>

namespace editorparts {

namespace {
// Runs an action for the events of one widget that match, using them up.
class EventAction : public QObject {
public:
    // Parented to the watched widget, so the filter is deleted along with it.
    EventAction(QObject* parent, std::function<bool(const QEvent*)> matches, std::function<void()> action)
        : QObject(parent)
        , matches_(std::move(matches))
        , action_(std::move(action))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Non-matching events go on to their target unchanged; a matching one is consumed after
        // the action runs.
        if (!matches_(event)) return QObject::eventFilter(watched, event);
        action_();
        return true;
    }

private:
    std::function<bool(const QEvent*)> matches_;
    std::function<void()> action_;
};

// A length limit that cuts between characters. QLineEdit's own limit cuts
// UTF-16 units: an emoji typed into the last place kept its first half, which
// was then stored as U+FFFD.
class LengthLimit : public QValidator {
public:
    LengthLimit(QObject* parent, int maxLength)
        : QValidator(parent)
        , maxLength_(maxLength)
    {
    }

    // Returns Acceptable every time, because any excess has already been cut off. Say the limit is
    // 5 and the box holds "abcd", with the cursor after "a". Typing "XY" gives "aXYbcd" with pos 3
    // and excess 1. The part before the cursor, "aXY", is cut to 2 as "aX", and the result is
    // "aXbcd" with pos 2. The end of the insertion goes, and the old text after the cursor stays.
    State validate(QString& input, int& pos) const override
    {
        const qsizetype excess = input.size() - maxLength_;
        if (excess <= 0) return Acceptable;
        if (pos >= excess) {
            // What was just typed or pasted ends at the cursor: its end is left out.
            const QString kept = CutToLength(input.left(pos), pos - excess);
            input = kept + input.mid(pos);
            pos = int(kept.size());
        } else {
            input = CutToLength(input, maxLength_);
            pos = qMin(pos, int(input.size()));
        }
        return Acceptable;
    }

private:
    int maxLength_;
};
}  // namespace

QLineEdit* textBox(QWidget* parent, int maxLength)
{
    auto* box = new QLineEdit(parent);
    // The validator is parented to the box and goes with it.
    if (maxLength > 0) box->setValidator(new LengthLimit(box, maxLength));
    return box;
}

void makeEditable(QComboBox* box, QLineEdit* edit)
{
    if (!edit) edit = new QLineEdit(box);
    // A replacement line edit takes the combo's palette so it looks like the box it sits in.
    edit->setPalette(box->palette());
    box->setLineEdit(edit);
}

QLineEdit* readOnlyBox(QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setReadOnly(true);
    return box;
}

QToolButton* pickButton(QWidget* parent, const QString& hint)
{
    auto* b = new QToolButton(parent);
    b->setText(QStringLiteral("..."));
    b->setToolTip(hint);
    return b;
}

QLabel* requiredMark(QWidget* parent)
{
    auto* mark = new QLabel(QStringLiteral("*"), parent);
    mark->setStyleSheet(QStringLiteral("color: red"));
    mark->setToolTip(QStringLiteral("必须填写项目"));
    return mark;
}

QHBoxLayout* requiredRow(QWidget* box)
{
    auto* row = new QHBoxLayout;
    row->addWidget(box);
    row->addWidget(requiredMark(box->parentWidget()));
    return row;
}

QHBoxLayout* buttonRow(QBoxLayout* layout, const QList<QPushButton*>& buttons)
{
    auto* row = new QHBoxLayout;
    // The stretch before the buttons pushes them to the right.
    row->addStretch();
    for (QPushButton* b : buttons) row->addWidget(b);
    layout->addLayout(row);
    return row;
}

bool deleted(DeleteResult result, const QString& usedMessage, const QString& failedMessage)
{
    switch (result) {
    case DeleteResult::Deleted: return true;
    case DeleteResult::InUse: dialogs().warning(usedMessage); break;
    // An empty failedMessage means a failed delete shows nothing; it still returns false like
    // InUse.
    case DeleteResult::Failed:
        if (!failedMessage.isEmpty()) dialogs().warning(failedMessage);
        break;
    }
    return false;
}

void limitLength(QPlainTextEdit* memo, int maxLength)
{
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo, maxLength] {
        const QString text = memo->toPlainText();
        if (text.size() <= maxLength) return;
        // The blocker keeps setPlainText from setting off this same handler again. The cursor then
        // moves to the end because the reset text would otherwise leave it at the start.
        const QSignalBlocker quiet(memo);
        memo->setPlainText(CutToLength(text, maxLength));
        memo->moveCursor(QTextCursor::End);
    });
}

void onEnter(QWidget* w, std::function<void()> action)
{
    const auto isEnter = [](const QEvent* e) {
        if (e->type() != QEvent::KeyPress) return false;
        const int key = static_cast<const QKeyEvent*>(e)->key();
        // Both the main Return key and the keypad Enter count.
        return key == Qt::Key_Return || key == Qt::Key_Enter;
    };
    w->installEventFilter(new EventAction(w, isEnter, std::move(action)));
}

void onDoubleClick(QWidget* w, std::function<void()> action)
{
    const auto isDoubleClick = [](const QEvent* e) { return e->type() == QEvent::MouseButtonDblClick; };
    w->installEventFilter(new EventAction(w, isDoubleClick, std::move(action)));
}

Editing startEditing(QWidget* editor, LoadResult loaded, const QString& readError, const QString& newCaption,
                     const QString& editCaption)
{
    switch (loaded) {
    case LoadResult::Failed: dialogs().warning(readError); return Editing::Failed;
    case LoadResult::NotFound: editor->setWindowTitle(newCaption); return Editing::New;
    // Found falls through to the edit caption and Existing.
    case LoadResult::Found: break;
    }
    editor->setWindowTitle(editCaption);
    return Editing::Existing;
}

DetailGroup detailGroup(QWidget* parent, const QString& title, const QList<GridColumn>& columns,
                        const QStringList& captions)
{
    DetailGroup g;
    g.box = new QGroupBox(title, parent);
    auto* row = new QHBoxLayout(g.box);
    g.grid = new ListGrid(g.box);
    g.grid->setColumns(columns);
    g.grid->setTitle(title);
    row->addWidget(g.grid, 1);
    auto* column = new QVBoxLayout;
    for (const QString& caption : captions) {
        auto* b = new QPushButton(caption, g.box);
        // With auto-default off, Enter in the dialog does not press these buttons.
        b->setAutoDefault(false);
        column->addWidget(b);
        g.buttons << b;
    }
    // The stretch keeps the buttons at the top of their column while the grid takes the spare
    // width.
    column->addStretch();
    row->addLayout(column);
    return g;
}

}  // namespace editorparts
