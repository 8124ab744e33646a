// The record layer of positions: the browser's list query, the class tree, one
// position saved with its attachments, the delete with what hangs on it,
// binding and marks, custom-column settings and renovation records.
#include "storage/DM.h"
#include "storage/Sql.h"
#include "storage/positions/CustomColumns.h"
#include "storage/positions/PositionCodes.h"
#include "storage/positions/PositionClasses.h"
#include "storage/positions/PositionRecords.h"
#include "storage/positions/RenovationRecords.h"
#include "support/storage/Rows.h"
#include "support/storage/TempApp.h"

#include <QSqlQuery>
#include <QTest>

using positions::HoldStatus;
using positions::SetStatus;

Q_DECLARE_METATYPE(positions::BrowserFilter)
Q_DECLARE_METATYPE(positions::RenovationFilter)

namespace {
// A fixed date keeps the booked, publishing and reserved states the same on every run.
const QDate kToday(2024, 3, 5);

// AddressPY is computed from the address, so 路口 is stored as LK. PosBandID 0 means unbound, and
// useStu 0 makes a disabled position.
int addPosition(const QString& code, const QString& classCode = "0001", const QString& address = "路口",
                int useStu = 1)
{
    return insert("Insert into TGGP (GGPCode, ClassCode, Address, AreaClass, AreaClassPY, AddressPY, MideaType, "
                  "MideaStyle, DPosition, DRoute, Size, UseStu, PosBandID, SelectStu) "
                  "Values (?,?,?,'成都','CD',?,'灯箱','喷绘','正东','一环','3x4',?,0,0)",
                  {code, classCode, address, positions::firstLetters(QString(), address).AddressPY, useStu});
}

// The codes are sorted, so these rows check which positions match, not the order the query
// returns.
QStringList codes(const positions::BrowserFilter& f)
{
    QStringList out = column(positions::browserListSql(f), "GGPCode");
    out.sort();
    return out;
}

// The contract carries the dates as whole days, and its one detail line links it to the position.
void book(int ggpId, int fromDay, int toDay)
{
    const int contract = insert("Insert into TContract (PubStart, PubEnd) Values (?,?)",
                                {sql::dbDay(kToday.addDays(fromDay)), sql::dbDay(kToday.addDays(toDay))});
    insert("Insert into TContractDetail (MainID, GGPID) Values (?,?)", {contract, ggpId});
}

}  // namespace

class TestPositionRecords : public QObject {
    Q_OBJECT
private slots:
    void browserFilters_data();
    void browserFilters();
    void classTree();
    void classInUse();
    void saveWithAttachments();
    void failedSaveWritesNothing();
    void deleteTakesWhatHangsOnIt();
    void bindingRules();
    void marksOrderedByCode();
    void customColumns();
    void renovationList_data();
    void renovationList();
};

void TestPositionRecords::browserFilters_data()
{
    QTest::addColumn<positions::BrowserFilter>("filter");
    QTest::addColumn<QStringList>("expected");
    auto f = [] {
        positions::BrowserFilter x;
        // Every filter is evaluated against kToday instead of the real date.
        x.today = kToday;
        return x;
    };
    positions::BrowserFilter x = f();
    // Without enabledOnly, the disabled F01 is listed too.
    QTest::newRow("all") << x << QStringList{"A'1", "B%2", "B_3", "C01", "D01", "E01", "F01"};
    x = f();
    x.classCode = "0001";
    // 0001 takes in D01 from its sub-class and leaves out E01, which is filed under 0002.
    QTest::newRow("class with sub-classes") << x << QStringList{"A'1", "B%2", "B_3", "C01", "D01", "F01"};
    x.classCode = "00010001";
    QTest::newRow("sub-class only") << x << QStringList{"D01"};
    x = f();
    // Quote, percent and underscore are each matched as characters, so each picks the one code
    // that contains it.
    x.code = "'";
    QTest::newRow("apostrophe") << x << QStringList{"A'1"};
    x.code = "%";
    QTest::newRow("percent literal") << x << QStringList{"B%2"};
    x.code = "_";
    QTest::newRow("underscore literal") << x << QStringList{"B_3"};
    x = f();
    // Lower-case "lk" matches the stored LK letters. E01's 人民路 has other letters, so it drops out.
    x.address = "lk";
    QTest::newRow("address by first letters") << x << QStringList{"A'1", "B%2", "B_3", "C01", "D01", "F01"};
    x.address = "人民路";
    QTest::newRow("address text") << x << QStringList{"E01"};
    x = f();
    x.enabledOnly = true;
    QTest::newRow("enabled only") << x << QStringList{"A'1", "B%2", "B_3", "C01", "D01", "E01"};
    x = f();
    // Idle means no booking on or after today, so C01, D01 and E01 are excluded.
    x.status = SetStatus::Idle;
    QTest::newRow("idle") << x << QStringList{"A'1", "B%2", "B_3", "F01"};
    // Booked counts bookings starting today or later: C01 from 0 and E01 from 3.
    x.status = SetStatus::Booked;
    QTest::newRow("booked") << x << QStringList{"C01", "E01"};
    // Publishing counts bookings that cover today: C01 from 0 to 30 and D01 from -10 to 5.
    x.status = SetStatus::Publishing;
    QTest::newRow("publishing") << x << QStringList{"C01", "D01"};
    x = f();
    // Only A'1's hold has DealStu 0. B%2's hold has DealStu 1 and does not make it reserved.
    x.hold = HoldStatus::OnlyReserved;
    QTest::newRow("only reserved") << x << QStringList{"A'1"};
    x.hold = HoldStatus::ExcludeReserved;
    x.status = SetStatus::Idle;
    x.enabledOnly = true;
    // A'1 is reserved and F01 is disabled, leaving B%2 and B_3.
    QTest::newRow("idle, enabled, not reserved") << x << QStringList{"B%2", "B_3"};
    x = f();
    // Every text filter matches a part of the text. The code "0" is found only in C01, D01, E01
    // and F01.
    x.mideaType = "灯";
    x.mideaStyle = "喷";
    x.dPosition = "东";
    x.areaClass = "成";
    x.dRoute = "一";
    x.size = "x";
    x.code = "0";
    QTest::newRow("every text filter") << x << QStringList{"C01", "D01", "E01", "F01"};
    // No size contains "5x", since every position's size is 3x4.
    x.size = "5x";
    QTest::newRow("size excludes") << x << QStringList{};
}

void TestPositionRecords::browserFilters()
{
    QFETCH(positions::BrowserFilter, filter);
    QFETCH(QStringList, expected);
    TempApp app;
    addPosition("A'1");
    addPosition("B%2");
    addPosition("B_3");
    const int c = addPosition("C01");
    const int d = addPosition("D01", "00010001");
    const int e = addPosition("E01", "0002", "人民路");
    addPosition("F01", "0001", "路口", 0);
    book(c, 0, 30);   // starts today: booked and publishing
    book(d, -10, 5);  // publishing
    book(e, 3, 9);    // booked
    // The doubled quote is SQL's escape for the apostrophe in A'1.
    const int a = column("Select ID from TGGP where GGPCode='A''1'", "ID").value(0).toInt();
    // Only the hold's detail row is inserted. Its MainID 1 has no header row here.
    insert("Insert into TPreHoldDetail (MainID, GGPID, DealStu, PreHoldEnd) Values (1,?,0,?)", {a, sql::dbDay(kToday)});
    const int b = column("Select ID from TGGP where GGPCode='B%2'", "ID").value(0).toInt();
    insert("Insert into TPreHoldDetail (MainID, GGPID, DealStu, PreHoldEnd) Values (1,?,1,?)", {b, sql::dbDay(kToday)});
    QCOMPARE(codes(filter), expected);
}

void TestPositionRecords::classTree()
{
    TempApp app;
    // A 31-character name is stored cut to 30. The first root is 0001.
    const auto root = positions::addClass("", 0, QString(31, QChar(u'类')));
    QVERIFY(root);
    QCOMPARE(root->code, QString("0001"));
    QCOMPARE(root->name.size(), 30);
    const auto child = positions::addClass("0001", 1, "子类");
    QVERIFY(child);
    QCOMPARE(child->code, QString("00010001"));
    QVERIFY(positions::addClass("00010001", 2, "孙类"));
    // A rename is cut to 30 characters as well.
    QVERIFY(positions::renameClass("00010001", QString(40, QChar('x'))));
    QList<positions::PositionClass> classes;
    QVERIFY(positions::loadClasses(classes));
    QCOMPARE(classes.size(), 3);
    QCOMPARE(classes[1].name, QString(30, QChar('x')));
    // Codes gain one four-digit group per level, and the parent is the code one group shorter.
    QCOMPARE(classes[2].code, QString("000100010001"));
    QCOMPARE(classes[2].parentCode, QString("00010001"));
    QCOMPARE(classes[2].level, 2);
    // A root's parent code is read back as empty text.
    QCOMPARE(classes[0].parentCode, QString(""));
}

void TestPositionRecords::classInUse()
{
    TempApp app;
    positions::addClass("", 0, "甲");
    positions::addClass("0001", 1, "乙");
    positions::addClass("", 0, "丙");
    // A class with a child counts as in use even with no positions.
    QCOMPARE(positions::classInUse("0001"), InUse::Used);  // has a child
    QCOMPARE(positions::classInUse("00010001"), InUse::Free);
    addPosition("P1", "00010001");
    QCOMPARE(positions::classInUse("00010001"), InUse::Used);
    QCOMPARE(positions::classInUse("0002"), InUse::Free);
    // The class 00020003 was never added, yet a position filed under a code starting with 0002
    // still marks 0002 as used.
    addPosition("P2", "00020003");  // filed below a class that no longer exists
    QCOMPARE(positions::classInUse("0002"), InUse::Used);
}

void TestPositionRecords::saveWithAttachments()
{
    TempApp app;
    positions::Position row;
    row.code = "A01";
    row.address = "路口";
    row.price = 12.5;
    row.yxStart = QDateTime(kToday, QTime(0, 0));
    // The attachment IDs of -1 mean not yet stored, and the save fills them in.
    QList<positions::Attachment> attachments{{-1, -1, "实景", 0, "a.JPG", 1}, {-1, -1, "介绍", 1, "b.HTM", 0}};
    // The last argument lists the IDs of attachments to delete. None are deleted on the first
    // save.
    QVERIFY(positions::savePosition(row, attachments, {}));
    const int id = row.id;
    QVERIFY(id > 0);
    QVERIFY(attachments[0].id > 0 && attachments[1].id > 0);
    positions::Position loaded;
    QCOMPARE(positions::loadPosition(id, loaded), LoadResult::Found);
    QCOMPARE(loaded.code, QString("A01"));
    // useStu was never set on row, yet it reads back as 1.
    QCOMPARE(loaded.useStu, 1);
    QCOMPARE(loaded.price, std::optional<double>(12.5));
    QCOMPARE(loaded.yxStart, QDateTime(kToday, QTime(0, 0)));
    // The unset end date is stored and read back as the unset marker.
    QVERIFY(sql::isUnsetDate(loaded.yxEnd));
    // A DPosition that was never set is stored as empty text.
    QCOMPARE(column("Select DPosition from TGGP", "DPosition"), QStringList{""});  // never NULL
    QCOMPARE(column("Select AddressPY from TGGP", "AddressPY"), QStringList{"LK"});
    QCOMPARE(loaded.hasBZ, 0);

    attachments[0].name = "新名";
    // takeLast drops b.HTM from the list and passes its ID to the save for deletion.
    const int removed = attachments.takeLast().id;
    // The map's columns are the map's: a save keeps what the map changed meanwhile.
    DM().execute("Update TGGP Set HasBZ=1, WD=30.5 where ID=?", {id});
    loaded.address = "新址";
    // loaded still holds the hasBZ of 0 read earlier, yet the stored HasBZ and WD are the ones the
    // update wrote.
    QVERIFY(positions::savePosition(loaded, attachments, {removed}));
    QCOMPARE(loaded.id, id);
    QCOMPARE(column("Select HasBZ || '/' || WD as x from TGGP", "x"), QStringList{"1/30.5"});
    QList<positions::Attachment> stored;
    QVERIFY(positions::loadAttachments(id, stored));
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored[0].name, QString("新名"));
    QCOMPARE(stored[0].mapType, 1);
    QCOMPARE(column("Select Address from TGGP", "Address"), QStringList{"新址"});
}

void TestPositionRecords::failedSaveWritesNothing()
{
    TempApp app;
    positions::Position row;
    row.code = "A01";
    row.address = "路口";
    // A date the table refuses (five-digit year) fails the save: nothing of it stays.
    row.yxStart = QDateTime(QDate(10000, 1, 1), QTime(0, 0));
    QList<positions::Attachment> attachments{{-1, -1, "图", 0, "a.JPG", 0}};
    QVERIFY(!positions::savePosition(row, attachments, {}));
    // After a failed save, the position and attachment IDs stay -1 instead of naming rows that are
    // gone.
    QCOMPARE(row.id, -1);
    QCOMPARE(attachments[0].id, -1);
    QCOMPARE(count("Select count(*) from TGGP"), 0);
    QCOMPARE(count("Select count(*) from TGGPFJ"), 0);
}

void TestPositionRecords::deleteTakesWhatHangsOnIt()
{
    TempApp app;
    const int kept = addPosition("K");
    const int gone = addPosition("G");
    // Both positions get one row in each dependent table, so the counts below show that only
    // gone's rows go.
    for (int id : {kept, gone}) {
        insert("Insert into TGGPFJ (MainID, FileName) Values (?, ?)", {id, QString("f%1.JPG").arg(id)});
        insert("Insert into TPreHoldDetail (MainID, GGPID, DealStu) Values (1,?,0)", {id});
        insert("Insert into TXZDetail (GGPID, XZContent) Values (?, 'x')", {id});
        insert("Insert into NeedGLClientGGP (ClientID, GGPID) Values (1, ?)", {id});
    }
    book(kept, 0, 1);
    // kept has a contract and is used. gone has only holds and attachments, and counts as free.
    QCOMPARE(positions::positionInUse(kept), InUse::Used);
    QCOMPARE(positions::positionInUse(gone), InUse::Free);
    QStringList files;
    // The file names of the deleted attachments are handed back through files.
    QVERIFY(positions::deletePosition(gone, &files));
    QCOMPARE(files, QStringList{QString("f%1.JPG").arg(gone)});
    for (const char* table : {"TGGPFJ where MainID", "TPreHoldDetail where GGPID", "TXZDetail where GGPID",
                              "NeedGLClientGGP where GGPID", "TGGP where ID"}) {
        // Each table string ends in its key column, so the formatted text reads, for example, "…
        // from TGGPFJ where MainID=2".
        QCOMPARE(count(QString("Select count(*) from %1=%2").arg(table).arg(gone)), 0);
        QCOMPARE(count(QString("Select count(*) from %1=%2").arg(table).arg(kept)), 1);
    }
    // Deleting an ID that no longer exists reports failure.
    QVERIFY(!positions::deletePosition(gone));  // nothing left to delete
}

void TestPositionRecords::bindingRules()
{
    TempApp app;
    const int a = addPosition("A"), b = addPosition("B"), c = addPosition("C");
    // A position cannot be bound to itself.
    QCOMPARE(positions::bindPosition(a, a), positions::BindResult::ToItself);
    QCOMPARE(positions::bindPosition(a, b), positions::BindResult::Bound);
    // a is already bound, so c cannot bind to it.
    QCOMPARE(positions::bindPosition(c, a), positions::BindResult::TargetBound);
    // An ID with no position fails the bind.
    QCOMPARE(positions::bindPosition(c, 9999), positions::BindResult::Failed);
    // Only a holds a PosBandID, namely b's ID. b and c stay 0.
    QCOMPARE(column("Select PosBandID from TGGP order by ID", "PosBandID"), (QStringList{QString::number(b), "0", "0"}));
    QVERIFY(positions::unbindPosition(a));
    QCOMPARE(count(QString("Select PosBandID from TGGP where ID=%1").arg(a)), 0);
}

void TestPositionRecords::marksOrderedByCode()
{
    TempApp app;
    const int z = addPosition("Z9"), a = addPosition("A1"), m = addPosition("M5");
    QVERIFY(positions::markSelected({z, a}));
    // The marks come back ordered by code, A1 before Z9. M5 was never marked.
    QCOMPARE(positions::markedPositions(), (QList<int>{a, z}));
    QVERIFY(positions::clearSelectedMarks());
    QVERIFY(positions::markedPositions().isEmpty());
    Q_UNUSED(m);
}

void TestPositionRecords::customColumns()
{
    TempApp app;
    positions::CustomColumns s = positions::loadCustomColumns();
    // With nothing saved yet, defaults are returned: hidden columns named 自定义1 to 自定义5.
    QVERIFY(!s.stored);
    QCOMPARE(s.columns[4].name, QString("自定义5"));
    QVERIFY(!s.columns[0].shown);
    // Each entry is {shown, name, width}.
    s.columns[1] = {true, "灯光", 0};
    s.columns[2] = {false, "朝向", 120};
    QVERIFY(positions::saveCustomColumns(s));
    QVERIFY(positions::saveCustomColumns(s));  // the one row is rewritten
    // Saving twice still leaves one settings row.
    QCOMPARE(count("Select count(*) from TSelfDataField"), 1);
    const positions::CustomColumns read = positions::loadCustomColumns();
    QVERIFY(read.stored);
    QVERIFY(read.columns[1].shown);
    QCOMPARE(read.columns[1].name, QString("灯光"));
    // A saved width of 0 reads back as 66, while 120 is kept.
    QCOMPARE(read.columns[1].width, 66);
    QCOMPARE(read.columns[2].width, 120);
}

void TestPositionRecords::renovationList_data()
{
    QTest::addColumn<positions::RenovationFilter>("filter");
    QTest::addColumn<QStringList>("expected");
    positions::RenovationFilter f;
    f.start = kToday.addDays(-30);
    f.end = kToday;
    // The window covers whole days from -30 through today, so 23:00 today is included. The future
    // and old records are not. Newest comes first.
    QTest::newRow("window, newest first") << f << QStringList{"today 23:00", "first", "second"};
    f.start = kToday.addDays(-5);
    // A start of -5 includes first at 00:00 on that day and drops second at -6.
    QTest::newRow("start day included") << f << QStringList{"today 23:00", "first"};
    f.byDate = false;
    // With byDate off, every record is listed, including the future and old ones.
    QTest::newRow("no window") << f << QStringList{"future", "today 23:00", "first", "second", "old"};
    f.positionId = 2;
    QTest::newRow("second position by ID") << f << QStringList{"second"};
    // A positionId of -1 turns the ID filter off, so the position text is used.
    f.positionId = -1;
    f.position = "东门";
    QTest::newRow("by address") << f << QStringList{"second"};
    f.position = "S1";
    // Both positions share the code S1, so every record matches.
    QTest::newRow("code shared by two") << f << QStringList{"future", "today 23:00", "first", "second", "old"};
    f.position.clear();
    f.content = "%";
    // % is matched as a character, so only "old 100%" qualifies.
    QTest::newRow("content literal percent") << f << QStringList{"old"};
}

void TestPositionRecords::renovationList()
{
    QFETCH(positions::RenovationFilter, filter);
    QFETCH(QStringList, expected);
    TempApp app;
    const int first = addPosition("S1", "0001", "西门");
    const int second = addPosition("S1", "0001", "东门");  // a copied position keeps its code
    // This confirms that the copy got ID 2, which the "second position by ID" row filters on.
    QCOMPARE(second, 2);
    auto record = [](int ggp, const QDateTime& at, const QString& content) {
        positions::Renovation r;
        r.positionId = ggp;
        r.ocrTime = at;
        r.content = content;
        QVERIFY(positions::saveRenovation(r));
    };
    record(first, QDateTime(kToday.addDays(-5), QTime(0, 0)), "first");
    record(second, QDateTime(kToday.addDays(-6), QTime(9, 0)), "second");
    record(first, QDateTime(kToday, QTime(23, 0)), "today 23:00");
    record(first, QDateTime(kToday.addDays(-40), QTime(8, 0)), "old 100%");
    record(first, QDateTime(kToday.addDays(1), QTime(0, 0)), "future");
    QStringList shown = column(positions::renovationListSql(filter), "XZContent");
    // Each content is cut to its first word, or to two words for "today 23:00". For example, "old
    // 100%" is compared as "old".
    for (QString& s : shown) s = s.section(' ', 0, s.startsWith("today") ? 1 : 0);
    QCOMPARE(shown, expected);
}

QTEST_GUILESS_MAIN(TestPositionRecords)
#include "tst_positionrecords.moc"
