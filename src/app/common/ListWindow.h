#pragma once
// A list window as a declaration: its filters, its columns, the storage
// function that turns the filters into a query, and its commands. The base
// lays out the filter bar, the grid and the button row; it queries on Enter in
// a filter, on 查询, on a choice in a drop-down and on a change of a tick box;
// after an edit it reads again and returns to the edited row; a failed read
// shows "读取数据发生错误！"; it exports and prints.
//
// Every read goes through read() and its query(): a grid that fetches its rows
// on demand would change only there.
//
// The base is a second base of the window (ChildWindow or ListDialog):
//   class TfrmXList : public ListDialog, public ListWindow
//   TfrmXList::TfrmXList() : ListDialog(nullptr), ListWindow(this) { declare({...}); }
#include "common/ListGrid.h"
#include "storage/MasterData.h"
#include "storage/Sql.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class DateEdit;
class QBoxLayout;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

// A date-range filter: the tick box that switches it on and its two days.
struct DateRange {
    QCheckBox* tick = nullptr;  // none: the range always applies
    DateEdit* start = nullptr;
    DateEdit* end = nullptr;
    bool on() const;
    QDate from() const;
    QDate to() const;
};

class ListWindow;

// One filter of the bar. The factories create its widgets when the window is
// declared and hand them back through the pointer given.
struct ListFilter {
    // A text box; Enter queries.
    static ListFilter text(const QString& label, QLineEdit** box, int maxLength = 0);
    // A tick box and two days, the start daysBack before today; a change of
    // the tick queries (the days follow the tick).
    static ListFilter dates(const QString& tickLabel, DateRange* range, int daysBack, bool ticked = false);
    // Two days that always apply (no tick box), the start daysBack before today.
    static ListFilter period(const QString& label, DateRange* range, int daysBack);
    // A box with a "..." button: choose() gives the text to filter by (nullopt:
    // nothing chosen), then the list is queried. A double-click in the box chooses too.
    static ListFilter chooser(const QString& label, QLineEdit** box, std::function<std::optional<QString>()> choose,
                              QToolButton** button = nullptr);
    // A drop-down; a choice or Enter queries. An editable one filters by its text.
    static ListFilter combo(const QString& label, QComboBox** box, const QStringList& items, int current = 0,
                            bool editable = false);
    // A tick box; a change queries.
    static ListFilter check(const QString& label, QCheckBox** box, bool checked = false);

    std::function<void(ListWindow& list, QWidget* parent, QGridLayout* bar, int column)> build;
    int cells = 2;  // grid cells taken in the bar
};

// What a delete asks and checks; %1 in question is the row's nameField.
struct DeleteRules {
    QString nameField = QStringLiteral("Name");
    QString nothingToDelete = QStringLiteral("没有可删除的信息！");  // empty: nothing said
    QString question = QStringLiteral("您确认删除选定信息[%1]吗？");  // empty: nobody is asked
    QString inUse;  // the row is referred to elsewhere
    QString deleteFailed = QStringLiteral("可能该信息已经被使用，不能删除！");  // empty: nothing said
    // The record layer's delete: the in-use check and the delete in one call.
    std::function<DeleteResult(int id)> remove;
};

// One button of the command row.
struct ListCommand {
    QString text;
    QString hint;
    std::function<void(ListWindow& list)> run;
    QPushButton** button = nullptr;
    bool onDoubleClick = false;
    bool shown = true;

    // The button is handed back through b.
    ListCommand& into(QPushButton** b) { button = b; return *this; }
    ListCommand& tip(const QString& t) { hint = t; return *this; }
    // A double-click or Enter on a row runs this command (when on is true).
    ListCommand& doubleClick(bool on = true) { onDoubleClick = on; return *this; }
    // Created but hidden unless on (a mode of the window leaves it out).
    ListCommand& showIf(bool on) { shown = on; return *this; }

    // addRow() true when it saved: the list is read again.
    static ListCommand add(const QString& text, std::function<bool()> addRow);
    // editRow(id) on the current row (nothing: nothingToEdit, when not empty);
    // when it saved, the list is read again and the row selected.
    static ListCommand edit(const QString& text, std::function<bool(int id)> editRow,
                            const QString& nothingToEdit = QStringLiteral("没有资料可查看/修改！"));
    // copyRow(id) starts a new row from the current one.
    static ListCommand copy(const QString& text, std::function<bool(int id)> copyRow,
                            const QString& nothingToCopy = QStringLiteral("没有资料可复制！"));
    static ListCommand remove(const QString& text, DeleteRules rules);
    // Accepts the dialog with the current row as its chosen() (nothing when no row).
    static ListCommand choose(const QString& text = QStringLiteral("选中(&S)"));
    static ListCommand exportSheet(const QString& text = QStringLiteral("发送Excel"));
    static ListCommand print(const QString& text = QStringLiteral("打印"));
    // Closes the window (a dialog is rejected).
    static ListCommand exit(const QString& text = QStringLiteral("退出(&X)"));
    static ListCommand other(const QString& text, std::function<void()> action);
};

// A class tree left of the list, its first node "全部": choosing a node
// queries. load fills it (classtree::loadPositionClasses, …).
struct ClassTreePane {
    QString title;                               // the box around the tree
    std::function<bool(QTreeWidget*)> load;      // none: no tree
    int width = 180;
    QString listTitle;                           // the box around the list; empty: none
    QWidget** panel = nullptr;                   // the tree's box, for buttons below the tree
    // false: the window connects the tree's changes itself.
    bool readOnChange = true;
};

// Rows a window works out itself (figures computed in storage) instead of reading them with a query.
struct ComputedRows {
    QStringList fields;
    std::vector<QVariantList> rows;
};

struct ListDeclaration {
    ClassTreePane classTree;
    QList<ListFilter> filters;
    QList<GridColumn> columns;
    std::function<sql::BoundQuery()> query;
    // Instead of query: the rows computed (nullopt: the data could not be read).
    std::function<std::optional<ComputedRows>()> computed;
    // The list after an add or an edit; none: query.
    std::function<sql::BoundQuery()> queryAfterChange;
    QList<ListCommand> commands;
    // After every read, failed or not (commands that depend on the rows).
    std::function<void()> afterRead;
    QString queryButton = QStringLiteral("查询(&Q)");  // empty: none
    int filtersPerRow = 0;                            // 0: one row
    QString keyField = QStringLiteral("ID");
    QString nameField = QStringLiteral("Name");       // the name in chosen()
    QBoxLayout* into = nullptr;                       // none: the window's own layout
};

class ListWindow {
public:
    explicit ListWindow(QWidget* window);
    virtual ~ListWindow() = default;

    // Builds the filter bar, the grid and the command row.
    void declare(ListDeclaration declaration);

    // Runs the query; selects the row with key selectKey when it is listed,
    // else the row that was current. A failed read says so and leaves the list closed.
    bool read(int selectKey = -1);
    // Reads again and returns to the current row.
    bool reread() { return read(currentKey()); }
    // After an add or an edit: queryAfterChange when declared.
    bool readAfterChange(int selectKey);
    int currentKey() const { return grid->currentId(declaration_.keyField); }

    const IdName& chosen() const { return chosen_; }

    // Fills the class tree; false, said with the read error, when the
    // classes cannot be read.
    bool loadClassTree();
    // The class node chosen, null for "全部"; its code, empty for "全部".
    QTreeWidgetItem* chosenClass() const;
    QString chosenClassCode() const;

    QTreeWidget* classTree = nullptr;
    ListGrid* grid = nullptr;
    QPushButton* queryButton = nullptr;
    QHBoxLayout* commandRow = nullptr;  // for a window's own widgets beside its commands

    // The runs behind the commands, for windows that call them themselves.
    void editCurrent(const std::function<bool(int id)>& editRow, const QString& nothingToEdit);
    bool deleteCurrent(const DeleteRules& rules);
    void chooseCurrent();
    void closeWindow();

private:
    bool readWith(const std::function<sql::BoundQuery()>& query, int selectKey);
    // The tree's box beside the list's layout, which it returns.
    QBoxLayout* buildClassTree();
    void buildFilters(QBoxLayout* layout);
    void buildCommands(QBoxLayout* layout);

    QWidget* window_;
    ListDeclaration declaration_;
    IdName chosen_;
};

// The message of every failed list read.
inline const QString kListReadError = QStringLiteral("读取数据发生错误！");
