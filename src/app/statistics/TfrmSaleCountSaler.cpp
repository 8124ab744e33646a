/*
 * Declares the by-salesman turnover window: a hidden SalerID key, the name and a summed turnover
 * column. Totals come from turnoverBySalerSql, and the contract list from the current row's
 * salesman.
 */
#include "statistics/TfrmSaleCountSaler.h"

TfrmSaleCountSaler::TfrmSaleCountSaler(QWidget* parent)
    : TurnoverWindow(parent)
{
    declareTurnover({
        .caption = QStringLiteral("按业务员统计营业额"),
        .columns = {
            GridColumn("SalerID", "SalerID").hide(),
            GridColumn("name", "业务员", 120).footerText("合计"),
            GridColumn("TotalA", "营业额", 110).format("0.00").right().footerSum("0.00"),
        },
        .totals = statistics::turnoverBySalerSql,
        .contracts = [this](const statistics::SigningDays& days) -> std::optional<sql::BoundQuery> {
            // The SalerID value is passed as the grid holds it, without converting it to an int.
            return statistics::contractsOfSalerSql(days, grid->value(QStringLiteral("SalerID")));
        },
        .keyField = QStringLiteral("SalerID"),
    });
    // The rows are ordered by the name column.
    grid->setNameOrder(QStringLiteral("name"));
}

bool ShowSalesBySaler() { return windows::ShowChild<TfrmSaleCountSaler>() != nullptr; }
