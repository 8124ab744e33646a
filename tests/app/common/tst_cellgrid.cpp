// The cell grid: cells by row and column with the title row, clearing, and what
// the preview receives from it.
#include "common/CellGrid.h"
#include "common/GridUtils.h"
#include "common/TfrmPreview.h"

#include <QHeaderView>
#include <QTest>

namespace {

// A 4 x 3 grid: titles in row 0, "r,c" elsewhere, row 2 painted green.
void fill(CellGrid& grid)
{
    // setGridSize(4, 3) gives grid rows 0 to 3 and columns 0 to 2; row 0 is the title row, so the
    // view holds only 3 scrolling rows until setFixedRows(0).
    grid.setGridSize(4, 3);
    for (int r = 0; r < 4; ++r) {
        // Titles read "T0" to "T2" and other cells "row,column", so grid cell (3, 0) holds "3,0",
        // which previewFromCells expects as the third data row.
        for (int c = 0; c < 3; ++c) grid.setCell(r, c, r == 0 ? QStringLiteral("T%1").arg(c) : QStringLiteral("%1,%2").arg(r).arg(c));
    }
    for (int c = 0; c < 3; ++c) grid.setCellColor(2, c, Qt::green);
}

// Joins each row's cells with '|', title row included, so a cleared data row of 3 columns reads
// "||".
QStringList texts(const CellGrid& grid)
{
    QStringList out;
    for (int r = 0; r < grid.rows(); ++r) {
        QStringList row;
        for (int c = 0; c < grid.cols(); ++c) row << grid.cell(r, c);
        out << row.join('|');
    }
    return out;
}

}  // namespace

class TestCellGrid : public QObject {
    Q_OBJECT
private slots:
    void titleRowIsRowZero();
    void clearing_data();
    void clearing();
    void previewFromCells();
};

void TestCellGrid::titleRowIsRowZero()
{
    CellGrid grid;
    fill(grid);
    QCOMPARE(grid.rows(), 4);
    QCOMPARE(grid.rowCount(), 3);  // the title row is the header, not a scrolling row
    QCOMPARE(grid.horizontalHeaderItem(1)->text(), QStringLiteral("T1"));
    // The view's first scrolling row is grid row 1, so view rows run one below grid rows while the
    // title row sits in the header.
    QCOMPARE(grid.item(0, 2)->text(), QStringLiteral("1,2"));
    QCOMPARE(grid.cellColor(2, 1), QColor(Qt::green));
    // A cell never coloured reports the palette's Base colour, not an invalid colour.
    QCOMPARE(grid.cellColor(1, 1), grid.palette().color(QPalette::Base));
    QCOMPARE(grid.cell(9, 0), QString());
    grid.setCell(9, 0, "outside");  // ignored, as cells outside the grid are

    // With no title row all 4 grid rows become view rows and the header is hidden; rows() still
    // counts 4.
    grid.setFixedRows(0);
    QCOMPARE(grid.rows(), 4);
    QCOMPARE(grid.rowCount(), 4);
    QVERIFY(grid.horizontalHeader()->isHidden());
}

void TestCellGrid::clearing_data()
{
    QTest::addColumn<bool>("advGrid");
    QTest::addColumn<bool>("resetColours");
    QTest::newRow("texts only") << false << false;
    QTest::newRow("texts and colours") << false << true;
    QTest::newRow("advanced grid") << true << false;
}

void TestCellGrid::clearing()
{
    QFETCH(bool, advGrid);
    QFETCH(bool, resetColours);
    CellGrid grid;
    fill(grid);
    // Both clearings keep the titles in row 0; the green of row 2 is kept unless resetColours is
    // set.
    if (advGrid) ClearAdvGridCells(&grid);
    else ClearAlignGridCells(&grid, resetColours);
    QCOMPARE(texts(grid), (QStringList{"T0|T1|T2", "||", "||", "||"}));
    QCOMPARE(grid.cellColor(2, 0), resetColours ? grid.palette().color(QPalette::Base) : QColor(Qt::green));

    // A grid holding only its title row: clearing leaves the titles and the empty title cell as
    // they were.
    CellGrid titlesOnly;
    titlesOnly.setGridSize(1, 2);
    titlesOnly.setCell(0, 0, "T0");
    ClearAlignGridCells(&titlesOnly, true);
    QCOMPARE(texts(titlesOnly), QStringList{"T0|"});
}

void TestCellGrid::previewFromCells()
{
    CellGrid grid;
    fill(grid);
    // A zero width reaches the print table as 0.
    grid.setColWidth(0, 0);
    grid.setColWidth(1, 120);
    grid.setColumnAlignment(2, Qt::AlignRight);
    TfrmPreview preview;
    // Row 0 of the grid becomes the single header row and grid rows 1 to 3 the 3 data rows.
    preview.ReadyAlignGrid("发布率统计", &grid);
    const PrintTable& table = preview.control();
    QCOMPARE(table.pCaption, QStringLiteral("发布率统计"));
    QCOMPARE(table.pHeaderRowCount, 1);
    QCOMPARE(table.pDataRowCount, 3);
    QCOMPARE(table.headerCell(1, 0), QStringLiteral("T1"));
    // Cells are addressed column first: dataCell(2, 0) is column 2 of the first data row, grid
    // cell (1, 2).
    QCOMPARE(table.dataCell(2, 0), QStringLiteral("1,2"));
    QCOMPARE(table.dataCell(0, 2), QStringLiteral("3,0"));
    QCOMPARE(table.colWidth(0), 0);
    QCOMPARE(table.colWidth(1), 120);
    // The right alignment given to column 2 arrives as 2; column 1, left by default, as 0.
    QCOMPARE(table.colAlign(2), 2);
    QCOMPARE(table.colAlign(1), 0);
    QVERIFY(!table.hasFooter());
}

QTEST_MAIN(TestCellGrid)
#include "tst_cellgrid.moc"
