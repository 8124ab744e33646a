/*
 * Builds a list window from a ListDeclaration: the filter bar, then the grid, then the command
 * row, each stacked into one box layout. Each ListFilter factory returns a build closure that
 * declare() runs once; it creates the widgets, hands them back through the caller's pointers and
 * wires the user's actions to read(). Every read goes through readWith(), which opens the grid
 * from the query or the computed rows and then selects a row again. Commands reach the grid
 * through editCurrent, deleteCurrent, chooseCurrent and closeWindow. declare() must run before any
 * read, since it creates the grid.
 */
#include "common/ListWindow.h"

#include "common/ClassTree.h"
#include "common/DateEdit.h"
#include "common/Dialogs.h"
#include "common/EditorParts.h"
#include "common/GridExport.h"
#include "common/KeptScrollBar.h"
#include "common/TfrmPreview.h"
#include "common/WindowRules.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

// With no tick box the range always applies; otherwise it applies only while the box is ticked.
bool DateRange::on() const { return !tick || tick->isChecked(); }
QDate DateRange::from() const { return start->date(); }
QDate DateRange::to() const { return end->date(); }

namespace {

// Stores the new widget in the caller's pointer when one is given, so the factories can take a
// null out-pointer.
template <class W>
W* handBack(W* widget, W** into)
{
    if (into) *into = widget;
    return widget;
}

// The label and its input go into two adjacent columns of the bar's last row, which is the row
// buildFilters has most recently started.
void addLabelled(QGridLayout* bar, int column, QLabel* label, QWidget* input)
{
    bar->addWidget(label, bar->rowCount() - 1, column);
    bar->addWidget(input, bar->rowCount() - 1, column + 1);
}

}  // namespace

// ---------------------------------------------------------------- filters

ListFilter ListFilter::text(const QString& label, QLineEdit** box, int maxLength)
{
    // The closure copies label, box and maxLength, and runs only when declare() builds the bar.
    return {[=](ListWindow& list, QWidget* parent, QGridLayout* bar, int column) {
        QLineEdit* edit = handBack(editorparts::textBox(parent, maxLength), box);
        addLabelled(bar, column, new QLabel(label, parent), edit);
        // Enter reads with no key, so the row that was current is selected again if it is still
        // listed.
        editorparts::onEnter(edit, [&list] { list.read(); });
    }};
}

namespace {
// The two days of a range, side by side, into the bar's cell.
void addDays(DateRange* range, int daysBack, QWidget* parent, QGridLayout* bar, int column)
{
    // The start is daysBack days before today and the end is today; for example, daysBack 30 makes
    // the range the last 30 days up to today. The two days share the input cell at column + 1.
    range->start = new DateEdit(parent, false);
    range->start->setDate(QDate::currentDate().addDays(-daysBack));
    range->end = new DateEdit(parent, false);
    range->end->setDate(QDate::currentDate());
    auto* days = new QHBoxLayout;
    days->addWidget(range->start);
    days->addWidget(new QLabel(QStringLiteral("~"), parent));
    days->addWidget(range->end);
    bar->addLayout(days, bar->rowCount() - 1, column + 1);
}
}  // namespace

ListFilter ListFilter::period(const QString& label, DateRange* range, int daysBack)
{
    // range is written through when the bar is built, so the caller's DateRange must be in place
    // by then.
    return {[=](ListWindow&, QWidget* parent, QGridLayout* bar, int column) {
        bar->addWidget(new QLabel(label, parent), bar->rowCount() - 1, column);
        addDays(range, daysBack, parent, bar, column);
    }};
}

ListFilter ListFilter::dates(const QString& tickLabel, DateRange* range, int daysBack, bool ticked)
{
    // The tick goes in the label cell and the days go beside it. The state is set before the
    // toggled connection exists, so building the bar never triggers a read.
    ListFilter f{[=](ListWindow& list, QWidget* parent, QGridLayout* bar, int column) {
        range->tick = new QCheckBox(tickLabel, parent);
        bar->addWidget(range->tick, bar->rowCount() - 1, column);
        addDays(range, daysBack, parent, bar, column);
        range->tick->setChecked(ticked);
        range->start->setEnabled(ticked);
        range->end->setEnabled(ticked);
        // The connection keeps range, so the caller's DateRange must outlive the tick box.
        QObject::connect(range->tick, &QCheckBox::toggled, parent, [range, &list](bool on) {
            range->start->setEnabled(on);
            range->end->setEnabled(on);
            list.read();
        });
    }};
    return f;
}

ListFilter ListFilter::chooser(const QString& label, QLineEdit** box, std::function<std::optional<QString>()> choose,
                              QToolButton** button)
{
    return {[=](ListWindow& list, QWidget* parent, QGridLayout* bar, int column) {
        QLineEdit* edit = handBack(new QLineEdit(parent), box);
        QToolButton* pick = handBack(editorparts::pickButton(parent, label), button);
        auto* row = new QHBoxLayout;
        row->setSpacing(0);
        row->addWidget(edit);
        row->addWidget(pick);
        bar->addWidget(new QLabel(label, parent), bar->rowCount() - 1, column);
        bar->addLayout(row, bar->rowCount() - 1, column + 1);
        // A nullopt from choose() keeps the box's text and skips the read.
        const auto chooseAndRead = [edit, choose, &list] {
            const std::optional<QString> chosen = choose();
            if (!chosen) return;
            edit->setText(*chosen);
            list.read();
        };
        QObject::connect(pick, &QToolButton::clicked, parent, chooseAndRead);
        editorparts::onDoubleClick(edit, chooseAndRead);
        editorparts::onEnter(edit, [&list] { list.read(); });
    }};
}

ListFilter ListFilter::combo(const QString& label, QComboBox** box, const QStringList& items, int current,
                             bool editable)
{
    return {[=](ListWindow& list, QWidget* parent, QGridLayout* bar, int column) {
        // NoInsert stops typed text from being added as a new item. The text is still what an
        // editable combo filters by.
        auto* combo = handBack(new QComboBox(parent), box);
        if (editable) {
            editorparts::makeEditable(combo);
            combo->setInsertPolicy(QComboBox::NoInsert);
        }
        combo->addItems(items);
        combo->setCurrentIndex(current);
        combo->setMinimumWidth(90);
        addLabelled(bar, column, new QLabel(label, parent), combo);
        // activated fires only on a user's choice, so the setCurrentIndex above does not query.
        QObject::connect(combo, &QComboBox::activated, parent, [&list] { list.read(); });
        // An editable combo takes keys in its line edit, so Enter is watched there instead of on
        // the combo.
        editorparts::onEnter(editable ? static_cast<QWidget*>(combo->lineEdit()) : combo, [&list] { list.read(); });
    }};
}

ListFilter ListFilter::check(const QString& label, QCheckBox** box, bool checked)
{
    // A tick box carries its own label, so it takes one cell instead of two.
    ListFilter f{[=](ListWindow& list, QWidget* parent, QGridLayout* bar, int column) {
        auto* tick = handBack(new QCheckBox(label, parent), box);
        tick->setChecked(checked);
        bar->addWidget(tick, bar->rowCount() - 1, column);
        QObject::connect(tick, &QCheckBox::toggled, parent, [&list] { list.read(); });
    }};
    f.cells = 1;
    return f;
}

// ---------------------------------------------------------------- commands

ListCommand ListCommand::add(const QString& text, std::function<bool()> addRow)
{
    return {text, {}, [addRow](ListWindow& list) {
                // The key is taken before the read, so the list returns to the row that was
                // current when the add started.
                if (addRow()) list.readAfterChange(list.currentKey());
            }};
}

ListCommand ListCommand::edit(const QString& text, std::function<bool(int)> editRow, const QString& nothingToEdit)
{
    return {text, {}, [=](ListWindow& list) { list.editCurrent(editRow, nothingToEdit); }};
}

ListCommand ListCommand::copy(const QString& text, std::function<bool(int)> copyRow, const QString& nothingToCopy)
{
    return {text, {}, [=](ListWindow& list) {
                const int id = list.currentKey();
                if (id < 0) {
                    dialogs().warning(nothingToCopy);
                    return;
                }
                // The read selects the source row again, found by its key.
                if (copyRow(id)) list.readAfterChange(id);
            }};
}

ListCommand ListCommand::remove(const QString& text, DeleteRules rules)
{
    return {text, {}, [rules](ListWindow& list) { list.deleteCurrent(rules); }};
}

ListCommand ListCommand::choose(const QString& text)
{
    return {text, {}, [](ListWindow& list) { list.chooseCurrent(); }};
}

ListCommand ListCommand::exportSheet(const QString& text)
{
    // The title comes from the window title that declare() copied into the grid.
    return {text, {}, [](ListWindow& list) { SendGridToExcel(list.grid->title(), list.grid); }};
}

ListCommand ListCommand::print(const QString& text)
{
    return {text, {}, [](ListWindow& list) { PrintGridPreview(list.grid->title(), list.grid); }};
}

ListCommand ListCommand::exit(const QString& text)
{
    return {text, {}, [](ListWindow& list) { list.closeWindow(); }};
}

ListCommand ListCommand::other(const QString& text, std::function<void()> action)
{
    // The action gets no access to the list; it only runs.
    return {text, {}, [action](ListWindow&) { action(); }};
}

// ---------------------------------------------------------------- the window

ListWindow::ListWindow(QWidget* window)
    : window_(window)
{
}

// The layout is either the given one, or the class tree's right-hand side when a loader is
// declared, or a new vertical layout on the window. The grid takes stretch 1 between the bar and
// the buttons.
void ListWindow::declare(ListDeclaration declaration)
{
    declaration_ = std::move(declaration);
    QBoxLayout* layout = declaration_.into ? declaration_.into
                         : declaration_.classTree.load ? buildClassTree()
                                                       : new QVBoxLayout(window_);
    // A layout that has no widget yet, such as the tree's right-hand side, puts its children on
    // the window.
    QWidget* parent = layout->parentWidget() ? layout->parentWidget() : window_;
    buildFilters(layout);
    grid = new ListGrid(parent);
    grid->setColumns(declaration_.columns);
    grid->setTitle(window_->windowTitle());
    layout->addWidget(grid, 1);
    buildCommands(layout);
}

// A horizontal layout on the window holds the fixed-width tree box on the left and the list side
// with stretch 1. The list side is either a bare vertical layout or one inside a group box titled
// listTitle.
QBoxLayout* ListWindow::buildClassTree()
{
    const ClassTreePane& pane = declaration_.classTree;
    auto* layout = new QHBoxLayout(window_);
    auto* box = handBack(static_cast<QWidget*>(new QGroupBox(pane.title, window_)), pane.panel);
    auto* inBox = new QVBoxLayout(box);
    classTree = classtree::newTree(box);
    keepScrollBars(classTree);
    inBox->addWidget(classTree);
    box->setFixedWidth(pane.width);
    layout->addWidget(box);
    // With readOnChange false, a node change does nothing here, and the window must connect it
    // itself.
    if (pane.readOnChange)
        QObject::connect(classTree, &QTreeWidget::currentItemChanged, window_, [this] { read(); });
    if (pane.listTitle.isEmpty()) {
        auto* right = new QVBoxLayout;
        layout->addLayout(right, 1);
        return right;
    }
    auto* listBox = new QGroupBox(pane.listTitle, window_);
    layout->addWidget(listBox, 1);
    return new QVBoxLayout(listBox);
}

bool ListWindow::loadClassTree()
{
    // The tree is not filled by declare(); the window calls this itself.
    if (declaration_.classTree.load(classTree)) return true;
    dialogs().warning(kListReadError);
    return false;
}

// Null when the window has no class tree, as well as for the 全部 node.
QTreeWidgetItem* ListWindow::chosenClass() const { return classTree ? classtree::chosen(classTree) : nullptr; }

QString ListWindow::chosenClassCode() const
{
    const QTreeWidgetItem* node = chosenClass();
    return node ? classtree::code(node) : QString();
}

void ListWindow::buildFilters(QBoxLayout* layout)
{
    // With no filters and no query button, no bar is added at all.
    if (declaration_.filters.isEmpty() && declaration_.queryButton.isEmpty()) return;
    QWidget* parent = layout->parentWidget() ? layout->parentWidget() : window_;
    auto* bar = new QGridLayout;
    bar->setContentsMargins(0, 0, 0, 0);
    // With filtersPerRow 0, every filter fits one row. Filters with perRow 2: the first at column
    // 0, the second at 2, the third wraps to column 0 of a new row.
    const int perRow = declaration_.filtersPerRow > 0 ? declaration_.filtersPerRow : int(declaration_.filters.size());
    int column = 0;
    int inRow = 0;
    for (const ListFilter& f : declaration_.filters) {
        if (inRow == perRow) {
            // The spacer in a new row raises rowCount, so the next filter's rowCount() - 1 lands
            // on that row.
            bar->addItem(new QSpacerItem(0, 0), bar->rowCount(), 0);
            column = inRow = 0;
        }
        f.build(*this, parent, bar, column);
        column += f.cells;
        ++inRow;
    }
    if (!declaration_.queryButton.isEmpty()) {
        queryButton = new QPushButton(declaration_.queryButton, parent);
        // The button follows the last filter in the last row.
        bar->addWidget(queryButton, bar->rowCount() - 1, column);
        QObject::connect(queryButton, &QPushButton::clicked, window_, [this] { read(); });
    }
    // Stretching the column past the last used one keeps the filters packed to the left.
    bar->setColumnStretch(bar->columnCount(), 1);
    layout->addLayout(bar);
}

void ListWindow::buildCommands(QBoxLayout* layout)
{
    QWidget* parent = layout->parentWidget() ? layout->parentWidget() : window_;
    QList<QPushButton*> buttons;
    for (const ListCommand& c : declaration_.commands) {
        auto* b = handBack(new QPushButton(c.text, parent), c.button);
        b->setToolTip(c.hint);
        b->setVisible(c.shown);
        // run is copied out so the connection does not refer to the declaration's list of
        // commands.
        const auto run = c.run;
        QObject::connect(b, &QPushButton::clicked, window_, [this, run] { run(*this); });
        // Each command with onDoubleClick set is connected, so an activated row runs every such
        // command.
        if (c.onDoubleClick)
            QObject::connect(grid, &ListGrid::recordActivated, window_, [this, run] { run(*this); });
        buttons << b;
    }
    // With no commands, commandRow stays null.
    if (!buttons.isEmpty()) commandRow = editorparts::buttonRow(layout, buttons);
}

bool ListWindow::read(int selectKey) { return readWith(declaration_.query, selectKey); }

bool ListWindow::readAfterChange(int selectKey)
{
    return readWith(declaration_.queryAfterChange ? declaration_.queryAfterChange : declaration_.query, selectKey);
}

bool ListWindow::readWith(const std::function<sql::BoundQuery()>& query, int selectKey)
{
    // The key and row are taken before the grid is reopened, because opening replaces its rows.
    const int before = grid->isOpen() ? currentKey() : -1;
    const int beforeRow = grid->isOpen() ? grid->currentRow() : -1;
    bool ok = false;
    // When computed is declared it takes precedence, and query is never called.
    if (declaration_.computed) {
        std::optional<ComputedRows> rows = declaration_.computed();
        ok = rows.has_value();
        if (ok) grid->setRecords(rows->fields, std::move(rows->rows));
        else grid->close();
    } else {
        ok = grid->open(query());
    }
    if (ok) {
        // A row the filters leave out is not listed: the list stays on the row it was on.
        const QString& key = declaration_.keyField;
        // An added row may stand anywhere: only the row that was current is looked for where it stood.
        if (!(selectKey >= 0 && grid->locate(key, selectKey, selectKey == before ? beforeRow : -1)) && before >= 0)
            grid->locate(key, before, beforeRow);
    }
    // afterRead runs before any warning is shown, so commands that depend on the rows are updated
    // even on failure.
    if (declaration_.afterRead) declaration_.afterRead();
    // An empty list would read as "nothing matches".
    if (!ok) dialogs().warning(kListReadError);
    return ok;
}

void ListWindow::editCurrent(const std::function<bool(int)>& editRow, const QString& nothingToEdit)
{
    const int id = currentKey();
    // A negative key means there is no current row.
    if (id < 0) {
        if (!nothingToEdit.isEmpty()) dialogs().warning(nothingToEdit);
        return;
    }
    if (editRow(id)) readAfterChange(id);
}

bool ListWindow::deleteCurrent(const DeleteRules& rules)
{
    const int id = currentKey();
    if (id < 0) {
        if (!rules.nothingToDelete.isEmpty()) dialogs().warning(rules.nothingToDelete);
        return false;
    }
    QString question = rules.question;
    // Each %1 becomes the row's name, read before the delete.
    question.replace(QLatin1String("%1"), grid->value(rules.nameField).toString());
    // An empty question deletes without asking.
    if (!question.isEmpty() && !dialogs().confirm(question)) return false;
    if (!editorparts::deleted(rules.remove(id), rules.inUse, rules.deleteFailed)) return false;
    // The read gets no key to select, since the deleted row is gone.
    read();
    return true;
}

void ListWindow::chooseCurrent()
{
    const int id = currentKey();
    if (id < 0) return;
    // The name comes from the declaration's nameField, not from the delete rules.
    chosen_ = {id, grid->value(declaration_.nameField).toString()};
    // In a window that is not a dialog, the choice is only stored.
    if (auto* dialog = qobject_cast<QDialog*>(window_)) dialog->accept();
}

void ListWindow::closeWindow()
{
    // A ChildWindow is checked first, then a dialog is rejected, and any other window is simply
    // closed.
    if (auto* child = qobject_cast<ChildWindow*>(window_)) child->closeWindow();
    else if (auto* dialog = qobject_cast<QDialog*>(window_)) dialog->reject();
    else window_->close();
}
