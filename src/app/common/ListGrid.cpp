#include "common/ListGrid.h"

#include "common/CellTextDelegate.h"
#include "common/GridExport.h"
#include "common/GridFormat.h"
#include "common/GridView.h"
#include "common/KeptHeaderSection.h"
#include "common/KeptScrollBar.h"
#include "common/TfrmPreview.h"
#include "storage/DM.h"
#include "storage/Engine.h"
#include "core/Globals.h"
#include "core/NameOrder.h"
#include "storage/Sql.h"

#include <QKeyEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <numeric>

namespace {
// A list opens with the rows of a screen: one longer than its first block is
// fetched in blocks, whatever its length, so that opening it costs what a
// screen and its footer cost. Reading a list of a few thousand rows whole took
// longer than the window's own building and painting.
int gBlockRows = 32;
int gWholeListRows = gBlockRows;
// Fetched blocks kept beside the ones on screen.
constexpr int kKeptBlocks = 48;
// Blocks in order after which a list whose blocks are read by keys reads on through one statement.
constexpr int kRunBlocks = 4;
// The same for a list on a server, which makes every row of a statement even
// when only a block of it is read: an export or a print reads this far.
constexpr int kServerRunBlocks = 32;
// A run in order keeps its statement open this long between two rows.
constexpr int kCursorIdleMs = 200;

QString quotedField(const QString& field) { return QLatin1Char('"') + QString(field).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"'); }
}  // namespace

GridColumn& GridColumn::pick(const QStringList& shown)
{
    keys.clear();
    for (int i = 0; i < shown.size(); ++i) keys << QString::number(i);
    texts = shown;
    return *this;
}

namespace {

// The value as its field's text: what key lists are matched against.
QString fieldText(const QVariant& v)
{
    if (v.isNull() || !v.isValid()) return {};
    if (v.metaType().id() == QMetaType::Double) return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

// An unformatted date-time as a dataset shows it: midnight as the day alone,
// the unset date blank.
QString plainDateText(const QVariant& v)
{
    const QDateTime dt = sql::readDateTime(v);
    if (sql::isUnsetDate(dt)) return {};
    return sql::writeDateTime(dt, dt.time() == QTime(0, 0) ? QStringLiteral("yyyy-MM-dd")
                                                             : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// The first column that shows field; -1 when none does.
int columnShowing(const QList<GridColumn>& columns, const QString& field)
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].field.compare(field, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

bool isWorkSn(const QString& field) { return field.compare(QLatin1String("WorkSn"), Qt::CaseInsensitive) == 0; }

}  // namespace

// ---------------------------------------------------------------- model

ListGridModel::ListGridModel(QObject* parent)
    : QAbstractTableModel(parent),
      cursorIdle_(new QTimer(this))
{
    // An open statement would keep this connection on its snapshot of the data.
    cursorIdle_->setSingleShot(true);
    cursorIdle_->setInterval(kCursorIdleMs);
    connect(cursorIdle_, &QTimer::timeout, this, [this] { cursor_.reset(); });
}

void ListGridModel::setColumns(const QList<GridColumn>& columns)
{
    beginResetModel();
    footerCache_.clear();
    columns_ = columns;
    // Told once here, not for every cell painted or exported; a date column's
    // format is never a null text, which stands for no date.
    dateFormats_.clear();
    for (const GridColumn& c : columns_) {
        QString date;
        if (!c.displayFormat.isEmpty() && gridformat::isDateFormat(c.displayFormat)) {
            date = gridformat::qtDateFormat(c.displayFormat);
            if (date.isNull()) date = QStringLiteral("");
        }
        dateFormats_ << date;
    }
    rebuildFieldMap();
    sortColumn_ = -1;
    resetOrder();
    endResetModel();
}

// Each character as its case folds, as the comparison of two names folds it.
// A surrogate half is left out: a character beyond the first plane may fold to
// another pair.
size_t qHash(const ListGridModel::FieldName& field, size_t seed) noexcept
{
    size_t hash = seed;
    for (const QChar c : field.name)
        if (!c.isSurrogate()) hash = hash * 31 + c.toCaseFolded().unicode();
    return hash;
}

void ListGridModel::rebuildFieldMap()
{
    fieldMap_.clear();
    for (int i = 0; i < fields_.size(); ++i) {
        const FieldName key{fields_[i]};
        if (!fieldMap_.contains(key)) fieldMap_.insert(key, i);
    }
    keyField_ = fieldIndex(QStringLiteral("ID"));
    columnFields_.clear();
    for (const GridColumn& c : columns_) columnFields_ << fieldIndex(c.field);
}

void ListGridModel::resetOrder()
{
    order_.resize(rows_.size());
    std::iota(order_.begin(), order_.end(), 0);
    position_ = order_;
}


struct ListGridModel::Cursor {
    QSqlQuery query;
    int next = 0;  // the record its next row is
};

int ListGridModel::wholeListRows() { return gWholeListRows; }
int ListGridModel::blockRows() { return gBlockRows; }

void ListGridModel::setFetchSizes(int wholeListRows, int blockRows)
{
    gWholeListRows = std::max(0, wholeListRows);
    gBlockRows = std::max(1, blockRows);
}

bool ListGridModel::open(const QString& sql, const QVariantList& binds, QString* error)
{
    // The old rows go before the new ones are read, so that a refresh never
    // holds two copies of a large list.
    beginResetModel();
    std::vector<QVariantList>().swap(rows_);
    dropFetched();
    fields_.clear();
    sql_ = sql;
    binds_ = binds;
    QString why;
    const FirstRows first = openFirstRows(sql, binds);
    const bool complete = first != FirstRows::ReadAll || readAll(sql, binds, &why);
    if (!complete) {
        if (error) *error = why;
        std::vector<QVariantList>().swap(rows_);
        dropFetched();
        fields_.clear();
    }
    takeRecords();
    // Only an order that ends ties by the key gives the rows in the same
    // order through the key column alone as through the whole rows; and the
    // rows of keys are looked up by the key only in a query without a limit
    // of its own (within the limit, every block would read all of it).
    QString unordered;
    const auto order = ownOrder(&unordered);
    placeByKeys_ = paged_ && keyField_ >= 0 && unordered != sql_
                   && std::any_of(order.cbegin(), order.cend(), [this](const auto& term) { return term.first == keyField_; });
    if (paged_ && fetchedSums_.isEmpty()) readFooterSums();
    open_ = complete;
    endResetModel();
    return complete;
}

// The first block through the query with a limit: all of a short list, or the
// start of a long one with its count. ReadAll when the list is not long enough
// to be fetched in blocks, or when the query takes no limit or no count: the
// caller then reads every row.
ListGridModel::FirstRows ListGridModel::openFirstRows(const QString& sql, const QVariantList& binds)
{
    QSqlQuery q(DM().ADOLocal());
    q.setForwardOnly(true);
    const QVariantList firstBlock = binds + QVariantList{gBlockRows + 1, 0};
    // A list query ends in its order; one with a limit of its own is limited around it.
    pageSql_ = sql + QStringLiteral(" limit ? offset ?");
    if (!TDM::read(q, pageSql_, firstBlock)) {
        pageSql_ = QStringLiteral("select * from (%1) hz_list limit ? offset ?").arg(sql);
        if (!TDM::read(q, pageSql_, firstBlock)) return FirstRows::ReadAll;
    }
    QStringList fields;
    const QSqlRecord record = q.record();
    textFields_.clear();
    for (int i = 0; i < record.count(); ++i) {
        fields << record.fieldName(i);
        textFields_ << (record.field(i).metaType().id() == QMetaType::QString);
    }
    const int n = int(fields.size());
    std::vector<QVariantList> rows;
    while (q.next()) {
        QVariantList row;
        row.reserve(n);
        for (int i = 0; i < n; ++i) row << q.value(i);
        rows.push_back(std::move(row));
    }
    if (q.lastError().isValid()) return FirstRows::ReadAll;
    if (int(rows.size()) <= gBlockRows) {
        fields_ = fields;
        rows_ = std::move(rows);
        return FirstRows::Whole;
    }
    // The count and the footer sums in one aggregate; the count alone when
    // the engine cannot sum a column (the sums are then read as before).
    QList<int> sumColumns;
    const QStringList sums = footerSumTerms(fields, sumColumns);
    QSqlQuery count(DM().ADOLocal());
    const QString listRows = rowsWithoutOrder(sql);
    const QString countSql = QStringLiteral("select count(*) from (%1) hz_list").arg(listRows);
    const bool summed = !sums.isEmpty()
                        && TDM::read(count, QStringLiteral("select count(*),%1 from (%2) hz_list")
                                                .arg(sums.join(QLatin1Char(',')), listRows),
                                     binds)
                        && count.next();
    if (!summed && (!TDM::read(count, countSql, binds) || !count.next())) return FirstRows::ReadAll;
    if (count.value(0).toInt() <= gWholeListRows) return FirstRows::ReadAll;
    if (summed) takeFooterSums(count, 1, sumColumns);
    fields_ = fields;
    count_ = count.value(0).toInt();
    paged_ = true;
    listPageSql_ = pageSql_;
    blockRows_ = gBlockRows;
    for (int b = 0; (b + 1) * blockRows_ <= int(rows.size()); ++b)
        keepBlock(b, std::vector<QVariantList>(rows.begin() + b * blockRows_, rows.begin() + (b + 1) * blockRows_));
    return FirstRows::Paged;
}

bool ListGridModel::readAll(const QString& sql, const QVariantList& binds, QString* error)
{
    QSqlQuery q(DM().ADOLocal());
    q.setForwardOnly(true);
    if (!TDM::read(q, sql, binds)) {
        if (error) *error = q.lastError().text();
        return false;
    }
    QStringList fields;
    const QSqlRecord record = q.record();
    for (int i = 0; i < record.count(); ++i) fields << record.fieldName(i);
    std::vector<QVariantList>().swap(rows_);
    const int n = int(fields.size());
    while (q.next()) {
        QVariantList row;
        row.reserve(n);
        for (int i = 0; i < n; ++i) row << q.value(i);
        rows_.push_back(std::move(row));
    }
    // next() is false at the end and on an error alike: a read that broke off
    // halfway is a failed read, never a shorter list.
    if (q.lastError().isValid()) {
        if (error) *error = q.lastError().text();
        return false;
    }
    fields_ = fields;
    return true;
}

// The footer sums of a long list: one aggregate over the same query. When the
// engine cannot sum a column, every row is read and summed here as for a short list.
bool ListGridModel::readFooterSums()
{
    QList<int> columns;
    const QStringList sums = footerSumTerms(fields_, columns);
    if (columns.isEmpty()) return true;
    QSqlQuery q(DM().ADOLocal());
    if (!TDM::read(q, QStringLiteral("select %1 from (%2) hz_list").arg(sums.join(QLatin1Char(',')), rowsWithoutOrder(sql_)), binds_)
        || !q.next())
        return readEveryRow();
    takeFooterSums(q, 0, columns);
    return true;
}

// The aggregate terms of the summed footer columns over the fields read, and those columns.
QStringList ListGridModel::footerSumTerms(const QStringList& fields, QList<int>& columns) const
{
    QStringList sums;
    for (int c = 0; c < columns_.size(); ++c) {
        if (columns_[c].footer != FooterKind::Sum) continue;
        const auto field = std::find_if(fields.cbegin(), fields.cend(), [&](const QString& f) {
            return f.compare(columns_[c].field, Qt::CaseInsensitive) == 0;
        });
        if (field == fields.cend()) continue;
        sums << QStringLiteral("sum(hz_list.%1)").arg(quotedField(*field));
        columns << c;
    }
    return sums;
}

// The sums of columns from the aggregate's value at first on.
void ListGridModel::takeFooterSums(const QSqlQuery& q, int first, const QList<int>& columns)
{
    for (int i = 0; i < columns.size(); ++i) {
        const QVariant v = q.value(first + i);
        fetchedSums_.insert(columns[i], v.isNull() ? QString()
                                                   : gridformat::formatFloat(v.toDouble(), columns_[columns[i]].footerValue));
    }
}

bool ListGridModel::readEveryRow()
{
    if (!paged_) return true;
    const int count = count_;
    const QHash<int, QHash<int, QVariant>> changed = changed_;
    const int derivedField = derivedField_;
    const auto derived = derived_;
    const bool sortedByEngine = sortedByEngine_;
    const bool numbered = numberedBySort();
    const std::vector<qint64> keys = numbered ? shownKeys_ : std::vector<qint64>();
    cursor_.reset();
    if (!readAll(sql_, binds_, nullptr)) {
        // The list stays as it is fetched.
        std::vector<QVariantList>().swap(rows_);
        return false;
    }
    // Rows added or removed by others since the list was read: the list is as
    // read now, and the values changed by record no longer belong to them.
    const bool sameRows = int(rows_.size()) == count && (!numbered || orderRowsByKeys(keys));
    if (!sameRows) beginResetModel();
    dropFetched();
    // The engine's order is by record, and records are the rows as read.
    if (!sameRows || !sortedByEngine) resetOrder();
    if (!sameRows) sortColumn_ = -1;
    if (sameRows) {
        for (auto r = changed.begin(); r != changed.end(); ++r)
            for (auto f = r->begin(); f != r->end(); ++f) rows_[r.key()][f.key()] = f.value();
    }
    if (derived && derivedField >= 0)
        for (int r = 0; r < int(rows_.size()); ++r) rows_[r][derivedField] = derived(r);
    footerCache_.clear();
    if (!sameRows) endResetModel();
    return true;
}

void ListGridModel::dropFetched()
{
    paged_ = false;
    count_ = 0;
    blocks_.clear();
    recentBlocks_.clear();
    lastFetched_ = -1;
    inOrderRun_ = 0;
    changed_.clear();
    derivedField_ = -1;
    derived_ = nullptr;
    fetchedSums_.clear();
    cursor_.reset();
    sortedByEngine_ = false;
    std::vector<qint64>().swap(shownKeys_);
    fetchByKeys_ = false;
    placeByKeys_ = false;
}

// The record was deleted from the database: the blocks fetched from now on
// no longer hold it.
void ListGridModel::removeFetchedRecord(int record)
{
    const int row = displayRowOf(record);
    beginRemoveRows({}, row, row);
    if (sortedByEngine_) {
        order_.erase(order_.begin() + row);
        for (int& r : order_) {
            if (r > record) --r;
        }
        rebuildPositions();
    }
    if (numberedBySort()) shownKeys_.erase(shownKeys_.begin() + row);
    forgetBlocks();
    QHash<int, QHash<int, QVariant>> shifted;
    for (auto r = changed_.cbegin(); r != changed_.cend(); ++r) {
        if (r.key() != record) shifted.insert(r.key() < record ? r.key() : r.key() - 1, r.value());
    }
    changed_ = shifted;
    --count_;
    fetchedSums_.clear();
    readFooterSums();
    endRemoveRows();
}

// The rows fetched so far no longer stand where they were read.
void ListGridModel::forgetBlocks()
{
    cursor_.reset();
    blocks_.clear();
    recentBlocks_.clear();
    lastFetched_ = -1;
    inOrderRun_ = 0;
}

const QVariantList* ListGridModel::fetchedRow(int row) const
{
    const int block = row / blockRows_;
    auto found = blocks_.constFind(block);
    if (found == blocks_.constEnd()) {
        fetchBlock(block);
        found = blocks_.constFind(block);
        if (found == blocks_.constEnd()) return nullptr;
    } else if (recentBlocks_.back() != block) {
        recentBlocks_.erase(std::find(recentBlocks_.begin(), recentBlocks_.end(), block));
        recentBlocks_.push_back(block);
    }
    const std::size_t i = std::size_t(row % blockRows_);
    return i < found->size() ? &(*found)[i] : nullptr;
}

// A block in the query's order: from the open statement when the rows are
// being read in order, else by its own limit and offset. A block right after
// the last one fetched opens a statement for the rest of the list. A list
// numbered by the engine's sort reads a block by its rows' keys; only a longer
// run in order (an export, a print) goes on through one statement, and its
// rows must bear the keys shown.
void ListGridModel::fetchBlock(int block) const
{
    const bool inOrder = block == lastFetched_ + 1;
    inOrderRun_ = inOrder ? inOrderRun_ + 1 : 0;
    std::vector<QVariantList> rows;
    const bool fromCursor = cursor_ && cursor_->next == block * blockRows_;
    if (!fromCursor && fetchByKeys_ && inOrderRun_ < kRunBlocks) {
        cursor_.reset();
        if (readBlockByKeys(block, rows)) {
            keepBlock(block, std::move(rows));
            return;
        }
        // Keys that are not one row each: the block by its place in the order.
        fetchByKeys_ = false;
    }
    // A run in order reads on through one statement for the rest of the
    // list, which skips to its start through the whole rows. Blocks read by
    // their keys cost little wherever they are, so a run goes on that way
    // until it is long (an export, a print); on a server, where a statement
    // left unfinished costs its whole rest, longer still.
    const bool byPlace = placeByKeys_ && !sortedByEngine_ && !fetchByKeys_;
    const int runBlocks =
        !byPlace ? 0 : storage::Engine::of(DM().ADOLocal()).partReadCostsWhole() ? kServerRunBlocks : kRunBlocks;
    const bool readOn = inOrder && inOrderRun_ >= runBlocks;
    if (!fromCursor && !readOn && byPlace) {
        cursor_.reset();
        if (readBlockByPlace(block, rows)) {
            keepBlock(block, std::move(rows));
            return;
        }
        rows.clear();
    }
    if (!fromCursor || !readBlockFromCursor(block, rows)) {
        rows.clear();
        cursor_.reset();
        auto cursor = std::make_shared<Cursor>();
        cursor->query = QSqlQuery(DM().ADOLocal());
        cursor->query.setForwardOnly(true);
        cursor->next = block * blockRows_;
        const int limit = readOn ? count_ - block * blockRows_ : blockRows_;
        if (!TDM::read(cursor->query, pageSql_, binds_ + QVariantList{limit, block * blockRows_})) return;
        cursor_ = cursor;
        readBlockFromCursor(block, rows);
        if (!readOn) cursor_.reset();
    }
    std::vector<QVariantList> byKeys;
    if (!bearsShownKeys(block, rows) && fetchByKeys_ && readBlockByKeys(block, byKeys)) {
        // The engine put equal rows otherwise than when it gave the keys.
        cursor_.reset();
        rows = std::move(byKeys);
    }
    keepBlock(block, std::move(rows));
}

// Whether the rows of a block are those whose keys are shown there (always
// so unless the list is numbered by keys).
bool ListGridModel::bearsShownKeys(int block, const std::vector<QVariantList>& rows) const
{
    if (!numberedBySort()) return true;
    const std::size_t first = std::size_t(block) * std::size_t(blockRows_);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (first + i >= shownKeys_.size() || rows[i].value(keyField_).toLongLong() != shownKeys_[first + i])
            return false;
    }
    return true;
}

// Up to a block of rows from the statement; false (and the statement closed)
// when it ended before the list did.
bool ListGridModel::readBlockFromCursor(int block, std::vector<QVariantList>& rows) const
{
    const int wanted = std::min(blockRows_, count_ - block * blockRows_);
    const int n = int(fields_.size());
    QSqlQuery& q = cursor_->query;
    while (int(rows.size()) < wanted && q.next()) {
        QVariantList row;
        row.reserve(n);
        for (int i = 0; i < n; ++i) row << q.value(i);
        rows.push_back(std::move(row));
    }
    cursor_->next += int(rows.size());
    const bool whole = int(rows.size()) == wanted;
    if (!whole || cursor_->next >= count_) cursor_.reset();
    else cursorIdle_->start();
    return whole;
}

void ListGridModel::keepBlock(int block, std::vector<QVariantList> rows) const
{
    blocks_.insert(block, std::move(rows));
    recentBlocks_.push_back(block);
    lastFetched_ = block;
    while (int(recentBlocks_.size()) > kKeptBlocks) {
        blocks_.remove(recentBlocks_.front());
        recentBlocks_.erase(recentBlocks_.begin());
    }
}

void ListGridModel::setRecords(const QStringList& fields, std::vector<QVariantList> rows)
{
    beginResetModel();
    dropFetched();
    fields_ = fields;
    rows_ = std::move(rows);
    for (QVariantList& row : rows_) {
        while (row.size() < fields_.size()) row << QVariant();
    }
    takeRecords();
    endResetModel();
}

void ListGridModel::takeRecords()
{
    footerCache_.clear();
    rebuildFieldMap();
    sortColumn_ = -1;
    resetOrder();
    open_ = true;
}

void ListGridModel::close()
{
    beginResetModel();
    footerCache_.clear();
    dropFetched();
    rows_.clear();
    fields_.clear();
    rebuildFieldMap();
    resetOrder();
    sortColumn_ = -1;
    open_ = false;
    endResetModel();
}

void ListGridModel::rebuildPositions()
{
    position_.assign(order_.size(), 0);
    for (int i = 0; i < int(order_.size()); ++i) position_[order_[i]] = i;
}

int ListGridModel::fieldIndex(const QString& field) const { return fieldMap_.value(FieldName{field}, -1); }

int ListGridModel::recordAt(int displayRow) const
{
    if (paged_ && !sortedByEngine_) return displayRow >= 0 && displayRow < count_ ? displayRow : -1;
    return displayRow >= 0 && displayRow < int(order_.size()) ? order_[displayRow] : -1;
}

int ListGridModel::displayRowOf(int record) const
{
    if (paged_ && !sortedByEngine_) return record >= 0 && record < count_ ? record : -1;
    return record >= 0 && record < int(position_.size()) ? position_[record] : -1;
}

QVariant ListGridModel::value(int record, int field) const
{
    if (record < 0 || record >= recordCount() || field < 0) return {};
    if (!paged_) return rows_[record].value(field);
    const auto changed = changed_.constFind(record);
    if (changed != changed_.constEnd() && changed->contains(field)) return changed->value(field);
    if (field == derivedField_ && derived_) return derived_(record);
    const QVariantList* row = fetchedRow(displayRowOf(record));
    return row ? row->value(field) : QVariant();
}

int ListGridModel::findRecord(const QString& field, const QVariant& value, int nearRow) const
{
    const int f = fieldIndex(field);
    if (f < 0) return -1;
    const QString wanted = value.toString();
    auto matches = [&](const QVariant& v) { return !v.isNull() && v.toString() == wanted; };
    if (paged_ && nearRow >= 0 && count_ > 0) {
        // Its own block first, then the blocks on either side of it: the
        // block the view will show with the row is read once either way.
        const int own = std::min(nearRow, count_ - 1) / blockRows_;
        for (int block : {own, own + 1, own - 1}) {
            const int end = std::min(count_, (block + 1) * blockRows_);
            for (int row = std::max(0, block * blockRows_); row < end; ++row) {
                const int r = recordAt(row);
                if (matches(this->value(r, f))) return r;
            }
        }
    }
    if (!paged_) {
        for (int r = 0; r < recordCount(); ++r)
            if (matches(this->value(r, f))) return r;
        return -1;
    }
    if (changed_.size() > 0 || f == derivedField_) {
        // Rows in the order they are shown, which reads them through one statement.
        int first = -1;
        for (int row = 0; row < count_; ++row) {
            const int r = recordAt(row);
            if ((first < 0 || r < first) && matches(this->value(r, f))) first = r;
        }
        return first;
    }
    // One column of the query, not every row.
    cursor_.reset();
    QSqlQuery q(DM().ADOLocal());
    q.setForwardOnly(true);
    if (numberedBySort()) {
        // Numbered in the engine's order: the first shown key among the rows that match.
        QSet<qint64> keys;
        const QString columns = quotedField(fields_[keyField_]) + QStringLiteral(",hz_list.") + quotedField(fields_[f]);
        if (!TDM::read(q, QStringLiteral("select hz_list.%1 from (%2) hz_list").arg(columns, sql_), binds_)) return -1;
        while (q.next())
            if (matches(q.value(1))) keys.insert(q.value(0).toLongLong());
        for (int r = 0; r < int(shownKeys_.size()); ++r)
            if (keys.contains(shownKeys_[std::size_t(r)])) return r;
        return -1;
    }
    if (!TDM::read(q, QStringLiteral("select hz_list.%1 from (%2) hz_list").arg(quotedField(fields_[f]), sql_), binds_))
        return -1;
    for (int r = 0; q.next() && r < count_; ++r)
        if (matches(q.value(0))) return r;
    return -1;
}

QVariant ListGridModel::value(int record, const QString& field) const { return value(record, fieldIndex(field)); }

void ListGridModel::setValue(int record, const QString& field, const QVariant& v)
{
    const int f = fieldIndex(field);
    if (record < 0 || record >= recordCount() || f < 0) return;
    if (paged_) changed_[record][f] = v;
    else rows_[record][f] = v;
    footerCache_.clear();
    const int row = displayRowOf(record);
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    // A changed value may change the footer and the blanking of the next row.
    if (row + 1 < rowCount()) emit dataChanged(index(row + 1, 0), index(row + 1, columnCount() - 1));
}

void ListGridModel::fillField(const QString& field, const std::function<QVariant(int)>& valueOf)
{
    const int f = fieldIndex(field);
    if (f < 0 || recordCount() == 0) return;
    if (paged_) {
        // Worked out as rows are shown; a value set since stays.
        derivedField_ = f;
        derived_ = valueOf;
        for (auto& changed : changed_) changed.remove(f);
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
        return;
    }
    for (int r = 0; r < int(rows_.size()); ++r) rows_[r][f] = valueOf(r);
    footerCache_.clear();
    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

int ListGridModel::appendRecord(const QVariantList& values)
{
    if (paged_ && !readEveryRow()) return -1;
    QVariantList row = values;
    while (row.size() < fields_.size()) row << QVariant();
    const int record = int(rows_.size());
    beginInsertRows({}, record, record);
    footerCache_.clear();
    rows_.push_back(row);
    order_.push_back(record);
    position_.push_back(record);
    open_ = true;
    endInsertRows();
    return record;
}

void ListGridModel::removeRecord(int record)
{
    const int row = displayRowOf(record);
    if (row < 0) return;
    if (paged_) {
        removeFetchedRecord(record);
        return;
    }
    beginRemoveRows({}, row, row);
    footerCache_.clear();
    rows_.erase(rows_.begin() + record);
    order_.erase(order_.begin() + row);
    for (int& r : order_) {
        if (r > record) --r;
    }
    rebuildPositions();
    endRemoveRows();
}

int ListGridModel::columnField(int column) const { return columnFields_.value(column, -1); }

QString ListGridModel::displayText(int record, int column) const
{
    if (column < 0 || column >= columns_.size()) return {};
    const GridColumn& c = columns_[column];
    if (c.checkBox) return {};
    const QVariant v = value(record, columnField(column));
    if (v.isNull() || !v.isValid()) return {};
    if (c.hasKeyList()) {
        const int i = c.keys.indexOf(fieldText(v));
        return i >= 0 ? c.texts.value(i) : QString();
    }
    if (!c.displayFormat.isEmpty()) {
        if (const QString& date = dateFormats_[column]; !date.isNull()) {
            if (gridformat::isStoredDateTime(v)) return sql::showDate(v, date);
            return fieldText(v);
        }
        if (gridformat::isNumber(v)) return gridformat::formatFloat(v.toDouble(), c.displayFormat);
        return fieldText(v);
    }
    if (gridformat::isStoredDateTime(v)) return plainDateText(v);
    return fieldText(v);
}

QString ListGridModel::printText(int record, int column) const
{
    const QString shown = displayText(record, column);
    if (!shown.isEmpty() || column < 0 || column >= columns_.size() || !columns_[column].hasKeyList()) return shown;
    // A coded value missing from the key list prints as stored.
    const QVariant v = value(record, columnField(column));
    return v.isNull() || !v.isValid() ? QString() : fieldText(v);
}

QVariant ListGridModel::exportValue(int record, int column) const
{
    if (column < 0 || column >= columns_.size()) return {};
    const GridColumn& c = columns_[column];
    const QVariant v = value(record, columnField(column));
    if (v.isNull() || !v.isValid()) return {};
    if (c.hasKeyList()) {
        const QString text = displayText(record, column);
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
    if (isWorkSn(c.field)) return fieldText(v);
    const bool dateColumn = !dateFormats_[column].isNull();
    if (gridformat::isStoredDateTime(v) && (dateColumn || c.displayFormat.isEmpty())) {
        const QDateTime dt = sql::readDateTime(v);
        return sql::isUnsetDate(dt) ? QVariant() : QVariant(dt);
    }
    if (gridformat::isNumber(v)) return v;
    const QString text = fieldText(v);
    return text.isEmpty() ? QVariant() : QVariant(text);
}

QString ListGridModel::footerText(int column) const
{
    if (column < 0 || column >= columns_.size()) return {};
    const GridColumn& c = columns_[column];
    switch (c.footer) {
    case FooterKind::None: return {};
    case FooterKind::Text: return c.footerValue;
    case FooterKind::Count: return gridformat::formatFloat(recordCount(), c.footerValue);
    case FooterKind::Sum: {
        const auto cached = footerCache_.constFind(column);
        if (cached != footerCache_.constEnd()) return *cached;
        if (paged_) return fetchedSums_.value(column);
        const int f = columnField(column);
        double sum = 0;
        bool any = false;
        for (const QVariantList& row : rows_) {
            const QVariant& v = row.value(f);
            if (v.isNull() || !v.isValid()) continue;
            sum += v.toDouble();
            any = true;
        }
        const QString text = any ? gridformat::formatFloat(sum, c.footerValue) : QString();
        footerCache_.insert(column, text);
        return text;
    }
    }
    return {};
}

bool ListGridModel::hasFooter() const
{
    return std::any_of(columns_.begin(), columns_.end(),
                       [](const GridColumn& c) { return c.footer != FooterKind::None; });
}

namespace {

// The order of n values as a sort shows them: numbers by value, everything
// else in name order (Chinese by pinyin), empty values first (last when
// descending); equal values keep their order.
std::vector<int> orderOfValues(int n, const std::function<const QVariant&(int)>& valueAt, bool ascending)
{
    std::vector<int> kind(static_cast<std::size_t>(n));  // 0 empty, 1 number, 2 text
    std::vector<double> numbers(static_cast<std::size_t>(n));
    std::vector<int> textRank(static_cast<std::size_t>(n));
    // A name key per distinct text: names repeat down a list (clients, areas).
    QHash<QString, int> distinct;
    QStringList texts;
    for (int r = 0; r < n; ++r) {
        const QVariant& v = valueAt(r);
        if (v.isNull() || !v.isValid()) {
            kind[r] = 0;
        } else if (gridformat::isNumber(v)) {
            kind[r] = 1;
            numbers[r] = v.toDouble();
        } else {
            kind[r] = 2;
            const QString text = v.toString();
            auto found = distinct.constFind(text);
            if (found == distinct.constEnd()) {
                found = distinct.insert(text, int(texts.size()));
                texts << text;
            }
            textRank[r] = *found;
        }
    }
    if (!texts.isEmpty()) {
        std::vector<QCollatorSortKey> keys;
        keys.reserve(texts.size());
        for (const QString& text : texts) keys.push_back(nameorder::sortKey(text));
        std::vector<int> byName(texts.size());
        std::iota(byName.begin(), byName.end(), 0);
        std::stable_sort(byName.begin(), byName.end(), [&](int a, int b) { return keys[a].compare(keys[b]) < 0; });
        // Texts the name order holds equal share a rank.
        std::vector<int> rank(texts.size());
        for (std::size_t i = 0; i < byName.size(); ++i)
            rank[byName[i]] = i > 0 && keys[byName[i - 1]].compare(keys[byName[i]]) == 0 ? rank[byName[i - 1]] : int(i);
        for (int r = 0; r < n; ++r)
            if (kind[r] == 2) textRank[r] = rank[textRank[r]];
    }
    auto less = [&](int a, int b) {
        if (kind[a] != kind[b]) return kind[a] < kind[b];
        if (kind[a] == 1) return numbers[a] < numbers[b];
        if (kind[a] == 2) return textRank[a] < textRank[b];
        return false;
    };
    std::vector<int> order(static_cast<std::size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    if (ascending) std::stable_sort(order.begin(), order.end(), less);
    else std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return less(b, a); });
    return order;
}

}  // namespace

void ListGridModel::sortByColumn(int column, bool ascending)
{
    if (paged_ && sortInEngine(column, ascending)) return;
    if (paged_ && !readEveryRow()) return;
    const int f = columnField(column);
    std::vector<int> order(rows_.size());
    std::iota(order.begin(), order.end(), 0);
    if (column >= 0 && f >= 0)
        order = orderOfValues(int(rows_.size()), [&](int r) -> const QVariant& { return rows_[std::size_t(r)].at(f); }, ascending);
    reorder([&] {
        order_ = std::move(order);
        rebuildPositions();
        sortColumn_ = f >= 0 ? column : -1;
    });
}

// Rows change places: what points at a row (the current one, the selection)
// follows its record.
void ListGridModel::reorder(const std::function<void()>& change, const std::function<int(int)>& renumber)
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    std::vector<int> records;
    records.reserve(before.size());
    for (const QModelIndex& i : before) records.push_back(renumber ? renumber(recordAt(i.row())) : recordAt(i.row()));
    change();
    QModelIndexList after;
    for (int i = 0; i < before.size(); ++i) after << index(displayRowOf(records[i]), before[i].column());
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// A long list sorted by the engine, in the order a sort in memory gives: names
// by pinyin, numbers by value, empty values first (last descending), ties in
// the order of the list's query. One statement reads which record each row
// shows; the rows themselves are fetched in the new order as they are shown.
// False when the engine cannot order the column or the list has changed.
bool ListGridModel::sortInEngine(int column, bool ascending)
{
    const int f = columnField(column);
    const bool byColumn = column >= 0 && f >= 0;
    QString sorted;
    std::vector<int> order;
    const QString keyColumn = keyField_ >= 0 ? quotedField(fields_[keyField_]) : QString();
    if (!byColumn && numberedBySort())
        return sortByKeys(QStringLiteral("select hz_list.%1 from (%2) hz_list").arg(keyColumn, sql_), listPageSql_, -1);
    if (byColumn) {
        const QString field = quotedField(fields_[f]);
        const QString key = sql::sqlNameOrderKey(QStringLiteral("%1"), textFields_.value(f));
        if (key.isEmpty()) return false;
        const QString direction = ascending ? QStringLiteral(" nulls first") : QStringLiteral(" desc nulls last");
        // Ties in the query's own order: its order by terms when they name
        // columns of its rows, else the rows numbered as the query gives them.
        QString rows;
        const QList<std::pair<int, QString>> ties = ownOrder(&rows);
        const auto orderBy = [&](const QString& alias, const QString& value) {
            QString terms = QStringLiteral(" order by ") + key.arg(value) + direction;
            if (ties.isEmpty()) return terms + QStringLiteral(", hz_seq");
            for (const auto& [tie, suffix] : ties) terms += QStringLiteral(", %1.%2%3").arg(alias, quotedField(fields_[tie]), suffix);
            return terms;
        };
        sorted = QStringLiteral("select hz_list.*%1 from (%2) hz_list")
                     .arg(ties.isEmpty() ? QStringLiteral(", row_number() over () as hz_seq") : QString(), rows)
            + orderBy(QStringLiteral("hz_list"), QStringLiteral("hz_list.") + field);
        if (keyField_ >= 0) {
            // The keys alone in the new order: narrow, and no numbering of the rows when the ties are columns.
            const QString keys = ties.isEmpty()
                ? QStringLiteral("select hz_numbered.%1 from (select row_number() over () as hz_seq, hz_list.%1, "
                                 "hz_list.%2 as hz_value from (%3) hz_list) hz_numbered")
                          .arg(keyColumn, field, sql_)
                      + orderBy(QStringLiteral("hz_numbered"), QStringLiteral("hz_numbered.hz_value"))
                : QStringLiteral("select hz_list.%1 from (%2) hz_list").arg(keyColumn, rows)
                      + orderBy(QStringLiteral("hz_list"), QStringLiteral("hz_list.") + field);
            keyedRowsSql_ = rows;
            if (sortByKeys(keys, sorted + QStringLiteral(" limit ? offset ?"), column)) return true;
            // Records numbered by keys cannot be mapped by the list's own order.
            if (numberedBySort()) return false;
        }
        QStringList narrow{QStringLiteral("row_number() over () as hz_seq"), QStringLiteral("hz_list.%1 as hz_value").arg(field)};
        for (const auto& tie : ties) narrow << QStringLiteral("hz_list.") + quotedField(fields_[tie.first]);
        const QString records = QStringLiteral("select hz_seq from (select %1 from (%2) hz_list) hz_numbered")
                                    .arg(narrow.join(QLatin1Char(',')), sql_)
            + orderBy(QStringLiteral("hz_numbered"), QStringLiteral("hz_numbered.hz_value"));
        if (!readOrder(records, order)) return false;
    }
    reorder([&] {
        forgetBlocks();
        sortedByEngine_ = byColumn;
        pageSql_ = byColumn ? sorted + QStringLiteral(" limit ? offset ?") : listPageSql_;
        order_ = std::move(order);
        rebuildPositions();
        sortColumn_ = byColumn ? column : -1;
    });
    return true;
}

// The list numbered in the order of keysSql, which gives the key of every row
// (pageSql: the rows in that order, a limit and an offset bound after the
// query's values). The current row, the selection and changed values follow
// their keys. False when the keys are not whole numbers or the list has changed.
bool ListGridModel::sortByKeys(const QString& keysSql, const QString& pageSql, int column)
{
    std::vector<qint64> keys;
    if (readKeys(keysSql, binds_, count_, keys) != KeysRead::Whole) return false;
    // A few records are found by a look through the keys, many (changed values) through a table.
    QHash<qint64, int> rowOfKey;
    if (changed_.size() > 8) {
        rowOfKey.reserve(qsizetype(keys.size()));
        for (int r = int(keys.size()) - 1; r >= 0; --r) rowOfKey.insert(keys[std::size_t(r)], r);
    }
    auto renumber = [&](int record) {
        bool ok = false;
        const qint64 key = value(record, keyField_).toLongLong(&ok);
        if (!ok) return -1;
        if (!rowOfKey.isEmpty()) return rowOfKey.value(key, -1);
        const auto at = std::find(keys.cbegin(), keys.cend(), key);
        return at == keys.cend() ? -1 : int(at - keys.cbegin());
    };
    QHash<int, QHash<int, QVariant>> changed;
    for (auto r = changed_.cbegin(); r != changed_.cend(); ++r) {
        const int to = renumber(r.key());
        if (to >= 0) changed.insert(to, r.value());
    }
    const bool numbered = column >= 0;
    reorder(
        [&] {
            forgetBlocks();
            sortedByEngine_ = false;
            order_.clear();
            position_.clear();
            fetchByKeys_ = numbered;
            shownKeys_ = numbered ? std::move(keys) : std::vector<qint64>();
            pageSql_ = pageSql;
            changed_ = std::move(changed);
            footerCache_.clear();
            sortColumn_ = column;
        },
        renumber);
    return true;
}

// The keys statement gives (with binds), in its order: Whole when each is a
// whole number and there are expected of them, NotWhole at the first that is
// not, Failed when the statement fails or gives another number of rows.
ListGridModel::KeysRead ListGridModel::readKeys(const QString& statement, const QVariantList& binds, int expected,
                                                std::vector<qint64>& keys) const
{
    QSqlQuery q(DM().ADOLocal());
    q.setForwardOnly(true);
    if (!TDM::read(q, statement, binds)) return KeysRead::Failed;
    keys.reserve(std::size_t(expected));
    while (q.next()) {
        const QVariant v = q.value(0);
        bool ok = false;
        const qint64 key = v.toLongLong(&ok);
        if (v.isNull() || !ok) return KeysRead::NotWhole;
        keys.push_back(key);
    }
    return !q.lastError().isValid() && int(keys.size()) == expected ? KeysRead::Whole : KeysRead::Failed;
}

// The rows of a block by their keys, each put where its key is shown; false
// unless every key gives exactly one row.
bool ListGridModel::readBlockByKeys(int block, std::vector<QVariantList>& rows) const
{
    const int first = block * blockRows_;
    const int n = std::min(blockRows_, count_ - first);
    if (n <= 0 || first + n > int(shownKeys_.size())) return false;
    const auto from = shownKeys_.cbegin() + first;
    return readRowsOfKeys(std::vector<qint64>(from, from + n), keyedRowsSql_, rows);
}

// A block by its place in the list's own order: the keys of its rows through
// the key column alone, then the rows of those keys. Skipping to a block far
// down through the whole rows makes the engine work out every column of
// every row skipped (on a server, seconds at 100,000 rows); the key column
// alone comes from the key's index. False unless the block's keys are
// whole numbers, each one row's.
bool ListGridModel::readBlockByPlace(int block, std::vector<QVariantList>& rows) const
{
    const int first = block * blockRows_;
    const int n = std::min(blockRows_, count_ - first);
    if (n <= 0) return false;
    std::vector<qint64> keys;
    const KeysRead read = readKeys(
        QStringLiteral("select hz_list.%1 from (%2) hz_list limit ? offset ?").arg(quotedField(fields_[keyField_]), sql_),
        binds_ + QVariantList{n, first}, n, keys);
    if (read == KeysRead::NotWhole) placeByKeys_ = false;
    // Failed also for fewer rows than counted: others have deleted some since,
    // and the block is read by its place.
    if (read != KeysRead::Whole) return false;
    if (readRowsOfKeys(keys, rowsWithoutOrder(sql_), rows)) return true;
    placeByKeys_ = false;  // keys that are not one row each
    return false;
}

// The rows of keys from rowsSql (the list's rows, binds_ bound), in the
// keys' order; false unless each key is exactly one row's.
bool ListGridModel::readRowsOfKeys(const std::vector<qint64>& keys, const QString& rowsSql,
                                   std::vector<QVariantList>& rows) const
{
    const int n = int(keys.size());
    QHash<qint64, int> at;
    at.reserve(n);
    QVariantList binds = binds_;
    for (int i = 0; i < n; ++i) {
        at.insert(keys[std::size_t(i)], i);
        binds << keys[std::size_t(i)];
    }
    if (at.size() != n) return false;
    QStringList marks(n, QStringLiteral("?"));
    QSqlQuery q(DM().ADOLocal());
    q.setForwardOnly(true);
    if (!TDM::read(q, QStringLiteral("select hz_list.* from (%1) hz_list where hz_list.%2 in (%3)")
                          .arg(rowsSql, quotedField(fields_[keyField_]), marks.join(QLatin1Char(','))),
                   binds))
        return false;
    const int columns = int(fields_.size());
    rows.assign(std::size_t(n), {});
    int filled = 0;
    while (q.next()) {
        const int i = at.value(q.value(keyField_).toLongLong(), -1);
        if (i < 0 || !rows[std::size_t(i)].isEmpty()) return false;
        QVariantList& row = rows[std::size_t(i)];
        row.reserve(columns);
        for (int c = 0; c < columns; ++c) row << q.value(c);
        ++filled;
    }
    return !q.lastError().isValid() && filled == n;
}

// The rows read in the list's own order put in the order of keys; false
// unless each key is one row's.
bool ListGridModel::orderRowsByKeys(const std::vector<qint64>& keys)
{
    if (keyField_ < 0 || keys.size() != rows_.size()) return false;
    QHash<qint64, int> rowOfKey;
    rowOfKey.reserve(qsizetype(rows_.size()));
    for (int r = 0; r < int(rows_.size()); ++r) rowOfKey.insert(rows_[std::size_t(r)].value(keyField_).toLongLong(), r);
    if (rowOfKey.size() != qsizetype(rows_.size())) return false;
    std::vector<QVariantList> ordered;
    ordered.reserve(rows_.size());
    for (qint64 key : keys) {
        const int r = rowOfKey.value(key, -1);
        if (r < 0) return false;
        ordered.push_back(std::move(rows_[std::size_t(r)]));
    }
    rows_ = std::move(ordered);
    return true;
}

namespace {
// Where the terms of a query's last order by outside brackets and quotes
// start; -1 when it has none.
int orderTermsAt(const QString& sql)
{
    int depth = 0, at = -1;
    QChar quote;
    for (int i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            --depth;
        } else if (depth == 0 && (i == 0 || sql[i - 1].isSpace())
                   && QStringView(sql).mid(i, 8).compare(QLatin1String("order by"), Qt::CaseInsensitive) == 0) {
            at = i + 8;
        }
    }
    return at;
}

// Where a limit or an offset starts in the terms of an order by; -1 when none follows.
qsizetype limitAt(const QString& terms)
{
    static const QRegularExpression limit(QStringLiteral("\\s(limit|offset)\\s"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = limit.match(terms);
    return m.hasMatch() ? m.capturedStart() : -1;
}
}  // namespace

// The query's rows without their order when nothing but the order follows
// its last order by (the query as it is otherwise): what a count, a sum or an
// order of its own needs. An engine sorts a subquery's rows when it is told
// to, even for a count (every row of a long list, all its columns).
QString ListGridModel::rowsWithoutOrder(const QString& sql)
{
    const int at = orderTermsAt(sql);
    if (at < 0 || limitAt(sql.mid(at)) >= 0) return sql;
    return sql.left(at - 8);
}

// The terms of the query's last order by, each a field of its rows and what
// follows it (" desc"); none when a term is not a plain column or the query
// has no order of its own.
QList<std::pair<int, QString>> ListGridModel::ownOrder(QString* rows) const
{
    if (rows) *rows = sql_;
    const int orderAt = orderTermsAt(sql_);
    if (orderAt < 0) return {};
    QString terms = sql_.mid(orderAt);
    const qsizetype limited = limitAt(terms);
    if (limited >= 0) terms.truncate(limited);
    static const QRegularExpression term(
        QStringLiteral("^\\s*(?:\"?\\w+\"?\\.)?\"?(\\w+)\"?((?:\\s+(?:asc|desc))?(?:\\s+nulls\\s+(?:first|last))?)\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    QList<std::pair<int, QString>> out;
    for (const QString& part : terms.split(QLatin1Char(','))) {
        const QRegularExpressionMatch m = term.match(part);
        const int field = m.hasMatch() ? fieldIndex(m.captured(1)) : -1;
        if (field < 0) return {};
        out.push_back({field, m.captured(2)});
    }
    // Ordered again by these terms, the rows need not be ordered first.
    if (rows) *rows = rowsWithoutOrder(sql_);
    return out;
}

// The records of the list in the order statement gives them (numbered from 1);
// false unless it gives each record once.
bool ListGridModel::readOrder(const QString& statement, std::vector<int>& order) const
{
    std::vector<qint64> numbers;
    if (readKeys(statement, binds_, count_, numbers) != KeysRead::Whole) return false;
    order.reserve(numbers.size());
    std::vector<bool> seen(std::size_t(count_), false);
    for (const qint64 number : numbers) {
        const qint64 record = number - 1;
        if (record < 0 || record >= count_ || seen[std::size_t(record)]) return false;
        seen[std::size_t(record)] = true;
        order.push_back(int(record));
    }
    return true;
}

int ListGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : recordCount(); }

int ListGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(columns_.size()); }

QVariant ListGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid()) return {};
    const int record = recordAt(index.row());
    const int column = index.column();
    const GridColumn& c = columns_[column];
    switch (role) {
    case Qt::DisplayRole: {
        const QString text = displayText(record, column);
        if (c.blankRepeats && index.row() > 0 && text == displayText(recordAt(index.row() - 1), column))
            return QString();
        return text;
    }
    case Qt::TextAlignmentRole:
        return int(c.alignment | Qt::AlignVCenter);
    case Qt::CheckStateRole:
        if (!c.checkBox) return {};
        return value(record, columnField(column)).toInt() != 0 ? Qt::Checked : Qt::Unchecked;
    case Qt::BackgroundRole:
    case Qt::ForegroundRole: {
        if (!rowColors_) return {};
        QColor background, text;
        rowColors_(*this, record, background, text);
        const QColor& wanted = role == Qt::BackgroundRole ? background : text;
        return wanted.isValid() ? QVariant(wanted) : QVariant();
    }
    case Qt::UserRole:
        return value(record, columnField(column));
    default:
        return {};
    }
}

QVariant ListGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columns_.size()) return {};
    if (role == Qt::DisplayRole) return columns_[section].caption;
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
    return {};
}

Qt::ItemFlags ListGridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (columns_[index.column()].checkBox) f |= Qt::ItemIsUserCheckable;
    return f;
}

bool ListGridModel::setData(const QModelIndex& index, const QVariant& v, int role)
{
    if (!index.isValid() || role != Qt::CheckStateRole || !columns_[index.column()].checkBox) return false;
    const int record = recordAt(index.row());
    const int f = columnField(index.column());
    if (f < 0) return false;
    const bool checked = v.toInt() == Qt::Checked;
    if (paged_) changed_[record][f] = checked ? 1 : 0;
    else rows_[record][f] = checked ? 1 : 0;
    footerCache_.clear();
    emit dataChanged(index, index);
    emit checkToggled(record, index.column(), checked);
    return true;
}

// ---------------------------------------------------------------- header

GroupHeader::GroupHeader(QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent)
{
}

QString GroupHeader::caption(int logical) const
{
    return model() ? model()->headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString() : QString();
}

int GroupHeader::levels() const
{
    int levels = 1;
    for (int i = 0; i < count(); ++i) {
        if (!isSectionHidden(i)) levels = std::max<int>(levels, caption(i).count(QLatin1Char('|')) + 1);
    }
    return levels;
}

QSize GroupHeader::sizeHint() const
{
    QSize size = QHeaderView::sizeHint();
    size.setHeight((fontMetrics().height() + 8) * levels());
    return size;
}

int GroupHeader::titleWidth(int logical) const
{
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    opt.section = logical;
    opt.text = caption(logical).section(QLatin1Char('|'), -1);
    opt.sortIndicator = QStyleOptionHeader::SortDown;
    return style()->sizeFromContents(QStyle::CT_HeaderSection, &opt, QSize(), this).width();
}

void GroupHeader::paintSection(QPainter* painter, const QRect& rect, int section) const
{
    const int n = levels();
    if (n == 1) {
        if (rect.isValid()) {
            // The option the header view paints a section with.
            QStyleOptionHeaderV2 opt;
            initStyleOption(&opt);
            initStyleOptionForIndex(&opt, section);
            opt.rect = rect;
            if (drawKeptSection(*this, painter, opt)) return;
        }
        QHeaderView::paintSection(painter, rect, section);
        return;
    }
    const QStringList parts = caption(section).split(QLatin1Char('|'));
    const int rowHeight = rect.height() / n;
    // Whether a neighbour shares the upper parts 0..level with this column.
    auto shares = [&](int other, int level) {
        const QStringList o = caption(other).split(QLatin1Char('|'));
        if (o.size() - 1 <= level) return false;
        for (int k = 0; k <= level; ++k) {
            if (o[k] != parts[k]) return false;
        }
        return true;
    };
    auto neighbour = [&](int visual, int step) {
        for (int v = visual + step; v >= 0 && v < count(); v += step) {
            const int logical = logicalIndex(v);
            if (!isSectionHidden(logical)) return logical;
        }
        return -1;
    };

    painter->save();
    painter->setClipRect(rect);
    auto drawCell = [&](const QRect& cell, const QString& text, bool sortMark) {
        QStyleOptionHeader opt;
        initStyleOption(&opt);
        opt.rect = cell;
        opt.section = section;
        opt.text = text;
        opt.textAlignment = Qt::AlignCenter;
        opt.position = QStyleOptionHeader::Middle;
        opt.sortIndicator = QStyleOptionHeader::None;
        if (sortMark && isSortIndicatorShown() && sortIndicatorSection() == section)
            opt.sortIndicator = sortIndicatorOrder() == Qt::AscendingOrder ? QStyleOptionHeader::SortDown
                                                                            : QStyleOptionHeader::SortUp;
        if (!drawKeptSection(*this, painter, opt)) style()->drawControl(QStyle::CE_Header, &opt, painter, this);
    };
    for (int level = 0; level < parts.size() - 1; ++level) {
        int left = section, right = section;
        for (int l = neighbour(visualIndex(left), -1); l >= 0 && shares(l, level); l = neighbour(visualIndex(l), -1))
            left = l;
        for (int r = neighbour(visualIndex(right), 1); r >= 0 && shares(r, level); r = neighbour(visualIndex(r), 1))
            right = r;
        const int x0 = sectionViewportPosition(left);
        const int x1 = sectionViewportPosition(right) + sectionSize(right);
        drawCell(QRect(x0, rect.top() + level * rowHeight, x1 - x0, rowHeight), parts[level], false);
    }
    const int top = rect.top() + (parts.size() - 1) * rowHeight;
    drawCell(QRect(rect.left(), top, rect.width(), rect.bottom() + 1 - top), parts.last(), true);
    painter->restore();
}

// ---------------------------------------------------------------- footer

namespace {

class FooterBar : public QWidget {
public:
    FooterBar(QTableView* view, ListGridModel* model, QWidget* parent)
        : QWidget(parent), view_(view), model_(model)
    {
        setFixedHeight(fontMetrics().height() + 8);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().button());
        const QHeaderView* header = view_->horizontalHeader();
        const int left = view_->viewport()->geometry().left();
        const int right = view_->viewport()->geometry().right();
        p.setClipRect(QRect(left, 0, right - left + 1, height()));
        p.setPen(palette().mid().color());
        p.drawLine(0, 0, width(), 0);
        for (int v = 0; v < header->count(); ++v) {
            const int logical = header->logicalIndex(v);
            if (header->isSectionHidden(logical)) continue;
            const QRect cell(left + header->sectionViewportPosition(logical), 0, header->sectionSize(logical), height());
            if (cell.right() < left || cell.left() > right) continue;
            p.setPen(palette().mid().color());
            p.drawLine(cell.topRight(), cell.bottomRight());
            const QString text = model_->footerText(logical);
            if (text.isEmpty()) continue;
            p.setPen(palette().buttonText().color());
            const Qt::Alignment a = model_->columns()[logical].alignment;
            p.drawText(cell.adjusted(3, 0, -3, 0), int(a | Qt::AlignVCenter), text);
        }
    }

private:
    QTableView* view_;
    ListGridModel* model_;
};

}  // namespace

// ---------------------------------------------------------------- widget

ListGrid::ListGrid(QWidget* parent)
    : QWidget(parent),
      model_(new ListGridModel(this)),
      view_(new GridView(this))
{
    menu_ = new GridMenu(
        view_, [this](const QString& caption) { SendGridToExcel(caption, this); },
        [this](const QString& caption) { PrintGridPreview(caption, this); });
    view_->setModel(model_);
    keepScrollBars(view_);
    auto* header = new GroupHeader(view_);
    view_->setHorizontalHeader(header);
    header->setSectionsMovable(true);
    header->setSectionsClickable(true);
    header->setHighlightSections(false);
    header->setSortIndicatorShown(false);
    header->setDefaultAlignment(Qt::AlignCenter);
    view_->verticalHeader()->hide();
    view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view_->verticalHeader()->setDefaultSectionSize(22);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setWordWrap(false);
    view_->setItemDelegate(new CellTextDelegate(view_));
    view_->setAlternatingRowColors(false);
    view_->installEventFilter(this);

    footer_ = new FooterBar(view_, model_, this);
    footer_->hide();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(view_);
    layout->addWidget(footer_);


    connect(header, &QHeaderView::sectionClicked, this, [this](int logical) {
        if (sortable_) titleClick(logical);
    });
    // The footer itself, not this->footer_: the header still signals while the
    // grid's children are destroyed, after the grid's own members.
    auto repaintFooter = [footer = footer_] { footer->update(); };
    connect(header, &QHeaderView::sectionResized, footer_, repaintFooter);
    connect(header, &QHeaderView::sectionMoved, footer_, repaintFooter);
    connect(header, &QHeaderView::geometriesChanged, footer_, repaintFooter);
    connect(view_->horizontalScrollBar(), &QScrollBar::valueChanged, footer_, repaintFooter);
    connect(model_, &QAbstractItemModel::modelReset, footer_, repaintFooter);
    connect(model_, &QAbstractItemModel::dataChanged, footer_, repaintFooter);
    connect(model_, &QAbstractItemModel::rowsInserted, footer_, repaintFooter);
    connect(model_, &QAbstractItemModel::rowsRemoved, footer_, repaintFooter);
    connect(model_, &ListGridModel::checkToggled, this, &ListGrid::checkToggled);
    connect(view_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        emit recordActivated(model_->recordAt(index.row()));
    });
    connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { emit currentRecordChanged(model_->recordAt(current.row())); });
}

bool ListGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == view_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && currentRecord() >= 0) {
            emit recordActivated(currentRecord());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ListGrid::setColumns(const QList<GridColumn>& columns)
{
    model_->setColumns(columns);
    applyColumns();
}

void ListGrid::applyColumns()
{
    for (int i = 0; i < model_->columnCount(); ++i) {
        sizeColumn(i);
        view_->setColumnHidden(i, !model_->columns()[i].visible);
    }
    footer_->setVisible(model_->hasFooter());
    updateHeaderHeight();
}

void ListGrid::sizeColumn(int column)
{
    auto* header = static_cast<GroupHeader*>(view_->horizontalHeader());
    header->resizeSection(column, std::max(model_->columns()[column].width, header->titleWidth(column)));
}

void ListGrid::updateHeaderHeight()
{
    auto* header = static_cast<GroupHeader*>(view_->horizontalHeader());
    header->setFixedHeight(header->sizeHint().height());
    header->viewport()->update();
}

void ListGrid::setColumnVisible(int column, bool visible)
{
    if (column < 0 || column >= columnCount()) return;
    model_->column(column).visible = visible;
    view_->setColumnHidden(column, !visible);
    updateHeaderHeight();
    footer_->update();
}

void ListGrid::setColumnCaption(int column, const QString& caption)
{
    if (column < 0 || column >= columnCount()) return;
    model_->column(column).caption = caption;
    emit model_->headerDataChanged(Qt::Horizontal, column, column);
    sizeColumn(column);
    updateHeaderHeight();
}

void ListGrid::setColumnWidth(int column, int width)
{
    if (column < 0 || column >= columnCount()) return;
    model_->column(column).width = width;
    sizeColumn(column);
}

bool ListGrid::open(const QString& sql, const QVariantList& binds)
{
    sql_ = sql;
    binds_ = binds;
    lastError_.clear();
    view_->horizontalHeader()->setSortIndicatorShown(false);
    const bool ok = model_->open(sql, binds, &lastError_);
    if (ok && !nameOrder_.isEmpty()) model_->sortByColumn(columnShowing(columns(), nameOrder_), true);
    if (ok && recordCount() > 0) setCurrentRecord(model_->recordAt(0));
    return ok;
}

bool ListGrid::refresh(const QString& keyField)
{
    const QVariant key = value(keyField);
    const int row = currentRow();
    if (!open(sql_, binds_)) return false;
    if (key.isValid() && !key.isNull()) locate(keyField, key, row);
    return true;
}

void ListGrid::setRecords(const QStringList& fields, std::vector<QVariantList> rows)
{
    view_->horizontalHeader()->setSortIndicatorShown(false);
    model_->setRecords(fields, std::move(rows));
    if (recordCount() > 0) setCurrentRecord(0);
}

void ListGrid::close() { model_->close(); }

int ListGrid::currentRow() const { return view_->currentIndex().row(); }

int ListGrid::currentRecord() const
{
    const QModelIndex current = view_->currentIndex();
    return current.isValid() ? model_->recordAt(current.row()) : -1;
}

void ListGrid::setCurrentRecord(int record)
{
    const int row = model_->displayRowOf(record);
    if (row < 0) return;
    int column = 0;
    for (int logical : displayOrder()) {
        if (!view_->isColumnHidden(logical)) {
            column = logical;
            break;
        }
    }
    const QModelIndex index = model_->index(row, column);
    view_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view_->scrollTo(index);
}

bool ListGrid::locate(const QString& field, const QVariant& value, int nearRow)
{
    const int record = model_->findRecord(field, value, nearRow);
    if (record < 0) return false;
    setCurrentRecord(record);
    return true;
}

QVariant ListGrid::value(const QString& field) const { return model_->value(currentRecord(), field); }

int ListGrid::currentId(const QString& keyField) const
{
    return currentRecord() < 0 ? -1 : value(keyField).toInt();
}

QList<int> ListGrid::selectedRecords() const
{
    QList<int> rows;
    for (const QModelIndex& i : view_->selectionModel()->selectedRows()) rows << i.row();
    std::sort(rows.begin(), rows.end());
    QList<int> records;
    for (int r : rows) records << model_->recordAt(r);
    return records;
}

QList<int> ListGrid::checkedRecords(const QString& field) const
{
    QList<int> records;
    for (int row = 0; row < recordCount(); ++row) {
        const int record = model_->recordAt(row);
        if (value(record, field).toInt() != 0) records << record;
    }
    return records;
}

void ListGrid::setMultiSelect(bool multi)
{
    view_->setSelectionMode(multi ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

void ListGrid::setRowHeight(int pixels) { view_->verticalHeader()->setDefaultSectionSize(pixels); }

int ListGrid::rowHeight() const { return view_->verticalHeader()->defaultSectionSize(); }

void ListGrid::setRowColors(ListGridModel::RowColors colors) { model_->setRowColors(std::move(colors)); }

void ListGrid::setFitColumns(bool fit)
{
    view_->horizontalHeader()->setSectionResizeMode(fit ? QHeaderView::Stretch : QHeaderView::Interactive);
}

void ListGrid::titleClick(int column)
{
    if (column < 0 || column >= columnCount()) return;
    GSortAscending = !GSortAscending;
    model_->sortByColumn(column, GSortAscending);
    QHeaderView* header = view_->horizontalHeader();
    header->setSortIndicatorShown(true);
    header->setSortIndicator(column, GSortAscending ? Qt::AscendingOrder : Qt::DescendingOrder);
    if (view_->currentIndex().isValid()) view_->scrollTo(view_->currentIndex());
}

QList<int> ListGrid::displayOrder() const
{
    QList<int> order;
    const QHeaderView* header = view_->horizontalHeader();
    for (int v = 0; v < header->count(); ++v) order << header->logicalIndex(v);
    return order;
}

void ListGrid::setDisplayOrder(const QList<int>& order)
{
    QHeaderView* header = view_->horizontalHeader();
    for (int i = 0; i < order.size() && i < header->count(); ++i) header->moveSection(header->visualIndex(order[i]), i);
}

GridTable ListGridModel::table(const QList<int>& order) const
{
    GridTable t;
    t.rowCount = recordCount();
    for (int logical : order) {
        const GridColumn& c = columns_[logical];
        GridTableColumn tc;
        tc.caption = c.caption;
        tc.visible = c.visible;
        tc.width = c.width;
        tc.alignment = c.alignment;
        tc.format = c.displayFormat;
        t.columns << tc;
    }
    t.text = [this, order](int row, int column) { return printText(recordAt(row), order[column]); };
    t.value = [this, order](int row, int column) { return exportValue(recordAt(row), order[column]); };
    if (hasFooter()) {
        for (int logical : order) t.footer << footerText(logical);
    }
    return t;
}

GridTable ListGrid::table() const
{
    const QList<int> order = displayOrder();
    GridTable t = model_->table(order);
    t.title = title();
    t.rowHeight = rowHeight();
    const QHeaderView* header = view_->horizontalHeader();
    for (int i = 0; i < order.size(); ++i) {
        GridTableColumn& tc = t.columns[i];
        tc.visible = !view_->isColumnHidden(order[i]);
        if (tc.visible) tc.width = header->sectionSize(order[i]);
    }
    return t;
}
