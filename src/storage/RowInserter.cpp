#include "storage/RowInserter.h"

#include "storage/ConnectionTuning.h"
#include "storage/ServerLink.h"
#include "storage/Sql.h"
#include "storage/Transaction.h"

#include <QHash>
#include <QRegularExpression>
#include <QtEndian>
#include <QSqlDriver>
#include <QSqlError>
#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <climits>
#include <cstring>
#include <optional>
#include <sqlite3.h>
#include <utility>

namespace storage {

namespace {
// The rows of a refused batch written again under one savepoint.
constexpr qsizetype kRowsPerPart = 250;
// The gathered lines are sent when they reach this size: parts small enough
// that the server soon has work, large enough that sending them costs little.
constexpr qsizetype kSendBytes = 32 * 1024;
constexpr qsizetype kMostReserved = 4 * 1024 * 1024;

// A plain "INSERT INTO T (a, b) VALUES (?, ?)": its table and columns.
struct PlainInsert {
    QString table;
    QStringList columns;
};

std::optional<PlainInsert> plainInsert(const QString& insert)
{
    static const QRegularExpression plain(
        QStringLiteral(R"(^\s*INSERT\s+INTO\s+(\w+)\s*\(([\w\s,]+)\)\s*VALUES\s*\(([\s?,]+)\)\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = plain.match(insert);
    if (!m.hasMatch()) return std::nullopt;
    QStringList names = m.captured(2).split(QLatin1Char(','));
    const QStringList marks = m.captured(3).split(QLatin1Char(','));
    if (names.size() != marks.size()
        || !std::all_of(marks.begin(), marks.end(), [](const QString& s) { return s.trimmed() == QLatin1String("?"); }))
        return std::nullopt;
    for (QString& name : names) name = name.trimmed();
    return PlainInsert{m.captured(1), names};
}

// The COPY statement writing what insert writes, in text form.
QString textCopyStatement(const PlainInsert& insert)
{
    return QStringLiteral("COPY %1 (%2) FROM STDIN").arg(insert.table, insert.columns.join(QStringLiteral(", ")));
}

// Column types (the server's type numbers) that COPY's binary form carries here.
constexpr quint32 kInt8 = 20, kInt4 = 23, kText = 25, kFloat8 = 701, kVarchar = 1043;

// The type of each column of insert when every one of them is sent in COPY's
// binary form; empty otherwise (the rows then go in text form).
QList<quint32> binaryColumnTypes(const QSqlDatabase& db, const PlainInsert& insert)
{
    QSqlQuery q(db);
    // The names are folded as the insert's unquoted names are.
    if (!q.prepare(QStringLiteral("SELECT attname, atttypid FROM pg_attribute"
                                  " WHERE attrelid = to_regclass(?) AND attnum > 0 AND NOT attisdropped")))
        return {};
    sql::bindAll(q, {insert.table});
    if (!q.exec()) return {};
    QHash<QString, quint32> types;
    while (q.next()) types.insert(q.value(0).toString(), q.value(1).toUInt());
    QList<quint32> out;
    for (const QString& column : insert.columns) {
        const quint32 type = types.value(column.toLower());
        if (type != kInt8 && type != kInt4 && type != kText && type != kFloat8 && type != kVarchar) return {};
        out << type;
    }
    return out;
}

// What begins and ends a COPY in binary form: the signature, no flags and no
// header extension; a tuple of field count -1.
const QByteArray kBinaryHeader("PGCOPY\n\xff\r\n\0\0\0\0\0\0\0\0\0", 19);
const QByteArray kBinaryTrailer("\xff\xff", 2);

// Rows a file gathers for one statement: past a few dozen the statement's
// start and end no longer show, and its values stay within every engine's limit.
constexpr int kFileBatchRows = 20;

// The plain insert as "INSERT INTO T (…) VALUES (?, …), (?, …), …" of up to
// rows rows within limit values; empty when insert is no plain one or only
// one row fits.
QString sqlBatchValues(const QString& insert, int columns, int rows, int limit)
{
    const std::optional<PlainInsert> plain = plainInsert(insert);
    if (columns <= 0 || !plain || plain->columns.size() != columns) return {};
    rows = std::min(rows, limit / columns);
    if (rows < 2) return {};
    const QString row = QLatin1Char('(') + QStringLiteral("?,").repeated(columns - 1) + QStringLiteral("?)");
    QStringList all(rows, row);
    return insert.left(insert.lastIndexOf(QLatin1Char('('))) + all.join(QLatin1Char(','));
}

// A text in UTF-8, written straight from its UTF-16 in one pass into room
// made once (this runs for every text of every row of an import); a lone
// surrogate (no character) as U+FFFD, as sql::bindAll binds it. In COPY's
// text form (copyText) the characters that end a field or a line, and the
// escape character itself, are escaped.
// writeUtf8 writes at p, which has room for three bytes per UTF-16 unit, and
// returns where it ended.
template <bool copyText>
char* writeUtf8(char* p, QStringView text)
{
    const auto put3 = [&p](char32_t c) {
        *p++ = char(0xe0 | (c >> 12));
        *p++ = char(0x80 | ((c >> 6) & 0x3f));
        *p++ = char(0x80 | (c & 0x3f));
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80) {
            const char escaped = !copyText ? 0 : c == '\\' ? '\\' : c == '\t' ? 't' : c == '\n' ? 'n' : c == '\r' ? 'r' : 0;
            if (escaped) *p++ = '\\';
            *p++ = escaped ? escaped : char(c);
        } else if (c < 0x800) {
            *p++ = char(0xc0 | (c >> 6));
            *p++ = char(0x80 | (c & 0x3f));
        } else if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
            const char32_t u = QChar::surrogateToUcs4(c, text[++i].unicode());
            *p++ = char(0xf0 | (u >> 18));
            *p++ = char(0x80 | ((u >> 12) & 0x3f));
            *p++ = char(0x80 | ((u >> 6) & 0x3f));
            *p++ = char(0x80 | (u & 0x3f));
        } else {
            put3(QChar::isSurrogate(c) ? char32_t(QChar::ReplacementCharacter) : char32_t(c));
        }
    }
    return p;
}

template <bool copyText>
void appendUtf8(QByteArray& out, QStringView text)
{
    const qsizetype start = out.size();
    out.resize(start + 3 * text.size());  // at most three bytes per UTF-16 unit
    out.resize(writeUtf8<copyText>(out.data() + start, text) - out.constData());
}

// The room a number's text takes at most.
constexpr qsizetype kNumberRoom = 32;

// A number in its shortest form that reads back exactly, at p (with
// kNumberRoom); where it ended.
template <class Number>
char* writeNumber(char* p, Number n)
{
    return std::to_chars(p, p + kNumberRoom, n).ptr;
}

char* writeReal(char* p, double d)
{
    const auto put = [p](const char* text) { return std::copy(text, text + std::strlen(text), p); };
    if (std::isnan(d)) return put("NaN");
    if (std::isinf(d)) return put(d > 0 ? "Infinity" : "-Infinity");
    return writeNumber(p, d);
}

template <class Number>
void appendNumber(QByteArray& out, Number n)
{
    char digits[kNumberRoom];
    out.append(digits, writeNumber(digits, n) - digits);
}

// How a value is stored: NULL, a whole number, a real, bytes or (anything else) text.
enum class Stored { Null, Whole, Real, Bytes, Text };
Stored storedAs(const QVariant& v)
{
    if (v.isNull()) return Stored::Null;
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Char: return Stored::Whole;
    case QMetaType::Double:
    case QMetaType::Float: return Stored::Real;
    case QMetaType::QByteArray: return Stored::Bytes;
    default: return Stored::Text;
    }
}

// What tells one stored value from another without comparing texts: its
// type, whether it is NULL, and a number's bits or a text's data and length.
// Two values of the same key store the same: the same text (shared, as a row
// built from the one before shares what did not change), the same number to
// the bit, or both NULL. Any other type has no key and counts as changed.
// Read from the variant's own data: through QVariant's out-of-line accessors
// this check, made for every value of every row, cost more than the binding it
// spares. A binary row is written from its values' keys.
struct StoredKey {
    int packedType = 0;  // 0: no key
    bool null = false;
    quintptr bits = 0;
    qsizetype size = 0;
    Stored stored = Stored::Null;  // how a value with a key is stored
    bool operator==(const StoredKey&) const = default;
    // Whether a value of key other stores what a value of this one does.
    bool matches(const StoredKey& other) const { return packedType != 0 && *this == other; }
};
static_assert(sizeof(quintptr) == sizeof(double));

Q_ALWAYS_INLINE StoredKey storedKey(const QVariant& v)
{
    const QVariant::Private& d = v.data_ptr();
    StoredKey key{int(d.packedType), bool(d.is_null)};
    if (key.null) return key;
    const void* p = d.storage();
    switch (d.type().id()) {
    case QMetaType::QString: {
        const auto* s = static_cast<const QString*>(p);
        key.bits = quintptr(s->constData());
        key.size = s->size();
        key.stored = Stored::Text;
        break;
    }
    case QMetaType::Double:
        key.bits = std::bit_cast<quint64>(*static_cast<const double*>(p));
        key.stored = Stored::Real;
        break;
    case QMetaType::Int:
        key.bits = quintptr(*static_cast<const int*>(p));
        key.stored = Stored::Whole;
        break;
    case QMetaType::LongLong:
        key.bits = quintptr(*static_cast<const qlonglong*>(p));
        key.stored = Stored::Whole;
        break;
    default: key.packedType = 0;
    }
    return key;
}

bool sameStored(const QVariant& a, const QVariant& b) { return storedKey(a).matches(storedKey(b)); }

void appendReal(QByteArray& out, double d)
{
    char digits[kNumberRoom];
    out.append(digits, writeReal(digits, d) - digits);
}

// One value as COPY's text form reads it, as the driver would bind it. (The
// rows go in text form only when the binary form cannot carry them.)
void appendCopyValue(QByteArray& out, const QVariant& v)
{
    switch (storedAs(v)) {
    case Stored::Null: out += "\\N"; return;
    case Stored::Whole: appendNumber(out, v.toLongLong()); return;
    case Stored::Real: appendReal(out, v.toDouble()); return;
    case Stored::Bytes: out += "\\\\x" + v.toByteArray().toHex(); return;
    case Stored::Text: appendUtf8<true>(out, v.toString());
    }
}

// The room a value of key takes at most in COPY's binary form: its length
// and a number, or a number's text, or three bytes per UTF-16 unit of a text.
qsizetype binaryRoom(const StoredKey& key)
{
    return 4 + (key.stored == Stored::Text && !key.null ? 3 * key.size : kNumberRoom);
}

template <class Number>
char* writeBigEndian(char* p, Number n)
{
    qToBigEndian(n, p);
    return p + sizeof n;
}

// A field in binary form at p: its length, then what write puts after it
// (returning where it ended).
template <class Write>
char* writeField(char* p, Write write)
{
    char* end = write(p + 4);
    qToBigEndian(qint32(end - p - 4), p);
    return end;
}

// One value of key in COPY's binary form at p (with binaryRoom), for a
// column of the given type, as the text form stores it: a number in a text
// column as its text, a whole number in a real column as that number. False
// when the binary form cannot carry it as the text form would (a value
// without a key, a text or a fraction for a number column, a whole number
// past the column's range): the rows then go in text form, where the server
// converts or refuses the value as it does there.
bool writeBinaryValue(char*& p, const StoredKey& key, quint32 type)
{
    if (key.packedType == 0) return false;
    if (key.null) {
        p = writeBigEndian(p, qint32(-1));
        return true;
    }
    const bool textColumn = type == kText || type == kVarchar;
    switch (key.stored) {
    case Stored::Whole: {
        const qint64 n = qint64(key.bits);
        if (textColumn) p = writeField(p, [n](char* at) { return writeNumber(at, n); });
        else if (type == kInt8) p = writeField(p, [n](char* at) { return writeBigEndian(at, n); });
        else if (type == kFloat8) p = writeField(p, [n](char* at) { return writeBigEndian(at, std::bit_cast<quint64>(double(n))); });
        else if (n >= INT_MIN && n <= INT_MAX) p = writeField(p, [n](char* at) { return writeBigEndian(at, qint32(n)); });
        else return false;
        return true;
    }
    case Stored::Real: {
        const double d = std::bit_cast<double>(quint64(key.bits));
        if (textColumn) p = writeField(p, [d](char* at) { return writeReal(at, d); });
        else if (type == kFloat8) p = writeField(p, [&key](char* at) { return writeBigEndian(at, quint64(key.bits)); });
        else return false;
        return true;
    }
    case Stored::Text: {
        if (!textColumn) return false;
        const QStringView text(reinterpret_cast<const QChar*>(key.bits), key.size);
        p = writeField(p, [text](char* at) { return writeUtf8<false>(at, text); });
        return true;
    }
    default: return false;
    }
}

}  // namespace

RowInserter::RowInserter(QSqlDatabase db)
    : db_(db)
    , query_(db)
    , file_(database::fileHandle(db))
{
}

RowInserter::~RowInserter()
{
    // A batch left unended is abandoned: the server undoes its rows.
    copying_.reset();
    batchSavepoint_.reset();
    sqlite3_finalize(single_.statement);
    sqlite3_finalize(batch_.statement);
}

bool RowInserter::prepare(const QString& statement)
{
    copying_.reset();
    batchSavepoint_.reset();
    lines_.clear();
    rowEnds_.clear();
    sent_ = 0;
    copy_.clear();
    binaryTypes_.clear();
    if (!file_) {
        if (!query_.prepare(statement)) {
            error_ = query_.lastError().text();
            return false;
        }
        const std::optional<PlainInsert> plain = plainInsert(statement);
        if (plain && db_.driver() && db_.driver()->dbmsType() == QSqlDriver::PostgreSQL) {
            copy_ = textCopyStatement(*plain);
            columns_ = int(plain->columns.size());
            binaryTypes_ = binaryColumnTypes(db_, *plain);
        }
        return true;
    }
    for (FileStatement* s : {&single_, &batch_}) {
        sqlite3_finalize(s->statement);
        *s = FileStatement();
    }
    batchRows_ = 0;
    batched_ = 0;
    if (sqlite3_prepare16_v2(file_, statement.utf16(), int(statement.size() * sizeof(char16_t)), &single_.statement,
                             nullptr)
        != SQLITE_OK)
        return failed();
    columns_ = sqlite3_bind_parameter_count(single_.statement);
    const QString values = sqlBatchValues(statement, columns_, kFileBatchRows, sqlite3_limit(file_, SQLITE_LIMIT_VARIABLE_NUMBER, -1));
    // Without it (not a plain insert), every row is a statement of its own.
    if (!values.isEmpty()
        && sqlite3_prepare16_v2(file_, values.utf16(), int(values.size() * sizeof(char16_t)), &batch_.statement, nullptr)
               == SQLITE_OK)
        batchRows_ = sqlite3_bind_parameter_count(batch_.statement) / columns_;
    return true;
}

bool RowInserter::run(const QVariantList& values)
{
    if (!file_ && copy_.isEmpty()) {
        if (!runOne(values)) return false;
        ++written_;
        return true;
    }
    if (values.size() != columns_) {
        error_ = QStringLiteral("%1 values for %2 columns").arg(values.size()).arg(columns_);
        return false;
    }
    if (!file_) {
        if (!copyRow(values)) return false;
        if (!copying_ && !startBatch()) return false;
        // A part that fails to go out fails the batch, which is then written again.
        if (lines_.size() - sent_ >= kSendBytes && copying_->send(lines_.constData() + sent_, lines_.size() - sent_))
            sent_ = lines_.size();
        const qsizetype rows = qsizetype(rowEnds_.size());
        const bool full = rows >= kServerBatchRows || (rows % 100 == 0 && batchClock_.elapsed() >= kServerBatchMs);
        return !full || endBatch();
    }
    if (!single_.statement) return failed();
    if (batchRows_ == 0) {
        if (!runOne(values)) return false;
        ++written_;
        return true;
    }
    // Bound into its place in the batch, where it stays as given in case the
    // batch is refused.
    if (!bindRow(batch_, batched_ * columns_, values)) return failed();
    return ++batched_ < batchRows_ || sendFileBatch();
}

// The row in COPY's binary form added to the batch's lines, written in place
// into room made for it at once; false, and nothing added, when that form
// cannot carry one of its values.
bool RowInserter::addBinaryRow(const QVariantList& values)
{
    // The keys are worked out again for writing: cheaper than keeping them.
    qsizetype room = 2;  // the field count
    for (const QVariant& v : values) room += binaryRoom(storedKey(v));
    const qsizetype at = lines_.size();
    lines_.resize(at + room);
    char* p = writeBigEndian(lines_.data() + at, qint16(columns_));
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (!writeBinaryValue(p, storedKey(values[i]), binaryTypes_[i])) {
            lines_.resize(at);
            return false;
        }
    }
    lines_.resize(p - lines_.constData());
    return true;
}

// The row added to the batch's lines: in binary form while every value goes
// in it, in text form from the first that does not.
bool RowInserter::copyRow(const QVariantList& values)
{
    if (!binaryTypes_.isEmpty()) {
        if (addBinaryRow(values)) {
            rowEnds_.push_back(lines_.size());
            return true;
        }
        // The rows before go as they are, this one and all after in text form.
        if (!rowEnds_.empty() && !endBatch()) return false;
        binaryTypes_.clear();
    }
    // Each field ends in what follows it in the line.
    for (qsizetype i = 0; i < values.size(); ++i) {
        appendCopyValue(lines_, values[i]);
        lines_ += i + 1 < values.size() ? '\t' : '\n';
    }
    rowEnds_.push_back(lines_.size());
    return true;
}

bool RowInserter::finish()
{
    if (file_) return writeOneByOne(batchedRows());  // fewer than a batch
    return rowEnds_.empty() || endBatch();
}

QList<QVariantList> RowInserter::batchedRows()
{
    QList<QVariantList> rows;
    const int count = std::exchange(batched_, 0);
    for (int r = 0; r < count; ++r) rows << batch_.bound.mid(qsizetype(r) * columns_, columns_);
    return rows;
}

bool RowInserter::runOne(const QVariantList& values)
{
    if (file_) return bindRow(single_, 0, values) && step(single_);
    sql::bindAll(query_, values);
    if (query_.exec()) return true;
    error_ = query_.lastError().text();
    return false;
}

bool RowInserter::writeOneByOne(const QList<QVariantList>& rows)
{
    for (const QVariantList& row : rows) {
        if (!runOne(row)) return false;
        ++written_;
    }
    return true;
}

// The COPY statement and the framing of the batch's rows, in the form they go in.
QString RowInserter::copyStatement() const
{
    return binaryTypes_.isEmpty() ? copy_ : copy_ + QStringLiteral(" (FORMAT binary)");
}

QByteArray RowInserter::framed(const QByteArray& rows) const
{
    return binaryTypes_.isEmpty() ? rows : kBinaryHeader + rows + kBinaryTrailer;
}

bool RowInserter::startBatch()
{
    // Room for the batch judged from its first row, made once (and kept from
    // batch to batch); a long first row (a long note) is no measure of the rest.
    lines_.reserve(std::min<qsizetype>(lines_.size() * kServerBatchRows * 5 / 4, kMostReserved));
    rowEnds_.reserve(kServerBatchRows);
    batchClock_.start();
    batchSavepoint_ = std::make_unique<Transaction>(db_);
    if (batchSavepoint_->active()) copying_ = std::make_unique<database::CopyIn>(db_, copyStatement());
    if (copying_ && copying_->active() && (binaryTypes_.isEmpty() || copying_->send(kBinaryHeader.constData(), kBinaryHeader.size())))
        return true;
    error_ = copying_ ? copying_->error() : batchSavepoint_->error();
    copying_.reset();
    batchSavepoint_.reset();
    lines_.clear();
    rowEnds_.clear();
    return false;
}

bool RowInserter::endBatch()
{
    const bool written = copying_->send(lines_.constData() + sent_, lines_.size() - sent_)
                         && (binaryTypes_.isEmpty() || copying_->send(kBinaryTrailer.constData(), kBinaryTrailer.size()))
                         && copying_->end() && batchSavepoint_->commit();
    copying_.reset();
    batchSavepoint_.reset();  // rolled back unless committed
    sent_ = 0;
    if (written) {
        written_ += qint64(rowEnds_.size());
        lines_.resize(0);  // its room kept for the next batch
        rowEnds_.clear();
        return true;
    }
    const QByteArray lines = std::exchange(lines_, {});
    const std::vector<qsizetype> ends = std::exchange(rowEnds_, {});
    return writeAgain(lines, ends, 0, ends.size(), kRowsPerPart);
}

// Rows first to last of a refused batch (lines, each ending where ends says)
// written again, rowsPerPart at a time under a savepoint each and a refused
// part a row at a time, so that the refused row stops them with its own reason.
bool RowInserter::writeAgain(const QByteArray& lines, const std::vector<qsizetype>& ends, size_t first, size_t last,
                             size_t rowsPerPart)
{
    for (size_t from = first; from < last; from += rowsPerPart) {
        const size_t to = std::min(last, from + rowsPerPart);
        const qsizetype start = from > 0 ? ends[from - 1] : 0;
        if (copyUnderSavepoint(lines.sliced(start, ends[to - 1] - start))) written_ += qint64(to - from);
        else if (to - from == 1 || !writeAgain(lines, ends, from, to, 1)) return false;
    }
    return true;
}

bool RowInserter::copyUnderSavepoint(const QByteArray& rows)
{
    Transaction batch(db_);
    if (!batch.active()) {
        error_ = batch.error();
        return false;
    }
    QString refused;
    if (database::copyIn(db_, copyStatement(), framed(rows), &refused) && batch.commit()) return true;
    error_ = refused.isEmpty() ? batch.error() : refused;
    return false;  // the savepoint is rolled back as it goes
}

bool RowInserter::sendFileBatch()
{
    if (step(batch_)) {
        written_ += std::exchange(batched_, 0);
        return true;
    }
    // A statement the engine refuses undoes its own rows and leaves the
    // transaction open; one that ends the transaction (a full disk) fails here.
    if (sqlite3_get_autocommit(file_)) return false;
    return writeOneByOne(batchedRows());
}

bool RowInserter::step(FileStatement& s)
{
    const int rc = sqlite3_step(s.statement);
    sqlite3_reset(s.statement);
    return rc == SQLITE_DONE || failed();
}

bool RowInserter::bindRow(FileStatement& to, int first, const QVariantList& values)
{
    const qsizetype needed = first + values.size();
    if (to.bound.size() < needed) {
        to.bound.resize(needed);
        to.texts.resize(needed);
    }
    for (int i = 0; i < values.size(); ++i) {
        const QVariant& v = values[i];
        const int at = first + i;
        if (sameStored(to.bound[at], v)) continue;
        to.bound[at] = v;
        int rc = SQLITE_OK;
        switch (storedAs(v)) {
        case Stored::Null: rc = sqlite3_bind_null(to.statement, at + 1); break;
        case Stored::Whole: rc = sqlite3_bind_int64(to.statement, at + 1, v.toLongLong()); break;
        case Stored::Real: rc = sqlite3_bind_double(to.statement, at + 1, v.toDouble()); break;
        case Stored::Bytes: {
            const QByteArray bytes = v.toByteArray();
            rc = sqlite3_bind_blob(to.statement, at + 1, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        case Stored::Text:
            // Kept here for as long as it is bound, so the engine need not copy
            // it; the file keeps UTF-8, which spares the engine converting it.
            to.texts[at].resize(0);
            appendUtf8<false>(to.texts[at], v.toString());
            rc = sqlite3_bind_text(to.statement, at + 1, to.texts[at].constData(), int(to.texts[at].size()), SQLITE_STATIC);
        }
        if (rc != SQLITE_OK) {
            to.bound[at] = QVariant();
            return false;
        }
    }
    return true;
}

bool RowInserter::failed()
{
    error_ = file_ ? QString::fromUtf8(sqlite3_errmsg(file_)) : QStringLiteral("not prepared");
    return false;
}

}  // namespace storage
