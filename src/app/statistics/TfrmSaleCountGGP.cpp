/*
 * Declares the by-position turnover window: a hidden GGPID key, the position's code and name, and
 * a summed turnover column. Totals come from turnoverByPositionSql, and the contract list from the
 * GGPID of the current row.
 */
#include "statistics/TfrmSaleCountGGP.h"

TfrmSaleCountGGP::TfrmSaleCountGGP(QWidget* parent)
    : TurnoverWindow(parent)
{
    declareTurnover({
        .caption = QStringLiteral("按广告位统计业绩"),
        .columns = {
            GridColumn("GGPID", "GGPID").hide(),
            GridColumn("GGPCode", "广告位编码", 110).footerText("合计"),
            GridColumn("GGPName", "广告位名称", 220),
            GridColumn("Total", "营业额", 110).format("0.00").right().footerSum("0.00"),
        },
        .totals = statistics::turnoverByPositionSql,
        .contracts = [this](const statistics::SigningDays& days) -> std::optional<sql::BoundQuery> {
            // The current row's GGPID is read as an int each time the list follows the row.
            return statistics::contractsOfPositionSql(days, grid->value(QStringLiteral("GGPID")).toInt());
        },
        .keyField = QStringLiteral("GGPID"),
    });
}

bool ShowSalesByPosition() { return windows::ShowChild<TfrmSaleCountGGP>() != nullptr; }
