// The generated company keeps the rules the program's windows enforce; a
// benchmark on data no real company could have measures the wrong thing.
#include "DataGenerator.h"
#include "storage/DM.h"
#include "storage/Tables.h"
#include "support/storage/TempApp.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Connection opened by initTestCase on the generated file; run and scalar send every query through
// it.
const QString kConnection = QStringLiteral("datagen-check");

// A failing statement is only logged, with its error text, and the inactive query is still
// returned to the caller.
QSqlQuery run(const QString& sql)
{
    QSqlQuery q(QSqlDatabase::database(kConnection));
    if (!q.exec(sql)) qWarning() << sql << q.lastError().text();
    return q;
}

QVariant scalar(const QString& sql)
{
    QSqlQuery q = run(sql);
    // The first column of the first row, or the text <no row> when the query yields none.
    return q.next() ? q.value(0) : QVariant(QStringLiteral("<no row>"));
}

// A digest of every row of every table, in key order.
QByteArray digest(const QString& path)
{
    QByteArray result;
    {
        // Opened under its own name inside this block, so the QSqlDatabase and its queries are
        // gone before removeDatabase below, as Qt requires.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("digest"));
        db.setDatabaseName(path);
        if (!db.open()) return {};
        QCryptographicHash hash(QCryptographicHash::Sha256);
        QSqlQuery tables(db);
        // Tables are taken in name order, and SQLite's internal tables are left out, so two files
        // with the same content hash alike.
        tables.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%' "
                                   "ORDER BY name"));
        QStringList names;
        while (tables.next()) names << tables.value(0).toString();
        for (const QString& table : names) {
            QSqlQuery rows(db);
            rows.exec(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(table));
            // The table name goes into the hash too, so rows moved between tables change the
            // digest.
            hash.addData(table.toUtf8());
            while (rows.next())
                for (int i = 0; i < rows.record().count(); ++i)
                    hash.addData(rows.value(i).isNull() ? QByteArray("\x01NULL") : rows.value(i).toString().toUtf8() + '\x1f');
        }
        result = hash.result();
        db.close();
    }
    // An empty array means the file could not be opened; sameSeedSameData rejects that case.
    QSqlDatabase::removeDatabase(QStringLiteral("digest"));
    return result;
}
}  // namespace

class TestDataGen : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void sizesAndOccupancy();
    void noPositionBookedTwiceOnADay();
    void amountsAddUp();
    void partiesFollowTheEditors();
    void everyDateIsARealDay();
    void sameSeedSameData();
    void clientNamesStayDistinct();
    void moreClientsThanNamesFail();
    void serverGetsTheSameCompany();

private:
    // Holds every generated file and is removed with the test object.
    QTemporaryDir dir_;
    QString path_;
    // Set once in initTestCase; later slots copy it and change only the size.
    datagen::Options options_;
    datagen::Result result_;
};

void TestDataGen::initTestCase()
{
    QVERIFY(dir_.isValid());
    // The small database is built once and shared by every slot.
    options_.size = datagen::smallSize();
    path_ = dir_.filePath(QStringLiteral("small.db"));
    result_ = datagen::generate(path_, options_);
    QVERIFY2(result_.ok, qPrintable(result_.error));
    // Stays open for all slots until cleanupTestCase.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConnection);
    db.setDatabaseName(path_);
    QVERIFY(db.open());
}

void TestDataGen::cleanupTestCase()
{
    QSqlDatabase::database(kConnection).close();
    QSqlDatabase::removeDatabase(kConnection);
}

void TestDataGen::sizesAndOccupancy()
{
    const datagen::Size size = options_.size;
    QCOMPARE(scalar("SELECT count(*) FROM TContract").toInt(), size.contracts);
    const int lines = scalar("SELECT count(*) FROM TContractDetail").toInt();
    // The generator's own count of lines must match the table exactly.
    QCOMPARE(lines, result_.lines);
    // Up to 2% of the requested lines may be missing; for example, 1000 requested needs at least
    // 980, using integer division.
    QVERIFY2(lines >= size.lines * 98 / 100, qPrintable(QString::number(lines)));
    // Every contract has at least one line.
    QCOMPARE(scalar("SELECT count(*) FROM TContract c WHERE NOT EXISTS "
                    "(SELECT 1 FROM TContractDetail WHERE MainID=c.ID)").toInt(), 0);
    // Every line carries its contract's period, as the contract save writes it.
    QCOMPARE(scalar("SELECT count(*) FROM TContractDetail d JOIN TContract c ON c.ID=d.MainID "
                    "WHERE d.PubStart IS NOT c.PubStart OR d.PubEnd IS NOT c.PubEnd").toInt(), 0);

    // Booked share of the position-days of the five years, from the stored periods.
    const QString first = options_.anchor.addYears(-5).addDays(1).toString(Qt::ISODate);
    const QString last = options_.anchor.toString(Qt::ISODate);
    // Each stored period is clipped to the window and its days are counted with both ends
    // included. max(0, …) makes a period wholly outside the window add nothing.
    const double booked = scalar(QStringLiteral("SELECT sum(max(0, julianday(min(date(PubEnd), '%2')) "
                                                "- julianday(max(date(PubStart), '%1')) + 1)) FROM V_GGPDate")
                                     .arg(first, last))
                              .toDouble();
    // Divided by position-days: positions × the days of the window, both ends included.
    const double occupancy = booked / (size.positions * (QDate::fromString(first, Qt::ISODate).daysTo(options_.anchor) + 1.0));
    QVERIFY2(occupancy >= 0.4 && occupancy <= 0.7, qPrintable(QString::number(occupancy)));
    // The share measured from the rows must match the generator's own figure to within 0.001.
    QVERIFY(qAbs(occupancy - result_.occupancy) < 0.001);
}

void TestDataGen::noPositionBookedTwiceOnADay()
{
    // Any two lines of a position (of one contract or two) sharing a day; also
    // covers the contract editor's rule PubEnd > start and PubStart < end + 1 day.
    QCOMPARE(scalar("SELECT count(*) FROM V_GGPDate a JOIN V_GGPDate b ON a.GGPID=b.GGPID AND a.ID<b.ID "
                    "WHERE date(a.PubStart)<=date(b.PubEnd) AND date(b.PubStart)<=date(a.PubEnd)").toInt(), 0);
    // The same rule for leases, using each lease's own dates.
    QCOMPARE(scalar("SELECT count(*) FROM TLoanDetailGGP a JOIN TLoan la ON la.ID=a.MainID "
                    "JOIN TLoanDetailGGP b ON a.GGPID=b.GGPID AND a.ID<b.ID JOIN TLoan lb ON lb.ID=b.MainID "
                    "WHERE la.LoanStart<=lb.LoanEnd AND lb.LoanStart<=la.LoanEnd").toInt(), 0);
}

void TestDataGen::amountsAddUp()
{
    // Compared in cents, as the program compares money.
    const QString differs = QStringLiteral("round(100*(%1)) <> round(100*(%2))");
    QCOMPARE(scalar("SELECT count(*) FROM TContractDetail WHERE "
                    + differs.arg("Total", "Price*Qty + PubCust + MakeCust")).toInt(), 0);
    // Three rules per contract: the lines add up to PreTotal, Total = PreTotal + OtherCust − ZK,
    // and the receipt plan adds up to Total.
    QCOMPARE(scalar("SELECT count(*) FROM TContract c WHERE "
                    + differs.arg("(SELECT sum(Total) FROM TContractDetail WHERE MainID=c.ID)", "PreTotal")
                    + " OR " + differs.arg("Total", "PreTotal + OtherCust - ZK")
                    + " OR " + differs.arg("(SELECT sum(SKTotal) FROM TContractDetailSK WHERE MainID=c.ID)", "Total"))
                 .toInt(),
             0);
    // Receipts never pass the total; a contract is complete exactly when they reach it.
    const QString received = QStringLiteral("round(100*coalesce((SELECT sum(HKTotal) FROM TContractHK WHERE MainBillID=c.BillID), 0))");
    QCOMPARE(scalar("SELECT count(*) FROM TContract c WHERE " + received + " > round(100*Total)").toInt(), 0);
    // The comparison of two booleans counts a contract fully received without FinStu=1, and one
    // with FinStu=1 that is not fully received.
    QCOMPARE(scalar("SELECT count(*) FROM TContract c WHERE (" + received + " = round(100*Total)) <> (FinStu=1)").toInt(), 0);
    // At least one complete contract exists, so the rule above is actually exercised.
    QVERIFY(scalar("SELECT count(*) FROM TContract WHERE FinStu=1").toInt() > 0);

    // The same rule for leases: payments are matched by bill number, and the instalments must add
    // up to the lease total.
    const QString paid = QStringLiteral("round(100*coalesce((SELECT sum(HKTotal) FROM TLoanFK WHERE MainBillID=l.BillID), 0))");
    QCOMPARE(scalar("SELECT count(*) FROM TLoan l WHERE " + paid + " > round(100*Total) OR "
                    + differs.arg("(SELECT sum(ZFTotal) FROM TLoanDetailZF WHERE MainID=l.ID)", "Total"))
                 .toInt(),
             0);
    // Paying marks the first unpaid instalment: no paid one after an unpaid one.
    QCOMPARE(scalar("SELECT count(*) FROM TLoanDetailZF a JOIN TLoanDetailZF b ON a.MainID=b.MainID "
                    "AND a.ZFDate<b.ZFDate WHERE a.DealStu=0 AND b.DealStu=1").toInt(), 0);
}

void TestDataGen::partiesFollowTheEditors()
{
    // IS NOT 1 also catches a NULL ClientType.
    QCOMPARE(scalar("SELECT count(*) FROM TContract c JOIN TBuy b ON b.ID=c.ClientID WHERE b.ClientType IS NOT 1").toInt(), 0);
    QCOMPARE(scalar("SELECT count(*) FROM TBuy WHERE TrackStu=1 AND ClientType IS NOT 1").toInt(), 0);
    QCOMPARE(scalar("SELECT count(*) FROM TBuy b WHERE ClientType=1 AND NOT EXISTS "
                    "(SELECT 1 FROM TBuyLinker WHERE MainID=b.ID)").toInt(), 0);
    // Saving a contract closes all holds of its client.
    QCOMPARE(scalar("SELECT count(*) FROM TPreHoldDetail h WHERE DealStu=0 AND EXISTS "
                    "(SELECT 1 FROM TContract WHERE ClientID=h.MainID)").toInt(), 0);
    // Not vacuous: there are prospects, and both kinds of formal client.
    QVERIFY(scalar("SELECT count(*) FROM TBuy WHERE ClientType=0").toInt() > 0);
    QVERIFY(scalar("SELECT count(*) FROM TBuy WHERE TrackStu=1").toInt() > 0);
    QVERIFY(scalar("SELECT count(*) FROM TBuy WHERE ClientType=1 AND TrackStu IS NULL").toInt() > 0);
}

void TestDataGen::everyDateIsARealDay()
{
    // The CHECKs only test the shape; a shift by zero days normalises an
    // impossible day such as 02-30, so a real one comes back unchanged.
    QSqlQuery tables = run("SELECT name, sql FROM sqlite_master WHERE type='table' AND sql LIKE '%GLOB%'");
    int columns = 0;
    qint64 values = 0;
    while (tables.next()) {
        const QString table = tables.value(0).toString();
        // The back-reference \1 makes sure the CHECK tests the same column that is declared TEXT.
        const QRegularExpression checked(QStringLiteral("(\\w+) TEXT[^,]*CHECK \\(\\1 GLOB"));
        for (auto m = checked.globalMatch(tables.value(1).toString()); m.hasNext();) {
            const QString column = m.next().captured(1);
            ++columns;
            // count(column) counts only non-NULL values. The total feeds the check below that
            // enough values were tested.
            values += scalar(QStringLiteral("SELECT count(%1) FROM %2").arg(column, table)).toLongLong();
            // A value that comes back changed, or as NULL because it cannot be read as a date, is
            // counted as bad.
            const QString bad = QStringLiteral("SELECT count(*) FROM %2 WHERE %1 IS NOT NULL AND datetime(%1, '+0 days') IS NOT %1")
                                    .arg(column, table);
            QVERIFY2(scalar(bad).toInt() == 0, qPrintable(table + "." + column));
        }
    }
    // Guards against a regex that matches almost nothing and so lets the test pass without
    // checking anything.
    QVERIFY2(columns >= 20 && values > 5000, qPrintable(QStringLiteral("%1 columns, %2 values").arg(columns).arg(values)));
}

void TestDataGen::sameSeedSameData()
{
    const QString again = dir_.filePath(QStringLiteral("again.db"));
    // Same options, including the seed, so the digests of the two files must be equal.
    QVERIFY(datagen::generate(again, options_).ok);
    const QByteArray a = digest(path_), b = digest(again);
    QVERIFY(!a.isEmpty());
    QCOMPARE(a, b);
}

void TestDataGen::clientNamesStayDistinct()
{
    datagen::Options options = options_;
    // 20000 clients, far more than the small size, must all get different names.
    options.size.clients = 20000;
    const QString path = dir_.filePath(QStringLiteral("clients.db"));
    const datagen::Result result = datagen::generate(path, options);
    QVERIFY2(result.ok, qPrintable(result.error));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("clients"));
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("SELECT count(*), count(DISTINCT Name) FROM TBuy")) && q.next());
        QCOMPARE(q.value(0).toInt(), 20000);
        QCOMPARE(q.value(1).toInt(), 20000);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("clients"));
}

void TestDataGen::moreClientsThanNamesFail()
{
    datagen::Options options = options_;
    // A request for more clients than there are distinct names must fail, name clients in its
    // error, and leave no file behind.
    options.size.clients = 1000000;
    const QString path = dir_.filePath(QStringLiteral("too-many.db"));
    const datagen::Result result = datagen::generate(path, options);
    QVERIFY(!result.ok);
    QVERIFY(result.error.contains(QStringLiteral("clients")));
    QVERIFY(!QFileInfo::exists(path));
}

// The server copy is filled many rows to a statement; it must hold the very
// rows of the file, and the program's next new row must get a key of its own
// although the generator wrote the keys.
void TestDataGen::serverGetsTheSameCompany()
{
    if (!TempApp::onServer()) QSKIP("needs the test server (HZ_TEST_PG)");
    // Builds the server copy from this app's server settings.
    TempApp app(false);
    const auto server = database::readServerSettings(app.path());
    QVERIFY(server);
    const datagen::Result result = datagen::generate(*server, options_);
    QVERIFY2(result.ok, qPrintable(result.error));
    // The server copy must hold as many rows as the file made in initTestCase.
    QCOMPARE(result.rows, result_.rows);
    // A second run against the same server is refused because the tables already exist.
    const datagen::Result again = datagen::generate(*server, options_);
    QVERIFY(!again.ok);
    QVERIFY2(again.error.contains(QStringLiteral("already holds tables")), qPrintable(again.error));

    // After reconnecting, DM works against the server.
    QVERIFY(app.reconnect());
    QSqlDatabase onServer = DM().ADOLocal();
    const auto value = [](QSqlDatabase db, const QString& sql) {
        QSqlQuery q(db);
        if (!q.exec(sql) || !q.next()) return QStringLiteral("<failed: %1>").arg(sql);
        return q.value(0).toString();
    };
    // Every row of the tables that carry the generator's dates, numbers and permits.
    struct Rows {
        QString table, row, order;
    };
    // Each entry gives a per-row expression joined with |, the table, and the key the rows are
    // ordered by.
    const std::vector<Rows> rowsOf{
        {"TContract", "ID || '|' || BillID || '|' || PubStart || '|' || PubEnd || '|' || RecDate", "ID"},
        {"TGGP", "ID || '|' || GGPCode || '|' || coalesce(PermitNo, '') || '|' || coalesce(PermitEnd, '')", "ID"},
        {"TLoanFK", "BillID || '|' || MainBillID || '|' || OcrTime", "BillID"},
    };
    // The server aggregates with string_agg … ORDER BY, while SQLite uses group_concat over an
    // ordered subquery. Each table is then compared as one string.
    for (const Rows& r : rowsOf)
        QCOMPARE(value(onServer, QStringLiteral("SELECT string_agg(%1, ';' ORDER BY %2) FROM %3").arg(r.row, r.order, r.table)),
                 value(QSqlDatabase::database(kConnection),
                       QStringLiteral("SELECT group_concat(v, ';') FROM (SELECT %1 AS v FROM %3 ORDER BY %2)")
                           .arg(r.row, r.order, r.table)));
    // For every table that has a Key column, the row counts on both sides must be equal.
    for (const schema::Table& table : schema::tables())
        for (const schema::Column& column : table.columns)
            if (column.type == schema::Type::Key) {
                const QString inFile = value(QSqlDatabase::database(kConnection), "SELECT count(*) FROM " + table.name);
                QCOMPARE(value(onServer, "SELECT count(*) FROM " + table.name), inFile);
            }
    QSqlQuery insert(onServer);
    QVERIFY2(insert.exec(QStringLiteral("INSERT INTO TDepart (DepartName) VALUES ('新部门') RETURNING ID")) && insert.next(),
             qPrintable(insert.lastError().text()));
    // The first new key must be one more than the file's largest TDepart ID, so the server hands
    // out keys after the generated ones.
    QCOMPARE(insert.value(0).toInt(), value(QSqlDatabase::database(kConnection), "SELECT max(ID) FROM TDepart").toInt() + 1);
}

QTEST_GUILESS_MAIN(TestDataGen)
#include "tst_datagen.moc"
