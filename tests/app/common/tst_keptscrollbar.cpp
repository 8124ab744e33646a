// A scroll bar painted from kept images looks exactly as the style paints a
// plain one: the first time, again, and after its range, position, size or
// state changed.
#include "common/KeptScrollBar.h"

#include <QImage>
#include <QTest>

#include <functional>

namespace {

using BarChange = std::function<void(QScrollBar&)>;

void setUp(QScrollBar& bar, const QSize& size)
{
    bar.setRange(0, 1000);
    bar.setPageStep(50);
    bar.setValue(200);
    bar.resize(size);
    bar.show();
}

}  // namespace

class TestKeptScrollBar : public QObject {
    Q_OBJECT
private slots:
    void samePixelsAsTheStyle_data();
    void samePixelsAsTheStyle();
};

void TestKeptScrollBar::samePixelsAsTheStyle_data()
{
    QTest::addColumn<Qt::Orientation>("orientation");
    QTest::addColumn<BarChange>("change");

    const BarChange none = [](QScrollBar&) {};
    QTest::newRow("vertical") << Qt::Vertical << none;
    QTest::newRow("horizontal") << Qt::Horizontal << none;
    QTest::newRow("moved to the end") << Qt::Vertical << BarChange([](QScrollBar& bar) { bar.setValue(bar.maximum()); });
    QTest::newRow("longer range: smaller handle") << Qt::Horizontal << BarChange([](QScrollBar& bar) { bar.setMaximum(100000); });
    QTest::newRow("nothing to scroll") << Qt::Vertical << BarChange([](QScrollBar& bar) { bar.setRange(0, 0); });
    QTest::newRow("longer bar") << Qt::Vertical << BarChange([](QScrollBar& bar) { bar.resize(bar.width(), 400); });
    QTest::newRow("disabled") << Qt::Horizontal << BarChange([](QScrollBar& bar) { bar.setEnabled(false); });
    QTest::newRow("other palette") << Qt::Vertical << BarChange([](QScrollBar& bar) {
        QPalette palette = bar.palette();
        palette.setColor(QPalette::Button, QColor(200, 220, 160));
        palette.setColor(QPalette::Window, QColor(90, 90, 140));
        bar.setPalette(palette);
    });
}

// The kept bar is painted three times before the change (painted, kept, copied)
// and three times after it, each time against the plain bar in the same state.
void TestKeptScrollBar::samePixelsAsTheStyle()
{
    QFETCH(Qt::Orientation, orientation);
    QFETCH(BarChange, change);
    const QSize size = orientation == Qt::Vertical ? QSize(16, 240) : QSize(240, 16);
    QScrollBar plain(orientation);
    KeptScrollBar kept(orientation);
    setUp(plain, size);
    setUp(kept, size);
    for (int step = 0; step < 2; ++step) {
        if (step == 1) {
            change(plain);
            change(kept);
        }
        const QImage styled = plain.grab().toImage();
        for (int painting = 1; painting <= 3; ++painting) {
            const QImage image = kept.grab().toImage();
            QCOMPARE(image.size(), styled.size());
            QVERIFY2(image == styled, qPrintable(QStringLiteral("%1, painting %2").arg(step ? "changed" : "as set up").arg(painting)));
        }
    }
}

QTEST_MAIN(TestKeptScrollBar)
#include "tst_keptscrollbar.moc"
