#include "storage/RowInserter.h"

#include "core/Pub.h"
#include "storage/Sql.h"

#include <QSqlDriver>
#include <QSqlError>
#include <sqlite3.h>

namespace storage {

namespace {
// The file's connection under the driver, when db is one.
sqlite3* fileHandle(const QSqlDatabase& db)
{
    if (!db.driver() || db.driver()->dbmsType() != QSqlDriver::SQLite) return nullptr;
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0) return nullptr;
    return *static_cast<sqlite3* const*>(v.constData());
}
}  // namespace

RowInserter::RowInserter(QSqlDatabase db)
    : db_(db)
    , query_(db)
    , file_(fileHandle(db))
{
}

RowInserter::~RowInserter() { sqlite3_finalize(statement_); }

bool RowInserter::prepare(const QString& statement)
{
    if (!file_) {
        if (query_.prepare(statement)) return true;
        error_ = query_.lastError().text();
        return false;
    }
    sqlite3_finalize(statement_);
    statement_ = nullptr;
    if (sqlite3_prepare16_v2(file_, statement.utf16(), int(statement.size() * sizeof(char16_t)), &statement_, nullptr)
        == SQLITE_OK)
        return true;
    return failed();
}

bool RowInserter::run(const QVariantList& values)
{
    if (!file_) {
        sql::bindAll(query_, values);
        if (!query_.exec()) {
            error_ = query_.lastError().text();
            return false;
        }
        ++written_;
        return true;
    }
    if (!statement_) return failed();
    if (values.size() != sqlite3_bind_parameter_count(statement_)) {
        error_ = QStringLiteral("%1 values for %2 parameters").arg(values.size()).arg(sqlite3_bind_parameter_count(statement_));
        return false;
    }
    for (int i = 0; i < values.size(); ++i)
        if (!bind(i + 1, values[i])) return failed();
    const int rc = sqlite3_step(statement_);
    sqlite3_reset(statement_);
    if (rc != SQLITE_DONE) return failed();
    ++written_;
    return true;
}

bool RowInserter::finish() { return true; }

bool RowInserter::bind(int index, const QVariant& v)
{
    int rc = SQLITE_OK;
    if (v.isNull()) {
        rc = sqlite3_bind_null(statement_, index);
    } else {
        switch (v.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::Char:
            rc = sqlite3_bind_int64(statement_, index, v.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(statement_, index, v.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray bytes = v.toByteArray();
            rc = sqlite3_bind_blob(statement_, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QString text = ReplaceLoneSurrogates(v.toString());
            rc = sqlite3_bind_text16(statement_, index, text.utf16(), int(text.size() * sizeof(char16_t)), SQLITE_TRANSIENT);
        }
        }
    }
    return rc == SQLITE_OK;
}

bool RowInserter::failed()
{
    error_ = file_ ? QString::fromUtf8(sqlite3_errmsg(file_)) : QStringLiteral("not prepared");
    return false;
}

}  // namespace storage
