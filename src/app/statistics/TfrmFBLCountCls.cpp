/*
 * Builds the 发布率统计-按广告位分类 window: a single grid of classes below the shared bar. compute() reads
 * the inventory in use and the releases per class for the period, and both reads must succeed. It
 * then writes one row per class, with its indented name and its area and block rates, each taken
 * against that class's own totals.
 */
#include "statistics/TfrmFBLCountCls.h"

#include "common/CellGrid.h"
#include "common/DateEdit.h"

#include <QVBoxLayout>

TfrmFBLCountCls::TfrmFBLCountCls(QWidget* parent)
    : ReleaseWindow(parent, QStringLiteral("发布率统计-按广告位分类"))
{
    grid = new CellGrid(this);
    grid->setTitle(windowTitle());
    const QStringList titles{QStringLiteral("TypeCode"), QStringLiteral("广告位分类"), QStringLiteral("发布面积(㎡)"),
                             QStringLiteral("总面积(㎡)"), QStringLiteral("面积发布率%"), QStringLiteral("发布块数"),
                             QStringLiteral("总块数"), QStringLiteral("块数发布率%")};
    // Two rows: the titles and one blank data row.
    grid->setGridSize(2, int(titles.size()));
    for (int c = 0; c < titles.size(); ++c) {
        grid->setCell(0, c, titles[c]);
        grid->setCellAlignment(0, c, Qt::AlignCenter);
        // Width 0 keeps the TypeCode cells in the grid while giving them no room. The class name
        // gets 180, the figures 90.
        grid->setColWidth(c, c == 0 ? 0 : c == 1 ? 180 : 90);
    }
    body->addWidget(grid);
}

bool TfrmFBLCountCls::compute()
{
    // The inventory is read without the period, so the totals line shows every position in use,
    // not those of the period.
    const std::optional<statistics::Inventory> inventory = statistics::inventoryInUse();
    const std::optional<QList<statistics::ClassRelease>> rows
        = statistics::releasesByClass(startBox->date(), endBox->date());
    if (!inventory || !rows) return readFailed();
    showInventory(*inventory);
    grid->setRows(1);
    // Shrinking to the title row first drops the old rows. The count then never falls below two,
    // as in the constructor.
    grid->setRows(std::max<int>(2, int(rows->size()) + 1));
    for (int r = 0; r < rows->size(); ++r) {
        const statistics::ClassRelease& c = rows->at(r);
        const QStringList cells{c.typeCode,
                                indentedClassName(c.typeName, c.level),
                                figureText(c.area),
                                figureText(c.totalArea),
                                dayRateText(statistics::percent(c.area, c.totalArea)),
                                QString::number(c.blocks),
                                QString::number(c.totalBlocks),
                                dayRateText(statistics::percent(c.blocks, c.totalBlocks))};
        for (int col = 0; col < cells.size(); ++col) grid->setCell(r + 1, col, cells[col]);
    }
    return true;
}

QString indentedClassName(const QString& name, int level)
{
    // Level 0 gets a "+" in front, levels 1 to 3 get 5, 11 and 19 spaces. Any other level gives an
    // empty string, so the name disappears from its row.
    switch (level) {
    case 0: return QStringLiteral("+") + name;
    case 1: return QString(5, QLatin1Char(' ')) + name;
    case 2: return QString(11, QLatin1Char(' ')) + name;
    case 3: return QString(19, QLatin1Char(' ')) + name;
    default: return {};
    }
}

bool ShowReleaseRateByClass() { return windows::ShowChild<TfrmFBLCountCls>() != nullptr; }
