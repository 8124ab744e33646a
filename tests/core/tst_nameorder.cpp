// The order of names: Chinese by pinyin through the platform's collator, the
// same order whether two names are compared directly or through sort keys.
#include "core/NameOrder.h"

#include <QStringList>
#include <QTest>

class TestNameOrder : public QObject {
    Q_OBJECT
private slots:
    void sortsByPinyin_data();
    void sortsByPinyin();
    void equalNamesKeepTheirOrder();
};

void TestNameOrder::sortsByPinyin_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("expected");
    // Code-point order would be 上海 北京 广东 浙江.
    QTest::newRow("provinces") << QStringList{"浙江", "上海", "广东", "北京"}
                               << QStringList{"北京", "广东", "上海", "浙江"};
    QTest::newRow("full names") << QStringList{"浙江省", "上海市", "安徽省", "澳门特别行政区", "北京市"}
                                << QStringList{"安徽省", "澳门特别行政区", "北京市", "上海市", "浙江省"};
    QTest::newRow("same first character") << QStringList{"销售二部", "销售一部", "财务部"}
                                          << QStringList{"财务部", "销售二部", "销售一部"};
    QTest::newRow("a name before a longer one") << QStringList{"广州市天河区", "广州市"}
                                                << QStringList{"广州市", "广州市天河区"};
    QTest::newRow("codes keep their order") << QStringList{"0010", "B02", "0002", "A01"}
                                            << QStringList{"0002", "0010", "A01", "B02"};
}

void TestNameOrder::sortsByPinyin()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, expected);
    QStringList sorted = names;
    nameorder::sortByName(sorted, [](const QString& s) { return s; });
    QCOMPARE(sorted, expected);

    // Sort keys, as a long list uses them, give the same order.
    QStringList byKeys = names;
    std::stable_sort(byKeys.begin(), byKeys.end(), [](const QString& a, const QString& b) {
        return nameorder::sortKey(a).compare(nameorder::sortKey(b)) < 0;
    });
    QCOMPARE(byKeys, expected);
}

void TestNameOrder::equalNamesKeepTheirOrder()
{
    struct Row {
        int id;
        QString name;
    };
    QList<Row> rows{{1, "朝阳区"}, {2, "北京"}, {3, "朝阳区"}, {4, "北京"}};
    nameorder::sortByName(rows, [](const Row& r) { return r.name; });
    QList<int> ids;
    for (const Row& r : rows) ids << r.id;
    QCOMPARE(ids, (QList<int>{2, 4, 1, 3}));
    QCOMPARE(nameorder::compare("朝阳区", "朝阳区"), 0);
    QVERIFY(nameorder::less("北京", "上海"));
    QVERIFY(!nameorder::less("上海", "北京"));
}

QTEST_GUILESS_MAIN(TestNameOrder)
#include "tst_nameorder.moc"
