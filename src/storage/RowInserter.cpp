#include "storage/RowInserter.h"

#include "core/Pub.h"
#include "storage/ConnectionTuning.h"
#include "storage/ServerLink.h"
#include "storage/Sql.h"
#include "storage/Transaction.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <sqlite3.h>
#include <utility>

namespace storage {

namespace {
// Rows sent in one COPY: large enough that a batch costs the server little
// beyond its rows, small enough that a refused batch is soon written again row by row.
constexpr qsizetype kBatchRows = 1000;

// The COPY statement writing what insert writes, when insert is a plain
// "INSERT INTO T (a, b) VALUES (?, ?)"; empty otherwise.
QString copyStatement(const QString& insert, int& columns)
{
    static const QRegularExpression plain(
        QStringLiteral(R"(^\s*INSERT\s+INTO\s+(\w+)\s*\(([\w\s,]+)\)\s*VALUES\s*\(([\s?,]+)\)\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = plain.match(insert);
    if (!m.hasMatch()) return {};
    const QStringList names = m.captured(2).split(QLatin1Char(','));
    const QStringList marks = m.captured(3).split(QLatin1Char(','));
    if (names.size() != marks.size()
        || !std::all_of(marks.begin(), marks.end(), [](const QString& s) { return s.trimmed() == QLatin1String("?"); }))
        return {};
    columns = int(names.size());
    return QStringLiteral("COPY %1 (%2) FROM STDIN").arg(m.captured(1), m.captured(2));
}

// A text field of COPY's text form: the characters that end a field or a line,
// and the escape character itself, escaped.
void appendCopyText(QByteArray& out, const QByteArray& utf8)
{
    for (const char c : utf8) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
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

// Whether b stores what a does, told without comparing texts: the same text
// (shared, as a row built from the one before shares what did not change),
// the same number to the bit, or both NULL. Anything else counts as changed.
bool sameStored(const QVariant& a, const QVariant& b)
{
    const int type = a.typeId();
    if (type != b.typeId() || !a.isValid()) return false;
    const bool null = a.isNull();
    if (null != b.isNull()) return false;
    if (null) return true;
    switch (type) {
    case QMetaType::QString: {
        const auto* x = static_cast<const QString*>(a.constData());
        const auto* y = static_cast<const QString*>(b.constData());
        return x->size() == y->size() && x->constData() == y->constData();
    }
    case QMetaType::Double: return std::memcmp(a.constData(), b.constData(), sizeof(double)) == 0;
    case QMetaType::Int: return *static_cast<const int*>(a.constData()) == *static_cast<const int*>(b.constData());
    case QMetaType::LongLong:
        return *static_cast<const qlonglong*>(a.constData()) == *static_cast<const qlonglong*>(b.constData());
    default: return false;
    }
}

// One value as COPY's text form reads it, as the driver would bind it.
void appendCopyValue(QByteArray& out, const QVariant& v)
{
    switch (storedAs(v)) {
    case Stored::Null: out += "\\N"; return;
    case Stored::Whole: out += QByteArray::number(v.toLongLong()); return;
    case Stored::Real: {
        const double d = v.toDouble();
        if (std::isnan(d)) out += "NaN";
        else if (std::isinf(d)) out += d > 0 ? "Infinity" : "-Infinity";
        else out += QByteArray::number(d, 'g', QLocale::FloatingPointShortest);
        return;
    }
    case Stored::Bytes: out += "\\\\x" + v.toByteArray().toHex(); return;
    case Stored::Text: appendCopyText(out, ReplaceLoneSurrogates(v.toString()).toUtf8());
    }
}

}  // namespace

RowInserter::RowInserter(QSqlDatabase db)
    : db_(db)
    , query_(db)
    , file_(database::fileHandle(db))
{
}

RowInserter::~RowInserter() { sqlite3_finalize(statement_); }

bool RowInserter::prepare(const QString& statement)
{
    if (!file_) {
        if (!query_.prepare(statement)) {
            error_ = query_.lastError().text();
            return false;
        }
        if (db_.driver() && db_.driver()->dbmsType() == QSqlDriver::PostgreSQL) copy_ = copyStatement(statement, columns_);
        return true;
    }
    sqlite3_finalize(statement_);
    statement_ = nullptr;
    bound_.clear();
    texts_.clear();
    if (sqlite3_prepare16_v2(file_, statement.utf16(), int(statement.size() * sizeof(char16_t)), &statement_, nullptr)
        == SQLITE_OK)
        return true;
    return failed();
}

bool RowInserter::run(const QVariantList& values)
{
    if (!file_ && copy_.isEmpty()) {
        if (!runOne(values)) return false;
        ++written_;
        return true;
    }
    if (!file_) {
        if (values.size() != columns_) {
            error_ = QStringLiteral("%1 values for %2 columns").arg(values.size()).arg(columns_);
            return false;
        }
        for (qsizetype i = 0; i < values.size(); ++i) {
            if (i > 0) lines_ += '\t';
            appendCopyValue(lines_, values[i]);
        }
        lines_ += '\n';
        pending_ << values;
        return pending_.size() < kBatchRows || sendBatch();
    }
    if (!statement_) return failed();
    if (values.size() != sqlite3_bind_parameter_count(statement_)) {
        error_ = QStringLiteral("%1 values for %2 parameters").arg(values.size()).arg(sqlite3_bind_parameter_count(statement_));
        return false;
    }
    // A binding stays from row to row: only what changed is bound again.
    bound_.resize(values.size());
    texts_.resize(values.size());
    for (int i = 0; i < values.size(); ++i) {
        if (sameStored(bound_[i], values[i])) continue;
        bound_[i] = values[i];
        if (!bind(i, values[i])) {
            bound_[i] = QVariant();
            return failed();
        }
    }
    const int rc = sqlite3_step(statement_);
    sqlite3_reset(statement_);
    if (rc != SQLITE_DONE) return failed();
    ++written_;
    return true;
}

bool RowInserter::finish() { return pending_.isEmpty() || sendBatch(); }

bool RowInserter::runOne(const QVariantList& values)
{
    sql::bindAll(query_, values);
    if (query_.exec()) return true;
    error_ = query_.lastError().text();
    return false;
}

bool RowInserter::sendBatch()
{
    const QList<QVariantList> rows = std::exchange(pending_, {});
    const QByteArray lines = std::exchange(lines_, {});
    Transaction batch(db_);
    if (!batch.active()) {
        error_ = batch.error();
        return false;
    }
    QString refused;
    if (database::copyIn(db_, copy_, lines, &refused) && batch.commit()) {
        written_ += rows.size();
        return true;
    }
    // Undone: one by one, the refused row stops it with its own reason.
    batch.rollback();
    for (const QVariantList& row : rows) {
        if (!runOne(row)) return false;
        ++written_;
    }
    return true;
}

bool RowInserter::bind(int i, const QVariant& v)
{
    const int index = i + 1;
    int rc = SQLITE_OK;
    switch (storedAs(v)) {
    case Stored::Null: rc = sqlite3_bind_null(statement_, index); break;
    case Stored::Whole: rc = sqlite3_bind_int64(statement_, index, v.toLongLong()); break;
    case Stored::Real: rc = sqlite3_bind_double(statement_, index, v.toDouble()); break;
    case Stored::Bytes: {
        const QByteArray bytes = v.toByteArray();
        rc = sqlite3_bind_blob(statement_, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        break;
    }
    case Stored::Text:
        // Kept here for as long as it is bound, so the engine need not copy it.
        texts_[i] = ReplaceLoneSurrogates(v.toString());
        rc = sqlite3_bind_text16(statement_, index, texts_[i].utf16(), int(texts_[i].size() * sizeof(char16_t)),
                                 SQLITE_STATIC);
    }
    return rc == SQLITE_OK;
}

bool RowInserter::failed()
{
    error_ = file_ ? QString::fromUtf8(sqlite3_errmsg(file_)) : QStringLiteral("not prepared");
    return false;
}

}  // namespace storage
