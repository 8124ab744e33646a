#pragma once
// The list grid of every list window: a read-only table over the rows of one
// query. A window declares its columns and its query; sorting by a title click,
// the footer, formats, key lists, the column layout, "发送Excel" and "打印" come
// with the grid.
//
//   grid->setColumns({
//       GridColumn("ID", "ID号").hide(),
//       GridColumn("BillID", "业务号").footerText("合计"),
//       GridColumn("ClientName", "客户名称", 120).footerCount("0条"),
//       GridColumn("PubStart", "发布日期|开始").format("yyyy-MM-dd"),
//       GridColumn("Unit", "单位").pick({"天", "月", "年"}),
//       GridColumn("Total", "营业额").format("0.00").footerSum("0.00"),
//   });
//   if (!grid->open(sql, binds)) dialogs().error("读取数据发生错误！");
#include "common/GridMenu.h"
#include "common/GridTable.h"
#include "storage/Sql.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QHeaderView>
#include <QList>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QSqlQuery;
class QTableView;
class QTimer;

enum class FooterKind { None, Text, Count, Sum };

struct GridColumn {
    QString field;
    QString caption;           // "上|下" for a title of two levels
    int width = 80;
    QString displayFormat;     // "0.00", "yyyy-MM-dd"; empty: the value's text
    QStringList keys;          // key list: a stored value equal to keys[i] shows texts[i]
    QStringList texts;
    bool visible = true;
    Qt::Alignment alignment = Qt::AlignLeft;
    bool blankRepeats = false; // a value equal to the row above is left blank
    bool checkBox = false;
    FooterKind footer = FooterKind::None;
    QString footerValue;       // the static text, or the format of a count or sum

    GridColumn() = default;
    GridColumn(QString field, QString caption, int width = 80)
        : field(std::move(field)), caption(std::move(caption)), width(width) {}

    GridColumn& hide() { visible = false; return *this; }
    GridColumn& format(const QString& f) { displayFormat = f; return *this; }
    GridColumn& align(Qt::Alignment a) { alignment = a; return *this; }
    GridColumn& right() { return align(Qt::AlignRight); }
    GridColumn& center() { return align(Qt::AlignHCenter); }
    // Keys "0", "1", ... for the texts in order.
    GridColumn& pick(const QStringList& shown);
    GridColumn& keyList(const QStringList& stored, const QStringList& shown)
    {
        keys = stored;
        texts = shown;
        return *this;
    }
    GridColumn& noRepeats() { blankRepeats = true; return *this; }
    GridColumn& check() { checkBox = true; alignment = Qt::AlignHCenter; return *this; }
    GridColumn& footerText(const QString& text) { footer = FooterKind::Text; footerValue = text; return *this; }
    GridColumn& footerCount(const QString& fmt = QStringLiteral("0")) { footer = FooterKind::Count; footerValue = fmt; return *this; }
    GridColumn& footerSum(const QString& fmt = QStringLiteral("0.00")) { footer = FooterKind::Sum; footerValue = fmt; return *this; }

    bool hasKeyList() const { return !keys.isEmpty(); }
};

// The rows of the query and their presentation. Rows keep the order they were
// read in; sorting only changes the permutation through which they are shown.
//
// A long list is fetched as it is shown: open() reads the first rows and one
// aggregate (the count and the footer sums) over the same query; further rows
// come in blocks of the query's own order, and a run over the rows in order
// (export, print, a search) reads them through one statement. A change of
// values (a tick, a derived field) is kept beside the fetched rows. A title
// click is sorted by the engine in the same order; an added row, or a sort the
// engine cannot give, reads every row first. A list with a whole-number "ID"
// is then numbered in its new order: one narrow statement reads the keys in
// that order, and a block is fetched by its rows' keys.
class ListGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using RowColors = std::function<void(const ListGridModel& model, int record, QColor& background, QColor& text)>;

    explicit ListGridModel(QObject* parent = nullptr);

    void setColumns(const QList<GridColumn>& columns);
    const QList<GridColumn>& columns() const { return columns_; }
    GridColumn& column(int i) { return columns_[i]; }

    // Runs the query on the shared connection: a list of up to wholeListRows()
    // rows is read at once, a longer one fetched as it is shown (its first
    // block and its count at once). On failure
    // the model is closed and error says why.
    bool open(const QString& sql, const QVariantList& binds = {}, QString* error = nullptr);
    // Whether the rows are fetched on demand (a long list).
    bool fetchesOnDemand() const { return paged_; }
    // The longest list read at once, and the rows of one fetch.
    static int wholeListRows();
    static int blockRows();
    static void setFetchSizes(int wholeListRows, int blockRows);
    // Rows from memory (a detail cache of an editor, computed statistics).
    void setRecords(const QStringList& fields, std::vector<QVariantList> rows);
    void close();
    bool isOpen() const { return open_; }

    int recordCount() const { return paged_ ? count_ : int(rows_.size()); }
    // The first record, in read order, whose field has value's text; -1 when none.
    // With nearRow, for a field that names one row (a key), a long list first
    // looks about that display row: a row found again after a refresh mostly
    // stands where it stood, and reading the whole list's keys to find it
    // costs seconds on a server at 100,000 rows.
    int findRecord(const QString& field, const QVariant& value, int nearRow = -1) const;
    const QStringList& fields() const { return fields_; }
    int fieldIndex(const QString& field) const;
    // Records are numbered in the order they were read (a long list with keys:
    // in the order the engine last sorted it); display rows follow the sort.
    int recordAt(int displayRow) const;
    int displayRowOf(int record) const;
    QVariant value(int record, const QString& field) const;
    QVariant value(int record, int fieldIndex) const;
    void setValue(int record, const QString& field, const QVariant& value);
    // Sets field of every record to valueOf(record), with one change signal
    // (a value derived from the row, such as a status, on a long list).
    void fillField(const QString& field, const std::function<QVariant(int record)>& valueOf);
    int appendRecord(const QVariantList& values = {});
    void removeRecord(int record);

    // The text of a cell as displayed, without blanking repeats.
    QString displayText(int record, int column) const;
    // What the print shows: the displayed text, or the stored value of a key
    // that is missing from the column's key list.
    QString printText(int record, int column) const;
    // The value for a spreadsheet cell (see GridTable::value).
    QVariant exportValue(int record, int column) const;
    QString footerText(int column) const;
    bool hasFooter() const;
    // For export and print: the columns in the given order (logical indexes)
    // with their declared widths and visibility; the cells read from this model.
    GridTable table(const QList<int>& order) const;

    // Sorts by the column (numbers by value, texts as names, empty values
    // first); column -1 restores the read order. Ties keep the read order.
    void sortByColumn(int column, bool ascending);
    int sortColumn() const { return sortColumn_; }

    void setRowColors(RowColors colors) { rowColors_ = std::move(colors); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

signals:
    void checkToggled(int record, int column, bool checked);

private:
    enum class FirstRows { Paged, Whole, ReadAll };
    FirstRows openFirstRows(const QString& sql, const QVariantList& binds);
    bool readAll(const QString& sql, const QVariantList& binds, QString* error);
    bool readFooterSums();
    QStringList footerSumTerms(const QStringList& fields, QList<int>& columns) const;
    void takeFooterSums(const QSqlQuery& q, int first, const QList<int>& columns);
    // Reads every row of a list fetched on demand, keeping changed values.
    bool readEveryRow();
    bool sortInEngine(int column, bool ascending);
    // renumber maps a record to its number after the change (read before it).
    void reorder(const std::function<void()>& change, const std::function<int(int)>& renumber = nullptr);
    bool sortByKeys(const QString& keysSql, const QString& pageSql, int column);
    // The keys a statement gives, in order: Whole when each is a whole number
    // and there are expected of them.
    enum class KeysRead { Whole, NotWhole, Failed };
    KeysRead readKeys(const QString& statement, const QVariantList& binds, int expected, std::vector<qint64>& keys) const;
    bool readBlockByKeys(int block, std::vector<QVariantList>& rows) const;
    bool readBlockByPlace(int block, std::vector<QVariantList>& rows) const;
    bool readRowsOfKeys(const std::vector<qint64>& keys, const QString& rowsSql, std::vector<QVariantList>& rows) const;
    bool bearsShownKeys(int block, const std::vector<QVariantList>& rows) const;
    bool orderRowsByKeys(const std::vector<qint64>& keys);
    bool numberedBySort() const { return !shownKeys_.empty(); }
    bool readOrder(const QString& statement, std::vector<int>& order) const;
    // rows: the query without its order when these terms give it whole.
    QList<std::pair<int, QString>> ownOrder(QString* rows = nullptr) const;
    static QString rowsWithoutOrder(const QString& sql);
    void dropFetched();
    void forgetBlocks();
    void removeFetchedRecord(int record);
    const QVariantList* fetchedRow(int row) const;
    void fetchBlock(int block) const;
    bool readBlockFromCursor(int block, std::vector<QVariantList>& rows) const;
    void keepBlock(int block, std::vector<QVariantList> rows) const;
    void rebuildFieldMap();
    void resetOrder();
    void takeRecords();  // after rows_ and fields_ were replaced
    void rebuildPositions();  // position_ from order_
    int columnField(int column) const;

    QList<GridColumn> columns_;
    QStringList fields_;
    // A field's name, equal to the same name in any case. A painted cell looks
    // its fields up by name: no lower-case copy is made for each look-up.
    struct FieldName {
        QString name;
        friend bool operator==(const FieldName& a, const FieldName& b)
        {
            return a.name.compare(b.name, Qt::CaseInsensitive) == 0;
        }
    };
    friend size_t qHash(const FieldName& field, size_t seed) noexcept;
    QHash<FieldName, int> fieldMap_;  // name -> index, the first field of a name
    QList<int> columnFields_;        // per column, its field index or -1
    QStringList dateFormats_;        // per column, its date format as Qt writes it; null for no date
    std::vector<QVariantList> rows_;
    std::vector<int> order_;         // display row -> record
    std::vector<int> position_;      // record -> display row
    int sortColumn_ = -1;
    bool open_ = false;
    RowColors rowColors_;
    mutable QHash<int, QString> footerCache_;  // sums, per column

    // A list fetched on demand: its query, its length, the fetched blocks (the
    // least recently used go first) and the values changed since it was read.
    bool paged_ = false;
    QString sql_;
    QString pageSql_;  // the rows in the shown order, a limit and an offset bound after the query's values
    QString listPageSql_;  // the same in the query's own order
    QList<bool> textFields_;  // per field: whether the engine gives it as text
    // Sorted by the engine: order_ and position_ map rows and records, the
    // blocks are of rows as shown.
    bool sortedByEngine_ = false;
    // Sorted by the engine and numbered in that order (a list with keys):
    // the key of each row as shown (none otherwise), and whether blocks are
    // read by those keys.
    std::vector<qint64> shownKeys_;
    QString keyedRowsSql_;  // the query's rows, in no order of their own when it can be left out
    mutable bool fetchByKeys_ = false;
    // Whether a block away from the open statement is read by its keys (a
    // list with a key each of whose rows it names).
    mutable bool placeByKeys_ = false;
    mutable int inOrderRun_ = 0;  // blocks fetched each right after the one before
    int keyField_ = -1;
    QVariantList binds_;
    int count_ = 0;
    int blockRows_ = 256;
    mutable QHash<int, std::vector<QVariantList>> blocks_;
    mutable std::vector<int> recentBlocks_;  // most recent last
    mutable int lastFetched_ = -1;
    QHash<int, QHash<int, QVariant>> changed_;  // record -> field -> value
    int derivedField_ = -1;
    std::function<QVariant(int record)> derived_;
    QHash<int, QString> fetchedSums_;  // per column
    // The statement a run in order reads through; closed when idle.
    struct Cursor;
    mutable std::shared_ptr<Cursor> cursor_;
    QTimer* cursorIdle_ = nullptr;
};

// The widget: the table, its header of one or two title rows, the footer row
// and the context menu.
class ListGrid : public QWidget {
    Q_OBJECT
public:
    explicit ListGrid(QWidget* parent = nullptr);

    void setColumns(const QList<GridColumn>& columns);
    const QList<GridColumn>& columns() const { return model_->columns(); }
    int columnCount() const { return model_->columnCount(); }
    // Changes after the declaration (custom column captions, the 选中 column).
    void setColumnVisible(int column, bool visible);
    void setColumnCaption(int column, const QString& caption);
    void setColumnWidth(int column, int width);

    bool open(const QString& sql, const QVariantList& binds = {});
    bool open(const sql::BoundQuery& query) { return open(query.text, query.binds); }
    // The query of the last open.
    sql::BoundQuery query() const { return {sql_, binds_}; }
    // After every open the rows are shown in the name order of field (Chinese
    // by pinyin): a database's ORDER BY puts names in code-point order.
    void setNameOrder(const QString& field) { nameOrder_ = field; }
    // Runs the last query again and goes back to the record with the same key
    // (keyField, "ID" by default) when it is still there.
    bool refresh(const QString& keyField = QStringLiteral("ID"));
    void setRecords(const QStringList& fields, std::vector<QVariantList> rows);
    void close();
    bool isOpen() const { return model_->isOpen(); }
    int recordCount() const { return model_->recordCount(); }
    QString lastError() const { return lastError_; }

    // The current record (-1 when there is none) and its values.
    int currentRecord() const;
    void setCurrentRecord(int record);
    // Makes current the record findRecord finds; false when none.
    bool locate(const QString& field, const QVariant& value, int nearRow = -1);
    // The display row of the current record; -1 when there is none.
    int currentRow() const;
    QVariant value(const QString& field) const;
    // The key of the current record; -1 when there is none.
    int currentId(const QString& keyField = QStringLiteral("ID")) const;
    QVariant value(int record, const QString& field) const { return model_->value(record, field); }
    // Selected records in display order; none when nothing is selected (callers
    // that act on the current row then say so themselves).
    QList<int> selectedRecords() const;
    // Records whose check-box column field is ticked, in display order.
    QList<int> checkedRecords(const QString& field) const;

    void setMultiSelect(bool multi);
    void setSortable(bool sortable) { sortable_ = sortable; }
    void setRowHeight(int pixels);
    int rowHeight() const;
    void setRowColors(ListGridModel::RowColors colors);
    // Columns share the width of the grid instead of keeping their own.
    void setFitColumns(bool fit);

    // The title click: flips the shared GSortAscending and sorts by the column.
    void titleClick(int column);

    // Columns in the order the user sees them (logical indexes).
    QList<int> displayOrder() const;
    void setDisplayOrder(const QList<int>& order);

    // The caption for export and print; the window's title when none was set.
    QString title() const { return menu_->caption(); }
    void setTitle(const QString& title) { menu_->setCaption(title); }
    GridMenu* contextMenu() const { return menu_; }

    // For export and print: every column in display order; the view's texts.
    GridTable table() const;

    ListGridModel* model() const { return model_; }
    QTableView* view() const { return view_; }

signals:
    void currentRecordChanged(int record);
    // Double-click or Enter on a row.
    void recordActivated(int record);
    void checkToggled(int record, int column, bool checked);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyColumns();
    void updateHeaderHeight();
    // The declared width, or the title's when that is wider.
    void sizeColumn(int column);

    ListGridModel* model_;
    QTableView* view_;
    QWidget* footer_;
    GridMenu* menu_;
    QString sql_;
    QVariantList binds_;
    QString lastError_;
    QString nameOrder_;
    bool sortable_ = true;
};

// The header of a list grid: captions with "|" are drawn on several rows, equal
// upper parts of neighbouring columns merged.
class GroupHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit GroupHeader(QWidget* parent = nullptr);
    int levels() const;
    QSize sizeHint() const override;
    // The width the column's title needs on its lowest row, sort marker included.
    int titleWidth(int logical) const;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    QString caption(int logical) const;
};
