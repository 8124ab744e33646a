// Grid cells painted by the lean text delegate look exactly as the style paints
// them: the same pixels for every kind of cell a list shows, selected, current
// and in colour, when painted first and when painted again from kept cells.
// A list's view draws its grid lines on the same pixels as the table view, and
// its header's sections copied from kept images as the style paints them.
#include "common/CellTextDelegate.h"
#include "common/GridView.h"
#include "common/ListGrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QItemSelectionModel>
#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// One look for the data cells of a test row; the colours default to invalid, which leaves the
// item's own colours, and tick makes column 2 checkable.
struct Cell {
    QString text;
    Qt::Alignment alignment = Qt::AlignLeft;
    QColor background;
    QColor foreground;
    bool tick = false;
};

void fill(QStandardItemModel& model, const Cell& cell)
{
    // 4 rows by 3 columns: row 0 holds titles "序号0" to "序号2", rows 1 to 3 the cell's text.
    model.setRowCount(4);
    model.setColumnCount(3);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) {
            auto* item = new QStandardItem(r == 0 ? QStringLiteral("序号%1").arg(c) : cell.text);
            // The alignment is stored as an int with AlignVCenter added, so every cell is centred
            // vertically in its 22-pixel row.
            item->setData(int(cell.alignment | Qt::AlignVCenter), Qt::TextAlignmentRole);
            // Colours go only on row 2, so one image shows coloured and plain rows side by side.
            if (cell.background.isValid() && r == 2) item->setBackground(cell.background);
            if (cell.foreground.isValid() && r == 2) item->setForeground(cell.foreground);
            if (cell.tick && c == 2) {
                item->setCheckable(true);
                // r % 2 checks rows 1 and 3 and leaves rows 0 and 2 unchecked, so both tick states
                // are painted.
                item->setCheckState(r % 2 ? Qt::Checked : Qt::Unchecked);
            }
            model.setItem(r, c, item);
        }
}

// A null delegate leaves the view's own delegate, which gives the style's painting to compare
// against; fixed sizes keep both images pixel for pixel alike.
std::unique_ptr<QTableView> shownView(QStandardItemModel& model, QAbstractItemDelegate* delegate, bool focused)
{
    auto view = std::make_unique<QTableView>();
    view->setModel(&model);
    if (delegate) view->setItemDelegate(delegate);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setWordWrap(false);
    view->verticalHeader()->setDefaultSectionSize(22);
    // Columns of 60, 90 and 120 pixels: 270 in a 360-pixel view, so long texts in column 0 and 1
    // get shortened.
    view->setColumnWidth(0, 60);
    view->setColumnWidth(1, 90);
    view->setColumnWidth(2, 120);
    view->resize(360, 160);
    view->show();
    // Without focus the view paints its current and selected cells in the unfocused look.
    if (focused) {
        view->activateWindow();
        view->setFocus();
    }
    // Row 1 holds the current cell in every image, so the current-cell painting is always
    // compared.
    view->setCurrentIndex(model.index(1, 1));
    return view;
}

QImage painted(QStandardItemModel& model, QAbstractItemDelegate* delegate, bool focused)
{
    // The view goes away after the grab; only its image is kept.
    return shownView(model, delegate, focused)->grab().toImage();
}

// A cell is painted directly the first time, kept the second, copied from
// what was kept after that: three paintings show every way.
void compareRepaints(QTableView& view, const QImage& styled)
{
    // Each grab repaints the whole view, so three grabs reach the first painting, the kept one and
    // the copied one; the message names which painting differed.
    for (int painting = 1; painting <= 3; ++painting) {
        const QImage lean = view.grab().toImage();
        QCOMPARE(lean.size(), styled.size());
        QVERIFY2(lean == styled, qPrintable(QStringLiteral("painting %1").arg(painting)));
    }
}

}  // namespace

class TestCellTextDelegate : public QObject {
    Q_OBJECT
private slots:
    void samePixelsAsTheStyle_data();
    void samePixelsAsTheStyle();
    void keptCellsFollowTheView_data();
    void keptCellsFollowTheView();
    void gridViewPaintsAsTheTableView_data();
    void gridViewPaintsAsTheTableView();
    void headerSectionsAsTheStylePaintsThem_data();
    void headerSectionsAsTheStylePaintsThem();

private:
    // A second window that can be made active, so the tested view's window goes inactive in the
    // keptCellsFollowTheView row that needs it.
    QWidget otherWindow_;
};

void TestCellTextDelegate::samePixelsAsTheStyle_data()
{
    QTest::addColumn<Cell>("cell");
    QTest::addColumn<bool>("focused");

    QTest::newRow("Chinese and Latin, left") << Cell{QStringLiteral("北京A区 Road 12")} << true;
    QTest::newRow("number, right; shortened where narrow") << Cell{QStringLiteral("12,345.50"), Qt::AlignRight} << true;
    QTest::newRow("centred, shortened where narrow") << Cell{QStringLiteral("2024-03-05 10:20"), Qt::AlignHCenter} << true;
    QTest::newRow("centred, without focus") << Cell{QStringLiteral("月"), Qt::AlignHCenter} << false;
    QTest::newRow("too long: shortened") << Cell{QStringLiteral("广州市天河区体育西路一百二十三号大厦东侧")} << true;
    QTest::newRow("empty") << Cell{QString()} << true;
    // Light blue background and red text, both on row 2 only.
    QTest::newRow("row colours") << Cell{QStringLiteral("到期"), Qt::AlignLeft, QColor(166, 202, 240), Qt::red} << true;
    // The empty braces leave both colours invalid; only the tick box is added.
    QTest::newRow("tick box column") << Cell{QStringLiteral("是"), Qt::AlignLeft, {}, {}, true} << true;
    // Word wrap is off in shownView, so the newline is painted as the style paints it in one line.
    QTest::newRow("two lines") << Cell{QStringLiteral("上行\n下行")} << true;
}

void TestCellTextDelegate::samePixelsAsTheStyle()
{
    QFETCH(Cell, cell);
    QFETCH(bool, focused);
    QStandardItemModel model;
    fill(model, cell);
    // The reference comes from a view with no delegate; a second view then paints the same model
    // with the delegate.
    const QImage styled = painted(model, nullptr, focused);
    CellTextDelegate delegate;
    compareRepaints(*shownView(model, &delegate, focused), styled);
}

using ViewChange = std::function<void(QTableView&)>;

void TestCellTextDelegate::keptCellsFollowTheView_data()
{
    QTest::addColumn<ViewChange>("change");

    // Each change alters something the look of a cell depends on, so a cell kept from before the
    // change would show the old look.
    QTest::newRow("larger font") << ViewChange([](QTableView& view) {
        QFont font = view.font();
        font.setPointSizeF(font.pointSizeF() + 3);
        view.setFont(font);
    });
    QTest::newRow("narrower column: shortened") << ViewChange([](QTableView& view) { view.setColumnWidth(2, 40); });
    // Wider than the whole store of kept cells: painted each time, never kept.
    QTest::newRow("column of 100,000 pixels") << ViewChange([](QTableView& view) { view.setColumnWidth(2, 100000); });
    QTest::newRow("other text colour") << ViewChange([](QTableView& view) {
        QPalette palette = view.palette();
        palette.setColor(QPalette::Text, QColor(30, 90, 30));
        view.setPalette(palette);
    });
    QTest::newRow("other view background") << ViewChange([](QTableView& view) {
        QPalette palette = view.palette();
        palette.setColor(QPalette::Base, QColor(250, 240, 200));
        view.setPalette(palette);
    });
    // Sets the inactive text colour, then activates otherWindow_, so the view paints with the
    // inactive colours it was just given.
    QTest::newRow("window made inactive, its own inactive text colour") << ViewChange([this](QTableView& view) {
        QPalette palette = view.palette();
        palette.setColor(QPalette::Inactive, QPalette::Text, QColor(120, 30, 30));
        view.setPalette(palette);
        otherWindow_.show();
        QApplication::setActiveWindow(&otherWindow_);
    });
    QTest::newRow("style sheet: background, item borders") << ViewChange([](QTableView& view) {
        view.setStyleSheet(QStringLiteral("QTableView { background: #ffffe0; } "
                                          "QTableView::item { border-bottom: 1px solid #c04040; }"));
    });
    // Moves the current cell to (3, 0), so other rows are painted as current than before.
    QTest::newRow("other selection") << ViewChange([](QTableView& view) { view.setCurrentIndex(view.model()->index(3, 0)); });
}

// Cells kept from one look are never shown for another: after the view changes,
// the lean grid still paints what the style paints.
void TestCellTextDelegate::keptCellsFollowTheView()
{
    QFETCH(ViewChange, change);
    QStandardItemModel model;
    fill(model, Cell{QStringLiteral("北京A区 Road 12")});
    CellTextDelegate delegate;
    const std::unique_ptr<QTableView> lean = shownView(model, &delegate, true);
    // Three grabs before the change fill the store of kept cells with the old look.
    for (int painting = 0; painting < 3; ++painting) lean->grab();
    // The reference view gets the change before its first painting, so it never had the old look.
    const QImage styled = [&] {
        const std::unique_ptr<QTableView> view = shownView(model, nullptr, true);
        change(*view);
        return view->grab().toImage();
    }();
    // The reference view was shown focused after this one; the lean view is made active and
    // focused again so both are painted with the same focus.
    lean->activateWindow();
    lean->setFocus();
    // The change comes after the cells were kept, so reusing any kept cell of the old look breaks
    // the comparison.
    change(*lean);
    compareRepaints(*lean, styled);
}

void TestCellTextDelegate::gridViewPaintsAsTheTableView_data()
{
    QTest::addColumn<ViewChange>("change");
    QTest::addColumn<QRect>("painted");  // of the viewport; empty for all of it

    const ViewChange none = [](QTableView&) {};
    QTest::newRow("whole view") << none << QRect();
    // Only this region is rendered; the rest of the image stays magenta in both views and must
    // match too.
    QTest::newRow("one row and a corner painted") << none << QRect(20, 22, 300, 30);
    QTest::newRow("right to left") << ViewChange([](QTableView& view) { view.setLayoutDirection(Qt::RightToLeft); })
                                   << QRect();
    QTest::newRow("hidden row and column, scrolled") << ViewChange([](QTableView& view) {
        view.setRowHidden(2, true);
        view.setColumnHidden(1, true);
        view.horizontalScrollBar()->setValue(25);
        view.verticalScrollBar()->setValue(1);
    }) << QRect();
    QTest::newRow("alternate rows, a row selected") << ViewChange([](QTableView& view) {
        view.setAlternatingRowColors(true);
        view.selectRow(3);
    }) << QRect();
    QTest::newRow("no headers, rows shorter than the view") << ViewChange([](QTableView& view) {
        view.horizontalHeader()->hide();
        view.verticalHeader()->hide();
        // 30 rows less 25 leaves rows 0 to 4, far shorter than the 260-pixel view, so the empty
        // area below them is compared.
        view.model()->removeRows(5, view.model()->rowCount() - 5);
    }) << QRect();
}

void TestCellTextDelegate::gridViewPaintsAsTheTableView()
{
    QFETCH(ViewChange, change);
    QFETCH(QRect, painted);
    // Builds the same 30 by 6 model, size and column widths for either view, so the two images
    // differ only by how each view paints.
    auto drawn = [&](QTableView& view) {
        QStandardItemModel model(30, 6);
        for (int r = 0; r < model.rowCount(); ++r)
            for (int c = 0; c < model.columnCount(); ++c) model.setItem(r, c, new QStandardItem(QStringLiteral("格%1").arg(c)));
        view.setModel(&model);
        view.resize(360, 260);
        // Widths 50, 57, 64, 71, 78 and 85 add up to 405, wider than the 360-pixel view, so it can
        // scroll horizontally by 25 pixels.
        for (int c = 0; c < model.columnCount(); ++c) view.setColumnWidth(c, 50 + 7 * c);
        view.show();
        change(view);
        // Any pixel left unpainted stays magenta, so a view that paints outside the region, or
        // misses part of it, gives a different image.
        QImage image(view.viewport()->size(), QImage::Format_RGB32);
        image.fill(Qt::magenta);
        view.viewport()->render(&image, {}, painted.isEmpty() ? QRegion(view.viewport()->rect()) : QRegion(painted));
        return image;
    };
    QTableView table;
    GridView grid;
    // GridView reports no pen for its grid, yet its image has to equal the table view's, grid
    // lines included.
    QCOMPARE(grid.gridStyle(), Qt::NoPen);
    QVERIFY(drawn(grid) == drawn(table));
}

using HeaderChange = std::function<void(QHeaderView&)>;

void TestCellTextDelegate::headerSectionsAsTheStylePaintsThem_data()
{
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<HeaderChange>("change");
    QTest::addColumn<bool>("oneLevel");  // against the header view's own painting; else the first painting's

    const HeaderChange none = [](QHeaderView&) {};
    QTest::newRow("titles") << QStringList{"编码", "名称 Name", "单价"} << none << true;
    QTest::newRow("sort marker") << QStringList{"合同号", "客户", "金额"} << HeaderChange([](QHeaderView& h) {
        h.setSortIndicatorShown(true);
        h.setSortIndicator(1, Qt::DescendingOrder);
    }) << true;
    QTest::newRow("right to left") << QStringList{"业务员", "部门", "电话"}
                                   << HeaderChange([](QHeaderView& h) { h.setLayoutDirection(Qt::RightToLeft); }) << true;
    QTest::newRow("larger font") << QStringList{"地址", "规格", "备注"} << HeaderChange([](QHeaderView& h) {
        QFont larger = h.font();
        larger.setPointSize(larger.pointSize() + 3);
        h.setFont(larger);
    }) << true;
    QTest::newRow("highlighted column") << QStringList{"位置", "面积", "状态"} << HeaderChange([](QHeaderView& h) {
        h.setHighlightSections(true);
        h.selectionModel()->select(h.model()->index(0, 2), QItemSelectionModel::Select | QItemSelectionModel::Columns);
    }) << true;
    QTest::newRow("two levels, merged upper titles")
        << QStringList{"发布日期|开始", "发布日期|结束", "单位"} << HeaderChange([](QHeaderView& h) { h.setFixedHeight(52); })
        << false;
}

// Each look is painted directly first, kept the second time, copied after;
// a changed header shows its new looks.
void TestCellTextDelegate::headerSectionsAsTheStylePaintsThem()
{
    QFETCH(QStringList, titles);
    QFETCH(HeaderChange, change);
    QFETCH(bool, oneLevel);
    // One data row count of 3 and a column for each title; the titles become the horizontal header
    // labels.
    QStandardItemModel model(3, int(titles.size()));
    model.setHorizontalHeaderLabels(titles);
    // One selection model shared by both headers, so selecting a column in one selects it in the
    // other too.
    QItemSelectionModel selection(&model);
    const auto shown = [&](QHeaderView& header) {
        header.setModel(&model);
        header.setSelectionModel(&selection);
        // Height 26 and sections of 80, 90 and 100 pixels in a 330-pixel header, so an empty
        // stretch right of the sections is painted too.
        header.setFixedHeight(26);
        header.resize(330, header.height());
        for (int c = 0; c < model.columnCount(); ++c) header.resizeSection(c, 80 + 10 * c);
        header.show();
    };
    // The plain QHeaderView is the reference painted by the header view itself.
    QHeaderView plain(Qt::Horizontal);
    GroupHeader grouped;
    shown(plain);
    shown(grouped);
    // The looks before the change kept: none of them is shown for another.
    for (int painting = 1; painting <= 3; ++painting) grouped.grab();
    change(plain);
    change(grouped);
    // First painting after the change, with the looks from before the change already kept.
    const QImage first = grouped.grab().toImage();
    // For two levels the plain header would show the "|" titles, so the first painting is taken as
    // expected and only the repeat paintings are checked against it.
    const QImage expected = oneLevel ? plain.grab().toImage() : first;
    QVERIFY(first == expected);
    // Paintings 2 and 3 come from what was kept and copied, and must equal the expected image.
    for (int painting = 2; painting <= 3; ++painting)
        QVERIFY2(grouped.grab().toImage() == expected, qPrintable(QStringLiteral("painting %1").arg(painting)));
}

QTEST_MAIN(TestCellTextDelegate)
#include "tst_celltextdelegate.moc"
