// Many rows through one prepared insert: each value stored as it was bound (on
// a server the rows travel in batches as text), and a refused row reported by
// its place among all rows, also when the engine hears of it with its batch.
#include "storage/DM.h"
#include "storage/RowInserter.h"
#include "storage/Transaction.h"
#include "support/storage/Rows.h"
#include "support/storage/TempApp.h"

#include <QMap>
#include <QSqlQuery>
#include <QTest>

namespace {

const QString kInsert = QStringLiteral("INSERT INTO RowsT (T, R, I) VALUES (?, ?, ?)");

bool makeTable() { return DM().execute(QStringLiteral("CREATE TABLE RowsT (T text, R double precision, I integer)")); }

QVariantList filler(int i) { return {QStringLiteral("row %1").arg(i), i * 0.5, i}; }

}  // namespace

class TestRowInserter : public QObject {
    Q_OBJECT
private slots:
    void valuesAsBound_data();
    void valuesAsBound();
    void refusedRowIsNamed_data();
    void refusedRowIsNamed();
    void valuesKeptFromRowToRow();
    void droppedMidway();
};

void TestRowInserter::valuesAsBound_data()
{
    QTest::addColumn<QVariant>("text");
    QTest::addColumn<QVariant>("real");
    QTest::addColumn<QVariant>("whole");
    QTest::addColumn<QString>("textRead");  // what reading the text gives back
    const QVariant noNumber(QMetaType(QMetaType::Double)), noWhole(QMetaType(QMetaType::Int));
    QTest::newRow("plain") << QVariant("灯箱 A-1") << QVariant(12.5) << QVariant(3) << "灯箱 A-1";
    // What separates fields and rows, or escapes, in a text form of the rows.
    QTest::newRow("tab, line ends") << QVariant("a\tb\nc\r\nd") << QVariant(0.1) << QVariant(-7) << "a\tb\nc\r\nd";
    QTest::newRow("backslashes") << QVariant("\\N \\t C:\\dir\\") << QVariant(1e-300) << QVariant(0) << "\\N \\t C:\\dir\\";
    QTest::newRow("quotes and commas") << QVariant("\"x\", 'y'") << QVariant(123456789.123456789) << QVariant(2147483647)
                                       << "\"x\", 'y'";
    QTest::newRow("empty text, nothing else") << QVariant(QStringLiteral("")) << noNumber << noWhole << "";
    // Numbers given as texts, and a whole number for a real and a text: stored
    // as the engine reads them, also where the rows before went in another form.
    QTest::newRow("numbers as text") << QVariant(QStringLiteral("x")) << QVariant(QStringLiteral("3.25"))
                                     << QVariant(QStringLiteral("12")) << "x";
    QTest::newRow("whole numbers for a text and a real") << QVariant(qlonglong(-42)) << QVariant(7) << QVariant(qlonglong(5))
                                                         << "-42";
    // Half of an emoji is stored as U+FFFD, as every bound text is.
    QTest::newRow("lone surrogate") << QVariant(QString(QChar(0xD83D)) + "x") << QVariant(-0.25) << QVariant(1)
                                    << QStringLiteral("\uFFFDx");
    // Characters of one to four bytes in UTF-8, a lone low surrogate last.
    QTest::newRow("every length of character") << QVariant(QStringLiteral("aé\u07FF中\U0001F60A\U0002A6D6") + QChar(0xDC00))
                                               << QVariant(1e20) << QVariant(-2147483647 - 1)
                                               << QStringLiteral("aé\u07FF中\U0001F60A\U0002A6D6\uFFFD");
}

void TestRowInserter::valuesAsBound()
{
    QFETCH(QVariant, text);
    QFETCH(QVariant, real);
    QFETCH(QVariant, whole);
    QFETCH(QString, textRead);
    TempApp app;
    QVERIFY(makeTable());
    // The row among others, past the first batch a server is sent.
    constexpr int kRows = int(storage::RowInserter::kServerBatchRows) + 600, kAt = kRows - 500;
    storage::Transaction t;
    storage::RowInserter insert(DM().ADOLocal());
    QVERIFY2(insert.prepare(kInsert), qPrintable(insert.error()));
    for (int i = 0; i < kRows; ++i)
        QVERIFY2(insert.run(i == kAt ? QVariantList{text, real, whole} : filler(i)), qPrintable(insert.error()));
    QVERIFY2(insert.finish(), qPrintable(insert.error()));
    QCOMPARE(insert.rowsWritten(), qint64(kRows));
    QVERIFY(t.commit());

    QCOMPARE(count("Select count(*) from RowsT"), kRows);
    QSqlQuery q(DM().ADOLocal());
    QVERIFY(TDM::run(q, QStringLiteral("Select T, R, I from RowsT where T not like 'row %'"), {}) && q.next());
    QCOMPARE(q.value(0).toString(), textRead);
    QCOMPARE(q.value(1).isNull(), real.isNull());
    QCOMPARE(q.value(1).toDouble(), real.toDouble());  // exactly: no digits lost on the way
    QCOMPARE(q.value(2).isNull(), whole.isNull());
    QCOMPARE(q.value(2).toInt(), whole.toInt());
    QVERIFY(!q.next());
    QCOMPARE(count("Select count(*) from RowsT where T=?", {QStringLiteral("row %1").arg(kAt + 1)}), 1);
}

void TestRowInserter::refusedRowIsNamed_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("bad");
    // Batches on a server; on a file they are far shorter.
    constexpr int batch = int(storage::RowInserter::kServerBatchRows), rows = 2 * batch + 10;
    QTest::newRow("in the rows still gathered") << 20 << 5;
    QTest::newRow("last of the first batch") << rows << batch - 1;
    QTest::newRow("first of the second batch") << rows << batch;
    QTest::newRow("inside the second batch") << rows << batch + batch / 2 + 3;
    QTest::newRow("last of the last full batch") << rows << 2 * batch - 1;
    QTest::newRow("among the rows left after the last batch") << rows << 2 * batch + 5;
}

void TestRowInserter::refusedRowIsNamed()
{
    QFETCH(int, rows);
    QFETCH(int, bad);
    TempApp app;
    QVERIFY(makeTable());
    QVERIFY(refuseWhen(QStringLiteral("RowsT"), QStringLiteral("INSERT"), QStringLiteral("NEW.I = -1")));
    storage::Transaction t;
    storage::RowInserter insert(DM().ADOLocal());
    QVERIFY(insert.prepare(kInsert));
    bool refused = false;
    for (int i = 0; i < rows && !refused; ++i) refused = !insert.run(i == bad ? QVariantList{"bad", 0.0, -1} : filler(i));
    if (!refused) refused = !insert.finish();
    QVERIFY(refused);
    QCOMPARE(insert.rowsWritten(), qint64(bad));
    QVERIFY2(insert.error().contains(QLatin1String("refused")), qPrintable(insert.error()));
}

// A caller keeps a row's values and changes only some, as the import does: a
// value shared with the row before stays as it was bound (on a file it is not
// bound again), and any change (a text of the same length, a text read in
// place from a buffer, a number, NULL and back) is written as it is.
void TestRowInserter::valuesKeptFromRowToRow()
{
    TempApp app;
    QVERIFY(makeTable());
    const QString sheet = QStringLiteral("甲乙丙丁");  // texts read in place from it, one character each
    const QVariant noNumber(QMetaType(QMetaType::Double)), noWhole(QMetaType(QMetaType::Int));
    const auto shown = [](const QVariant& t, const QVariant& r, const QVariant& i) {
        return QStringLiteral("%1|%2|%3").arg(t.toString(), r.isNull() ? "-" : r.toString(), i.isNull() ? "-" : i.toString());
    };
    constexpr int kRows = int(storage::RowInserter::kServerBatchRows) + 300;  // across a server's batches
    QMap<QString, int> handed;
    storage::Transaction t;
    storage::RowInserter insert(DM().ADOLocal());
    QVERIFY(insert.prepare(kInsert));
    QVariantList row{QStringLiteral("aa"), 1.5, 7};
    for (int i = 0; i < kRows; ++i) {
        // Texts change every third row, to one of the same length or to a part of the sheet.
        if (i % 3 == 0)
            row[0] = i % 2 ? QVariant(QStringLiteral("b%1").arg(i % 10)) : QVariant(QString::fromRawData(sheet.constData() + i % 4, 1));
        if (i % 5 == 0) row[1] = i % 2 ? noNumber : QVariant(i * 0.25);
        if (i % 7 == 0) row[2] = i % 2 ? noWhole : QVariant(i);
        ++handed[shown(row[0], row[1], row[2])];
        QVERIFY2(insert.run(row), qPrintable(insert.error()));
        // The row written must be as it was when handed over.
        if (i == kRows / 2) row[0] = QStringLiteral("zz");
    }
    QVERIFY2(insert.finish(), qPrintable(insert.error()));
    QVERIFY(t.commit());

    QSqlQuery q(DM().ADOLocal());
    QVERIFY(TDM::run(q, QStringLiteral("Select T, R, I from RowsT"), {}));
    QMap<QString, int> stored;
    while (q.next()) ++stored[shown(q.value(0), q.value(1), q.value(2))];
    QCOMPARE(stored, handed);
}

// A caller that gives up midway (no finish) leaves the connection to the
// statements after it; on a server the rows of the batch being sent are undone.
void TestRowInserter::droppedMidway()
{
    TempApp app;
    QVERIFY(makeTable());
    storage::Transaction t;
    {
        storage::RowInserter insert(DM().ADOLocal());
        QVERIFY(insert.prepare(kInsert));
        for (int i = 0; i < 3000; ++i) QVERIFY2(insert.run(filler(i)), qPrintable(insert.error()));
        QCOMPARE(insert.connectionFree(), !TempApp::onServer());
    }
    QVERIFY2(DM().execute(QStringLiteral("INSERT INTO RowsT (T, R, I) VALUES ('after', 0, 0)")), qPrintable(DM().lastError()));
    QVERIFY(t.commit());
    QCOMPARE(count("Select count(*) from RowsT where T='after'"), 1);
    if (TempApp::onServer()) QCOMPARE(count("Select count(*) from RowsT"), 1);
}

QTEST_GUILESS_MAIN(TestRowInserter)
#include "tst_rowinserter.moc"
