#include "storage/Schema.h"

#include <optional>

namespace schema {

namespace {

// What a step does besides adding the tables, columns, indexes and views
// whose descriptions name it, per engine. An engine without a text for a step
// cannot be upgraded across it.
struct Step {
    int version;
    const char* sqlite;    // nullptr: nothing beyond the descriptions
    const char* postgres;  // nullptr: nothing beyond the descriptions
    bool fileOnly = false;  // only SQLite files were ever at the version before
    const char* fill = nullptr;  // both engines: run after the step's new columns, before its indexes
};

// 1: the first release. 2: a production fee is kept as entered (MakeCust was
// INTEGER). SQLite cannot change a column's type: the table is rebuilt with
// its rows and its key sequence, so a deleted line's ID is never handed out
// again. 3: indexes for the receipt and lease-payment series. 4: files are
// marked as ours (the version is written with the application id). 5: indexes
// the position lists read instead of tables. 6: the first release's two
// indexes on contract lines go (step 5's begin with the same columns, and every
// booking saved paid for keeping all four); the rows of one contract or
// position are found by index when it is saved or deleted. 7: every contract
// line carries its contract's period (a line whose contract is gone gets none),
// indexed by position and end; step 5's latest-line index gives way to one
// that also holds the period. 8: a position's permit (number, issuing office,
// expiry) and the days its reminder looks ahead. 9: the positions and
// instalments of one lease, and the leases of one position, found by index.
// 10: the collection list, the receipt list and the payment reminder read
// indexes alone for the amounts received or paid, the latest receipt, the next
// open instalment and a contract's client; each replaces the narrower index it
// begins with. Receipts are found by the time they were taken. 11: the
// latest-line index also holds the line's gift mark, so that the status board
// reads a position's latest line from the index alone on the server too.
const char* const kStep2Sqlite = R"SQL(
DROP VIEW V_GGPDate;
CREATE TABLE TContractDetail_new (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    MainID INTEGER,
    GGPID INTEGER NOT NULL,
    GGPCode TEXT,
    GGPName TEXT,
    GGPType TEXT,
    GGPStyle TEXT,
    AreaClass TEXT,
    Unit INTEGER,
    SouPrice REAL,
    PriceZK REAL,
    Price REAL,
    Qty REAL,
    PubCust REAL,
    MakeCust REAL,
    Total REAL,
    IsZS INTEGER DEFAULT 0,
    Desp TEXT,
    FTYYE REAL
) STRICT;
INSERT INTO TContractDetail_new (ID, MainID, GGPID, GGPCode, GGPName, GGPType, GGPStyle, AreaClass, Unit, SouPrice,
    PriceZK, Price, Qty, PubCust, MakeCust, Total, IsZS, Desp, FTYYE)
    SELECT ID, MainID, GGPID, GGPCode, GGPName, GGPType, GGPStyle, AreaClass, Unit, SouPrice,
    PriceZK, Price, Qty, PubCust, MakeCust, Total, IsZS, Desp, FTYYE FROM TContractDetail;
DELETE FROM sqlite_sequence WHERE name='TContractDetail_new';
INSERT INTO sqlite_sequence (name, seq) SELECT 'TContractDetail_new', seq FROM sqlite_sequence WHERE name='TContractDetail';
DROP TABLE TContractDetail;
ALTER TABLE TContractDetail_new RENAME TO TContractDetail;
CREATE INDEX IX_TContractDetail_GGPID ON TContractDetail (GGPID, ID);
CREATE INDEX IX_TContractDetail_MainID ON TContractDetail (MainID);
CREATE VIEW V_GGPDate AS
    SELECT TContractDetail.ID AS ID, TContractDetail.MainID AS MainID, TContractDetail.GGPID AS GGPID,
           TContract.PubStart AS PubStart, TContract.PubEnd AS PubEnd
    FROM TContractDetail INNER JOIN TContract ON TContractDetail.MainID = TContract.ID;
)SQL";

const char* const kStep6 = R"SQL(
DROP INDEX IF EXISTS IX_TContractDetail_GGPID;
DROP INDEX IF EXISTS IX_TContractDetail_MainID;
)SQL";

const char* const kStep7 = R"SQL(
DROP INDEX IF EXISTS IX_TContractDetail_Latest;
)SQL";

const char* const kStep7Fill = R"SQL(
UPDATE TContractDetail SET
    PubStart = (SELECT TContract.PubStart FROM TContract WHERE TContract.ID = TContractDetail.MainID),
    PubEnd = (SELECT TContract.PubEnd FROM TContract WHERE TContract.ID = TContractDetail.MainID);
)SQL";

const char* const kStep10 = R"SQL(
DROP INDEX IF EXISTS IX_TContract_BillID;
DROP INDEX IF EXISTS IX_TContractHK_Bill;
DROP INDEX IF EXISTS IX_TContractDetailSK_Bill;
DROP INDEX IF EXISTS IX_TLoanFK_Bill;
DROP INDEX IF EXISTS IX_TLoanDetailZF_Bill;
)SQL";

const char* const kStep11 = R"SQL(
DROP INDEX IF EXISTS IX_TContractDetail_LatestPeriod;
)SQL";

const QList<Step>& steps()
{
    static const QList<Step> all = {
        {1, nullptr, nullptr, true},
        {2, kStep2Sqlite, nullptr, true},
        {3, nullptr, nullptr, true},
        {4, nullptr, nullptr},
        {5, nullptr, nullptr},
        {6, kStep6, kStep6},
        {7, kStep7, kStep7, false, kStep7Fill},
        {8, nullptr, nullptr},
        {9, nullptr, nullptr},
        {10, kStep10, kStep10},
        {11, kStep11, kStep11},
        {12, nullptr, nullptr},
    };
    return all;
}

// The statements a step derives from the descriptions: tables and columns
// first, then (after the step's fill) indexes and views.
QStringList describedColumns(const storage::Engine& engine, int version)
{
    QStringList out;
    for (const Table& t : tables()) {
        if (t.since == version) {
            out << engine.createTable(t);
            continue;
        }
        if (t.since > version) continue;
        for (const Column& c : t.columns)
            if (c.since == version)
                out << QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(t.name, engine.columnDefinition(c));
    }
    return out;
}

QStringList describedIndexesAndViews(const storage::Engine& engine, int version)
{
    QStringList out;
    for (const Index& i : indexes())
        if (i.since == version) out << engine.createIndex(i);
    for (const View& v : views())
        if (v.since == version) out << engine.createView(v);
    return out;
}

}  // namespace

int latestVersion() { return steps().last().version; }

int firstServerVersion()
{
    for (const Step& s : steps())
        if (!s.fileOnly) return s.version;
    return latestVersion();
}

QStringList createStatements(const storage::Engine& engine)
{
    QStringList out;
    for (const Table& t : tables()) out << engine.createTable(t);
    for (const Index& i : indexes()) out << engine.createIndex(i);
    for (const View& v : views()) out << engine.createView(v);
    return out;
}

std::optional<QStringList> upgradeStatements(const storage::Engine& engine, int from, QString* error)
{
    QStringList out;
    const bool isFile = engine.kind() == storage::Engine::Kind::SQLite;
    for (const Step& step : steps()) {
        if (step.version <= from) continue;
        if (step.fileOnly && !isFile) {
            if (error) *error = QStringLiteral("schema step %1 exists only for database files").arg(step.version);
            return std::nullopt;
        }
        const char* own = isFile ? step.sqlite : step.postgres;
        if (own) out << statements(QString::fromUtf8(own));
        out << describedColumns(engine, step.version);
        if (step.fill) out << statements(QString::fromUtf8(step.fill));
        out << describedIndexesAndViews(engine, step.version);
    }
    return out;
}

QStringList statements(const QString& script)
{
    QStringList out;
    QString current;
    for (const QString& line : script.split(QLatin1Char('\n'))) {
        current += line + QLatin1Char('\n');
        if (line.trimmed().endsWith(QLatin1Char(';'))) {
            out << current.trimmed().chopped(1);
            current.clear();
        }
    }
    if (!current.trimmed().isEmpty()) out << current.trimmed();
    return out;
}

}  // namespace schema
