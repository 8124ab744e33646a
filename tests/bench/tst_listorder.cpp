// Every list query of the record layers over a small generated company: the
// rows come in the order the query declares, and that order ends in the key,
// so SQLite and PostgreSQL list the same rows in the same order (the suite
// runs this on both). Typed filter texts are bound: quotes and LIKE wildcards
// in them match themselves. A title click's order of names in the engine is
// the order the program sorts names by in memory.
#include "DataGenerator.h"
#include "core/NameOrder.h"
#include "storage/DM.h"
#include "storage/clients/ClientRecords.h"
#include "storage/clients/DemoClients.h"
#include "storage/clients/PreClientRecords.h"
#include "storage/contracts/Collections.h"
#include "storage/contracts/ContractStore.h"
#include "storage/contracts/PictureChanges.h"
#include "storage/leases/LeaseStore.h"
#include "storage/leases/ProviderRecords.h"
#include "storage/positions/Occupancy.h"
#include "storage/positions/PositionRecords.h"
#include "storage/positions/RenovationRecords.h"
#include "storage/reminders/ReminderQueries.h"
#include "storage/staff/EmployeeRecords.h"
#include "storage/Transaction.h"
#include "support/storage/Rows.h"
#include "support/storage/TempApp.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

// Connection name of the generated SQLite file. It is opened in initTestCase, closed once its rows
// are copied, and removed in cleanupTestCase after app_ is released.
const QString kGenerated = QStringLiteral("listorder-generated");
// These tables are copied one after another in this order inside one transaction; a table left out
// here gets no rows from the generated file.
const QStringList kTables{"TDepart", "TEmployee", "TBuy", "TProviderClass", "TProvider",
                          "TContract", "TGGPClass", "TGGP", "TXZDetail", "TContractDetail", "TLoan",
                          "TLoanDetailGGP", "TLoanDetailZF", "TLoanFK", "TContractHK"};

// The generated rows of table written into the test database, keys included.
QString copyTable(const QString& table)
{
    // SELECT * keeps the generated table's column order, and its column names go straight into the
    // INSERT, so the test database needs a column of each of those names.
    QSqlQuery from(QSqlDatabase::database(kGenerated));
    // Failures come back as text; the empty string returned at the end is what the caller takes as
    // success.
    if (!from.exec(QStringLiteral("SELECT * FROM ") + table)) return from.lastError().text();
    const QSqlRecord record = from.record();
    QStringList columns, marks;
    for (int i = 0; i < record.count(); ++i) {
        columns << record.fieldName(i);
        marks << QStringLiteral("?");
    }
    // The INSERT is prepared once per table with one mark per column, e.g. columns A, B, C give
    // "INSERT INTO T (A,B,C) VALUES (?,?,?)", and then executed once for each generated row.
    QSqlQuery to(DM().ADOLocal());
    to.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(','), marks.join(',')));
    while (from.next()) {
        QVariantList values;
        for (int i = 0; i < record.count(); ++i) values << from.value(i);
        sql::bindAll(to, values);
        // The first row that fails ends the copy of this table, and its message is prefixed with
        // the table name.
        if (!to.exec()) return table + QStringLiteral(": ") + to.lastError().text();
    }
    return {};
}

// One entry of a declared order: the field read from each row, and whether that field runs from
// high to low.
struct OrderColumn {
    QString field;
    bool descending = false;
};

// One column of the declared order: "-Name" is descending.
QList<OrderColumn> orderOf(const QStringList& fields)
{
    // Only a leading minus counts: "-BillID" gives {BillID, descending} and "ID" gives {ID,
    // ascending}.
    QList<OrderColumn> out;
    for (const QString& f : fields)
        out << (f.startsWith('-') ? OrderColumn{f.mid(1), true} : OrderColumn{f, false});
    return out;
}

// Texts compare byte-wise (binary on SQLite, COLLATE "C" on the server), numbers as numbers.
int compareValues(const QVariant& a, const QVariant& b)
{
    bool aNumber = false, bNumber = false;
    const double x = a.toDouble(&aNumber), y = b.toDouble(&bNumber);
    // Numbers compare as numbers only when neither side is a QString. A text column holding "10"
    // and "9" therefore compares as text, and "10" sorts first because '1' is below '9'.
    const bool numeric = aNumber && bNumber && a.typeId() != QMetaType::QString && b.typeId() != QMetaType::QString;
    if (numeric) return x < y ? -1 : x > y ? 1 : 0;
    // Comparing UTF-8 bytes in order follows code points: "Z" (0x5A) comes before "a" (0x61), and
    // a shorter prefix comes before the longer text it starts.
    const QByteArray s = a.toString().toUtf8(), t = b.toString().toUtf8();
    return s < t ? -1 : s > t ? 1 : 0;
}

}  // namespace

// Lets sql::BoundQuery serve as a QTest data column in stableOrderEndingInKey_data.
Q_DECLARE_METATYPE(sql::BoundQuery)

class TestListOrder : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void stableOrderEndingInKey_data();
    void stableOrderEndingInKey();
    // QTest runs these slots in declared order. The TBuy row this slot inserts therefore reaches
    // no query in stableOrderEndingInKey, but it is among the names namesOrderedAsInMemory copies.
    void typedTextsMatchThemselves();
    void namesOrderedAsInMemory();

private:
    // Holds the generated database file for as long as the test object lives.
    QTemporaryDir dir_;
    // Made in initTestCase after the generated file is open, and released in cleanupTestCase
    // before the generated connection is removed.
    std::unique_ptr<TempApp> app_;
};

void TestListOrder::initTestCase()
{
    QVERIFY(dir_.isValid());
    datagen::Options options;
    options.size = datagen::smallSize();
    const QString path = dir_.filePath(QStringLiteral("small.db"));
    const datagen::Result generated = datagen::generate(path, options);
    QVERIFY2(generated.ok, qPrintable(generated.error));
    {
        // The QSqlDatabase copy lives only in this block, so no handle to the connection remains
        // when cleanupTestCase removes it.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kGenerated);
        db.setDatabaseName(path);
        QVERIFY(db.open());
    }
    app_ = std::make_unique<TempApp>();
    // All copied tables commit together; a failed copy leaves through QVERIFY before the commit is
    // reached.
    storage::Transaction t(DM().ADOLocal());
    for (const QString& table : kTables) {
        const QString error = copyTable(table);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
    QVERIFY(t.commit());
    // Renovations the generator leaves out; two on one day, so the key decides.
    if (count("select count(*) from TXZDetail") == 0) {
        // Positions 3 and 1 share 2025-05-01 08:00, and position 2 gets the June time. Under
        // "-OcrTime, -ID" the June row leads, and the two May rows, equal on time, are ordered
        // only by their IDs.
        for (int position : {3, 1, 2})
            QVERIFY(insert("Insert into TXZDetail (GGPID, OcrTime, Recorder, XZContent) Values (?,?,0,'刷漆')",
                           {position, position == 2 ? "2025-06-01 08:00:00" : "2025-05-01 08:00:00"})
                    > 0);
    }
    // Closed once its rows are in the test database; its name stays registered until
    // cleanupTestCase.
    QSqlDatabase::database(kGenerated).close();
}

void TestListOrder::cleanupTestCase()
{
    // The app goes first, before the generated connection is removed.
    app_.reset();
    QSqlDatabase::removeDatabase(kGenerated);
}

void TestListOrder::stableOrderEndingInKey_data()
{
    QTest::addColumn<sql::BoundQuery>("query");
    QTest::addColumn<QStringList>("order");
    positions::RenovationFilter renovations;
    renovations.byDate = false;
    // Each row pairs a list query with the order it declares, field by field, ending in a key. For
    // example, {"-BillID", "-ID"} means BillID from high to low, then ID from high to low.
    QTest::newRow("clients") << clients::clientListSql() << QStringList{"Code", "ID"};
    QTest::newRow("clients, by kind") << clients::clientListSql({QString(), 0, 1}) << QStringList{"Code", "ID"};
    QTest::newRow("departments") << staff::departListSql() << QStringList{"DepartName", "ID"};
    QTest::newRow("employees") << staff::employeeListSql(1, false) << QStringList{"Code", "ID"};
    QTest::newRow("providers") << providers::providerListSql(QString(), QString()) << QStringList{"ClientCode", "ID"};
    QTest::newRow("contracts") << contracts::contractListSql({}) << QStringList{"-BillID", "-ID"};
    QTest::newRow("positions") << positions::browserListSql({}) << QStringList{"ID"};
    QTest::newRow("renovations") << positions::renovationListSql(renovations) << QStringList{"-OcrTime", "-ID"};
    QTest::newRow("leases") << leases::leaseListSql({}) << QStringList{"-BillID", "-ID"};
    QTest::newRow("lease payment reminder") << leases::payHintSql({}) << QStringList{"-BillID", "-ID"};
    QTest::newRow("lease payments") << leases::paymentListSql({}) << QStringList{"OcrTime", "ID"};
    reminders::ListFilter due;
    // The reminder queries get the generator's anchor day as today and a span of 90 days.
    due.today = datagen::kDefaultAnchor;
    due.days = 90;
    QTest::newRow("idle reminder") << reminders::listSql(reminders::ListKind::Idle, due) << QStringList{"GGPCode", "ID"};
    // These two lists end in LineID rather than ID, so LineID is the field that must not repeat.
    QTest::newRow("painting-up reminder") << reminders::listSql(reminders::ListKind::PaintingUp, due)
                                          << QStringList{"PubStart", "GGPCode", "LineID"};
    QTest::newRow("expiry reminder") << reminders::listSql(reminders::ListKind::Expiry, due)
                                     << QStringList{"PubEnd", "GGPCode", "LineID"};
    QTest::newRow("permit reminder") << reminders::listSql(reminders::ListKind::Permit, due)
                                     << QStringList{"PermitEnd", "GGPCode", "ID"};
    collections::TrackFilter everyContract;
    everyContract.finStu = 2;
    QTest::newRow("collection list") << collections::trackListSql(everyContract) << QStringList{"-BillID", "-ID"};
    QTest::newRow("receipts") << collections::receiptListSql({}) << QStringList{"OcrTime", "ID"};
    QTest::newRow("contract costs") << collections::costListSql({}) << QStringList{"-BillID", "-ID"};
    QTest::newRow("picture changes") << picturechanges::changeListSql({}, QDate(2099, 12, 31))
                                     << QStringList{"-BillID", "-ID"};
    QTest::newRow("status board") << positions::boardSql({}) << QStringList{"ID"};
    prospects::ProspectFilter everyParty;
    everyParty.trackStu = -1;
    QTest::newRow("prospects") << prospects::prospectListSql(everyParty) << QStringList{"Name", "ID"};
    QTest::newRow("client analysis") << democlients::clientAnalysisSql(QDate(2000, 1, 1), QDate(2099, 12, 31))
                                     << QStringList{"Name", "ID"};
}

void TestListOrder::stableOrderEndingInKey()
{
    QFETCH(sql::BoundQuery, query);
    QFETCH(QStringList, order);
    QSqlQuery q(DM().ADOLocal());
    q.setForwardOnly(true);
    QVERIFY2(TDM::run(q, query.text, query.binds), qPrintable(q.lastError().text()));
    const QList<OrderColumn> columns = orderOf(order);
    QList<QVariantList> rows;
    while (q.next()) {
        QVariantList row;
        // Only the order's fields are read: one value list per row, in the order's column
        // sequence.
        for (const OrderColumn& c : columns) row << q.value(c.field);
        rows << row;
    }
    // next() also stops on an error, so this tells a query that broke part-way from one that
    // simply ran out of rows.
    QVERIFY(!q.lastError().isValid());
    // With fewer than two rows the loop below compares nothing, and an empty list would pass
    // unnoticed.
    QVERIFY2(rows.size() > 1, "too few rows to show an order");
    for (int r = 1; r < rows.size(); ++r) {
        int sign = 0;
        // Columns are compared until one differs. E.g. under {"-BillID", "-ID"}, rows (5, 9) then
        // (5, 7) tie on BillID; comparing 9 to 7 gives 1, which flips to -1, and the pair passes.
        for (int c = 0; c < columns.size() && sign == 0; ++c) {
            sign = compareValues(rows[r - 1][c], rows[r][c]);
            if (columns[c].descending) sign = -sign;
        }
        // Strictly ascending: no two rows tie, the last column is a key.
        QVERIFY2(sign < 0, qPrintable(QStringLiteral("row %1 of %2").arg(r).arg(rows.size())));
    }
}

void TestListOrder::typedTextsMatchThemselves()
{
    // The copied rows brought their keys along: the next key is given, not drawn.
    QVERIFY(DM().execute("Insert into TBuy (ID, Name, Code, ClientType, UserType)"
                         " Values ((Select max(ID) + 1 from TBuy), '百分_100%''s', 'ZZ%_', 1, 0)"));
    // The typed underscore, percent and quote must match those very characters in the new name, so
    // only that row comes back.
    QCOMPARE(column(clients::clientListSql({QStringLiteral("_100%'"), -1, -1})), QStringList{"百分_100%'s"});
    // "Z%_" occurs in the new row's code ZZ%_ but not in its name, so the row is found through its
    // code.
    QCOMPARE(column(clients::clientListSql({QStringLiteral("Z%_"), -1, -1})), QStringList{"百分_100%'s"});
    // As a LIKE pattern "%%" would match every row; taken literally it finds none here.
    QVERIFY(column(clients::clientListSql({QStringLiteral("%%"), -1, -1})).isEmpty());
    positions::BrowserFilter f;
    f.code = QStringLiteral("'");
    // A lone quote as the position code must still run and match no code.
    QVERIFY(column(positions::browserListSql(f), "GGPCode").isEmpty());
}

void TestListOrder::namesOrderedAsInMemory()
{
    // The generated clients' names and texts of every kind a name column holds.
    QVERIFY(DM().execute("CREATE TABLE TNameOrder (ID integer PRIMARY KEY, Name text)"));
    // The copied client names keep their own IDs; the added texts take IDs from 1000000 up.
    QVERIFY(DM().execute("INSERT INTO TNameOrder (ID, Name) SELECT ID, Name FROM TBuy"));
    // The empty text and the null QVariant are separate entries: the null is placed by the null
    // check in less, and the empty text by nameorder::less.
    const QVariantList mixed{"abc", "ABC", "Abc", "ab c", "a-b", "10号", "2号", "１号", "Zhang", "张三", "章",
                             "长沙", "重庆", "银行", "行人", "北京A", "b北", "", QVariant(), "é", "e", "😀", "-1"};
    for (int i = 0; i < mixed.size(); ++i)
        QVERIFY(DM().execute("INSERT INTO TNameOrder (ID, Name) VALUES (?, ?)", {1000000 + i, mixed[i]}));
    QList<std::pair<int, QVariant>> rows;
    QSqlQuery all(DM().ADOLocal());
    QVERIFY(TDM::run(all, "SELECT ID, Name FROM TNameOrder ORDER BY ID", {}));
    while (all.next()) rows << std::pair{all.value(0).toInt(), all.value(1)};
    // Having more rows than the added texts shows that the client names came along.
    QVERIFY(rows.size() > mixed.size());
    // In memory: empty values first, then by name; ties by key.
    auto less = [](const std::pair<int, QVariant>& a, const std::pair<int, QVariant>& b) {
        // A null name goes before any non-null one, the empty text included.
        if (a.second.isNull() != b.second.isNull()) return a.second.isNull();
        return nameorder::less(a.second.toString(), b.second.toString());
    };
    // rows are already in ascending ID, so the stable sort leaves equal names in ascending ID, the
    // same tie-break as ", ID" in the SQL.
    std::stable_sort(rows.begin(), rows.end(), less);
    const QString key = sql::sqlNameOrderKey("Name", true);
    QVERIFY(!key.isEmpty());
    for (bool ascending : {true, false}) {
        QList<int> expected;
        if (ascending) {
            for (const auto& row : rows) expected << row.first;
        } else {
            QList<std::pair<int, QVariant>> descending = rows;
            // Reversing the comparison, not the list, keeps ties in ascending ID to match "desc
            // nulls last, ID", and sends nulls to the end as "nulls last" does.
            std::stable_sort(descending.begin(), descending.end(), [&less](const auto& a, const auto& b) { return less(b, a); });
            for (const auto& row : descending) expected << row.first;
        }
        QSqlQuery q(DM().ADOLocal());
        QVERIFY(TDM::run(q, QStringLiteral("SELECT ID FROM TNameOrder ORDER BY %1%2, ID")
                                .arg(key, ascending ? " nulls first" : " desc nulls last"), {}));
        QList<int> engine;
        while (q.next()) engine << q.value(0).toInt();
        QCOMPARE(engine, expected);
    }
}

// Runs the slots under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestListOrder)
#include "tst_listorder.moc"
