// The opening inventory written from a sheet: mapping by header, the values of
// each position, rows skipped with their reasons, and all or nothing.
#include "storage/DM.h"
#include "storage/positions/PositionImport.h"
#include "support/storage/Rows.h"
#include "support/storage/TempApp.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace {

// This is a class at level 1 under 0001, and every import here writes into it.
const QString kClass = QStringLiteral("00010002");

// Each list of cells becomes one data row. The header itself is not a row.
SheetTable sheet(const QStringList& columns, const QList<QStringList>& rows)
{
    SheetTable t;
    t.columns = columns;
    for (const QStringList& row : rows) t.rows << SheetRow(row);
    return t;
}

// Into kClass, made when missing (an import holds the class it fills).
positions::ImportResult importByHeader(const SheetTable& t, const positions::ImportProgress& progress = {})
{
    // The class is inserted only when missing, so a second import in the same TempApp does not add
    // it again.
    if (count("Select count(*) from TGGPClass where TypeCode=?", {kClass}) == 0)
        insert("Insert into TGGPClass (TypeCode, TypeName, ParTypeCode, nLeveal) Values (?, '乙', '0001', 1)", {kClass});
    // The mapping comes from matchImportColumns, the way a sheet's own header would map.
    return positions::importPositions(t, positions::matchImportColumns(t.columns), kClass, progress);
}

// The stored position with this code, column -> value (names as described, any engine).
QVariantMap stored(const QString& code)
{
    // An unknown code or a failed read gives an empty map, whose value() is an invalid QVariant.
    QVariantMap out;
    QSqlQuery q(DM().ADOLocal());
    if (!TDM::run(q, "Select * from TGGP where GGPCode=?", {code}) || !q.next()) return out;
    const QSqlRecord r = q.record();
    // Field names are lower-cased, so lookups do not depend on how the engine spells the column
    // names.
    for (int i = 0; i < r.count(); ++i) out.insert(r.fieldName(i).toLower(), r.value(i));
    return out;
}


// The labels are listed at the field indices checked in matchByHeader: 类别 at 1, 详细地址(位置) at 6, 纬度
// at 14 and 经度 at 15.
const QStringList kHeader = {"广告位编码", "类别", "样式", "区域", "方位", "线路", "详细地址(位置)", "规格尺寸",
                             "宽度", "高度", "面积", "刊例价", "计价单位", "备注描述", "纬度", "经度"};
}  // namespace

class TestPositionImport : public QObject {
    Q_OBJECT
private slots:
    void matchByHeader();
    void importsEveryColumn();
    void units_data();
    void units();
    void mapMark_data();
    void mapMark();
    void skippedRows();
    void numbers_data();
    void numbers();
    void permits_data();
    void permits();
    void failureWritesNothing_data();
    void failureWritesNothing();
    void stopWritesNothing();
};

void TestPositionImport::matchByHeader()
{
    // A header with the labels, in any order and letter case, maps itself; others stay unmapped.
    const QList<int> m = positions::matchImportColumns({"经度", "其他", "广告位编码", "详细地址(位置)", "类别", "纬度"});
    QCOMPARE(m.size(), positions::importFields().size());
    QCOMPARE(m[positions::kImportCodeField], 2);
    QCOMPARE(m[1], 4);   // 类别
    QCOMPARE(m[6], 3);   // 详细地址(位置)
    QCOMPARE(m[14], 5);  // 纬度 WD
    QCOMPARE(m[15], 0);  // 经度 JD
    QCOMPARE(m.count(-1), positions::importFields().size() - 5);
    // Header matching ignores letter case, so "Gps" and "GPS" give the same mapping.
    QCOMPARE(positions::matchImportColumns({"Gps", "广告位编码"}), positions::matchImportColumns({"GPS", "广告位编码"}));
}

void TestPositionImport::importsEveryColumn()
{
    TempApp app;
    // The first row fills every column. The second has only a code, to show what empty cells
    // store.
    const positions::ImportResult r = importByHeader(sheet(
        kHeader, {{"CD0001", "大牌", "喷绘", "武侯区", "正东", "一环", "人民南路一段", "12x5", "12", "5", "60",
                   "36000", "月", "临街", "30.67", "104.06"},
                  {"CD0002", "", "", "", "", "", "", "", "", "", "", "", "", "", "", ""}}));
    QVERIFY2(r.written, qPrintable(r.error));
    QCOMPARE(r.imported, 2);
    QVERIFY(r.skipped.isEmpty());

    const QVariantMap a = stored("CD0001");
    const QVariantMap expected = {
        {"mideatype", "大牌"}, {"mideastyle", "喷绘"}, {"areaclass", "武侯区"}, {"dposition", "正东"},
        {"droute", "一环"}, {"address", "人民南路一段"}, {"size", "12x5"}, {"desp", "临街"}, {"classcode", kClass}};
    for (auto it = expected.begin(); it != expected.end(); ++it) QCOMPARE(a.value(it.key()).toString(), it.value().toString());
    QCOMPARE(a.value("gwidth").toDouble(), 12.0);
    QCOMPARE(a.value("gheight").toDouble(), 5.0);
    QCOMPARE(a.value("areacount").toDouble(), 60.0);
    QCOMPARE(a.value("price").toDouble(), 36000.0);
    // 月 is stored as unit 1, as units_data lists: 天 is 0, 月 is 1 and 年 is 2.
    QCOMPARE(a.value("unit").toInt(), 1);
    QCOMPARE(a.value("wd").toDouble(), 30.67);
    QCOMPARE(a.value("jd").toDouble(), 104.06);
    QCOMPARE(a.value("usestu").toInt(), 1);
    QCOMPARE(a.value("posbandid").toInt(), 0);
    // HasBZ is 1 because both coordinates are above 0, as mapMark checks.
    QCOMPARE(a.value("hasbz").toInt(), 1);
    // Found by the first letters of district and address, as saved positions are.
    QCOMPARE(a.value("areaclasspy").toString(), QString("WHQ"));
    QCOMPARE(a.value("addresspy").toString(), QString("RMNLYD"));

    // An empty number cell stores no value.
    const QVariantMap b = stored("CD0002");
    // These are NULL rather than 0, so an empty cell cannot pass for a real zero.
    for (const char* c : {"gwidth", "gheight", "areacount", "price", "wd", "jd"}) QVERIFY2(b.value(c).isNull(), c);
    // A row without coordinates is stored unmarked.
    QCOMPARE(b.value("hasbz").toInt(), 0);
    // Both rows are enabled and filed in kClass.
    QCOMPARE(count("Select count(*) from TGGP where ClassCode='00010002' and UseStu=1"), 2);
}

void TestPositionImport::units_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("unit");
    QTest::addColumn<bool>("noted");
    QTest::newRow("天") << "天" << 0 << false;
    QTest::newRow("月") << "月" << 1 << false;
    // The unit is trimmed of blanks before matching, including the full-width U+3000 and a tab in
    // the next rows.
    QTest::newRow("年 with blanks") << " 年 " << 2 << false;
    QTest::newRow("月 after a full-width blank") << QStringLiteral("\u3000月") << 1 << false;
    QTest::newRow("年 with a tab") << "年\t" << 2 << false;
    // An unknown unit is stored as a unit every window can show, and the user is told.
    QTest::newRow("个") << "个" << positions::kDefaultPriceUnit << true;
    // An empty cell takes the default unit without adding a note.
    QTest::newRow("empty") << "" << positions::kDefaultPriceUnit << false;
}

void TestPositionImport::units()
{
    QFETCH(QString, text);
    QFETCH(int, unit);
    QFETCH(bool, noted);
    TempApp app;
    const positions::ImportResult r = importByHeader(sheet({"广告位编码", "计价单位"}, {{"U1", text}}));
    QVERIFY2(r.written, qPrintable(r.error));
    QCOMPARE(stored("U1").value("unit").toInt(), unit);
    QCOMPARE(r.notes.size(), noted ? 1 : 0);
    // The note describing the unit names the unknown text the sheet held.
    if (noted) QVERIFY(positions::describeSkips(r.notes).first().contains(text));
}

void TestPositionImport::mapMark_data()
{
    QTest::addColumn<QString>("wd");
    QTest::addColumn<QString>("jd");
    QTest::addColumn<int>("hasBZ");
    // HasBZ is set only when both latitude and longitude are above 0. A zero, an empty cell or a
    // negative value leaves it 0.
    QTest::newRow("both above 0") << "30.6" << "104.1" << 1;
    QTest::newRow("latitude 0") << "0" << "104.1" << 0;
    QTest::newRow("longitude empty") << "30.6" << "" << 0;
    QTest::newRow("negative") << "-30.6" << "104.1" << 0;
}

void TestPositionImport::mapMark()
{
    QFETCH(QString, wd);
    QFETCH(QString, jd);
    QFETCH(int, hasBZ);
    TempApp app;
    QVERIFY(importByHeader(sheet({"广告位编码", "纬度", "经度"}, {{"M1", wd, jd}})).written);
    QCOMPARE(stored("M1").value("hasbz").toInt(), hasBZ);
}

void TestPositionImport::skippedRows()
{
    TempApp app;
    // Row numbers count the header as row 1, so the first data row is row 2.
    const positions::ImportResult r = importByHeader(sheet(
        {"广告位编码", "宽度", "刊例价", "类别"},
        {{"A1", "3", "1,200", "灯箱"},
         {"", "3", "", "灯箱"},        // row 3: no code
         {"A2", "三米", "", ""},        // row 4: no number
         {"A3", "", "1 500.5", ""},
         {"  ", "", "", ""},           // rows 6–8: blank, the sheet's tail
         {"", "", "", ""},
         {"", "", "", ""}}));
    QVERIFY2(r.written, qPrintable(r.error));
    QCOMPARE(r.imported, 2);
    // The five skips are rows 3, 4, 6, 7 and 8. describeSkips folds the run of blank rows into the
    // single line 第6–8行.
    QCOMPARE(r.skipped.size(), 5);
    QCOMPARE(positions::describeSkips(r.skipped),
             (QStringList{"第3行：广告位编码为空", "第4行：宽度“三米”不是数字", "第6–8行：空行"}));
    QCOMPARE(joined("Select GGPCode from TGGP order by GGPCode", ","), QStringLiteral("A1,A3"));
    QCOMPARE(stored("A1").value("price").toDouble(), 1200.0);
    QCOMPARE(stored("A3").value("price").toDouble(), 1500.5);
}

void TestPositionImport::numbers_data()
{
    QTest::addColumn<QString>("cell");
    // An invalid QVariant marks a cell that is refused, which skips the row.
    QTest::addColumn<QVariant>("stored");  // none: the row is skipped as holding no number
    QTest::newRow("whole") << "12" << QVariant(12.0);
    QTest::newRow("negative fraction") << "-3.25" << QVariant(-3.25);
    QTest::newRow("exponent") << "1.5e3" << QVariant(1500.0);
    QTest::newRow("plus sign") << "+5" << QVariant(5.0);
    // Digits beyond double precision are accepted and stored as the nearest double, 0.1.
    QTest::newRow("more digits than a double holds") << "0.1000000000000000055511151231257827" << QVariant(0.1);
    QTest::newRow("thousands separated") << "1,234,567.5" << QVariant(1234567.5);
    // Infinity, an overflow and a trailing unit are all refused as not numbers.
    QTest::newRow("infinite") << "inf" << QVariant();
    QTest::newRow("beyond a double") << "1e999" << QVariant();
    QTest::newRow("a unit after it") << "12米" << QVariant();
}

void TestPositionImport::numbers()
{
    QFETCH(QString, cell);
    QFETCH(QVariant, stored);
    TempApp app;
    const positions::ImportResult r = importByHeader(sheet({"广告位编码", "宽度"}, {{"A1", cell}}));
    QVERIFY2(r.written, qPrintable(r.error));
    if (!stored.isValid()) {
        // The message names data row 2 and quotes the cell as typed.
        QCOMPARE(positions::describeSkips(r.skipped), QStringList{QStringLiteral("第2行：宽度“%1”不是数字").arg(cell)});
        return;
    }
    // The leading :: reaches the namespace's stored(), which the local QVariant of the same name
    // hides.
    QCOMPARE(::stored("A1").value("gwidth").toDouble(), stored.toDouble());
}

void TestPositionImport::permits_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("stored");  // empty: the row is skipped
    // A permit's end date is stored as a whole day at midnight.
    QTest::newRow("sheet date") << "2026-03-05" << "2026-03-05 00:00:00";
    QTest::newRow("with a time") << "2026-03-05 14:30:00" << "2026-03-05 00:00:00";
    // Slashes and one-digit months and days are accepted.
    QTest::newRow("typed with slashes") << "2026/3/5" << "2026-03-05 00:00:00";
    // An empty cell stores the unset date rather than skipping the row.
    QTest::newRow("empty") << "" << QString::fromLatin1(sql::kUnsetDate);
    QTest::newRow("not a date") << "明年" << "";
}

void TestPositionImport::permits()
{
    QFETCH(QString, cell);
    QFETCH(QString, stored);
    TempApp app;
    const positions::ImportResult r =
        importByHeader(sheet({"广告位编码", "许可证号", "审批单位", "许可到期"}, {{"A1", "XK-7", "规划局", cell}}));
    QVERIFY2(r.written, qPrintable(r.error));
    if (stored.isEmpty()) {
        QCOMPARE(positions::describeSkips(r.skipped), QStringList{"第2行：许可到期“明年”不是日期"});
        return;
    }
    // The three permit columns are joined into one string, so a single comparison checks all of
    // them.
    QCOMPARE(joined("Select PermitNo || '|' || PermitOffice || '|' || PermitEnd from TGGP", ","),
             QStringLiteral("XK-7|规划局|") + stored);
}

void TestPositionImport::failureWritesNothing_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("bad");  // the data row refused, from 0
    // The bad index counts data rows from 0, so its sheet row is bad + 2. For example, index 107
    // is reported as 第109行.
    QTest::newRow("third of four") << 4 << 2;
    // Far into the rows, and the last one.
    QTest::newRow("row 109 of 230") << 230 << 107;
    QTest::newRow("last of 230") << 230 << 229;
}

void TestPositionImport::failureWritesNothing()
{
    QFETCH(int, rows);
    QFETCH(int, bad);
    TempApp app;
    // The database refuses one row: the rows before it go too, and the
    // message names the refused row (the header is row 1).
    if (TempApp::onServer()) {
        QVERIFY(DM().execute("CREATE FUNCTION refuse_bad() RETURNS trigger AS $$ BEGIN "
                             "IF NEW.ggpcode = 'BAD' THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$ "
                             "LANGUAGE plpgsql"));
        QVERIFY(DM().execute("CREATE TRIGGER refuse_bad BEFORE INSERT ON TGGP FOR EACH ROW EXECUTE FUNCTION refuse_bad()"));
    } else {
        QVERIFY(DM().execute("CREATE TRIGGER refuse_bad BEFORE INSERT ON TGGP WHEN NEW.GGPCode = 'BAD' "
                             "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    }
    QList<QStringList> cells;
    // Exactly one cell is BAD, and all the others are A0, A1 and so on.
    for (int i = 0; i < rows; ++i) cells << QStringList{i == bad ? QStringLiteral("BAD") : QStringLiteral("A%1").arg(i)};
    const positions::ImportResult r = importByHeader(sheet({"广告位编码"}, cells));
    // The import reports the refusal instead of writing what came before it.
    QVERIFY(!r.written);
    QVERIFY2(r.error.startsWith(QStringLiteral("第%1行：").arg(bad + 2)), qPrintable(r.error));
    // The rows inserted before the refused one are gone as well.
    QCOMPARE(count("Select count(*) from TGGP"), 0);
    if (TempApp::onServer()) {
        QVERIFY(DM().execute("DROP TRIGGER refuse_bad ON TGGP"));
        QVERIFY(DM().execute("DROP FUNCTION refuse_bad()"));
    }
}

void TestPositionImport::stopWritesNothing()
{
    TempApp app;
    QList<QStringList> rows;
    // 120 rows is more than two steps of 50, so progress is reported several times.
    for (int i = 0; i < 120; ++i) rows << QStringList{QStringLiteral("S%1").arg(i)};
    QList<int> seen;
    bool readsWorked = true;
    // Stopped after the last row was written, before the commit. What the
    // window lets run while it shows the progress may read the database.
    const positions::ImportResult r = importByHeader(sheet({"广告位编码"}, rows), [&](int done, int total) {
        seen << done;
        QSqlQuery q(DM().ADOLocal());
        readsWorked = readsWorked && q.exec(QStringLiteral("Select count(*) from TGGPClass")) && q.next();
        // This keeps going until the last row is written, then stops at done == total.
        return !(done == total);
    });
    QVERIFY(r.cancelled);
    QVERIFY(!r.written);
    QVERIFY(readsWorked);
    // Every 50 rows, but on a server not while a batch of rows is being sent
    // (a batch ends after 5,000 rows, or sooner when it takes long).
    if (TempApp::onServer()) {
        QCOMPARE(seen.first(), 0);
        QCOMPARE(seen.last(), 120);
        for (qsizetype i = 1; i + 1 < seen.size(); ++i) QVERIFY(seen[i] - seen[i - 1] >= 50);
    } else {
        // Without a server, progress comes at 0, at every 50 rows, and at the end, which gives 0,
        // 50, 100 and 120.
        QCOMPARE(seen, (QList<int>{0, 50, 100, 120}));
    }
    QCOMPARE(count("Select count(*) from TGGP"), 0);
    // The same 120 codes then import in full, so the stopped run kept none of them.
    QVERIFY(importByHeader(sheet({"广告位编码"}, rows)).written);
    QCOMPARE(count("Select count(*) from TGGP"), 120);
}

QTEST_GUILESS_MAIN(TestPositionImport)
#include "tst_positionimport.moc"
