/*
 * Declares the turnover-by-period window: year, quarter and month columns with a summed turnover.
 * Three ticks are added after the signing days. The quarter and month ticks choose the grouping of
 * the query, and after every read the matching columns are shown or hidden.
 */
#include "statistics/TfrmSaleCountTime.h"

#include <QCheckBox>

TfrmSaleCountTime::TfrmSaleCountTime(QWidget* parent)
    : TurnoverWindow(parent)
{
    declareTurnover({
        .caption = QStringLiteral("按时间段统计业绩"),
        .columns = {
            GridColumn("OcrYear", "年", 70).footerText("合计"),
            GridColumn("OcrQuarter", "季度", 60),
            GridColumn("OcrMonth", "月", 60),
            GridColumn("TotalA", "营业额", 110).format("0.00").right().footerSum("0.00"),
        },
        .totals = [this](const statistics::SigningDays& days) {
            // The ticks are read when the query is built, so a change takes effect at the next 统计.
            return statistics::turnoverByPeriodSql(days, quarterTick->isChecked(), monthTick->isChecked());
        },
        .moreFilters = {
            ListFilter::check(QStringLiteral("年"), &yearTick, true),
            ListFilter::check(QStringLiteral("季"), &quarterTick, true),
            ListFilter::check(QStringLiteral("月"), &monthTick, true),
        },
        .afterRead = [this] { showGroupColumns(); },
    });
    // The year tick starts checked and cannot be unticked.
    yearTick->setEnabled(false);  // the year is always a group
}

void TfrmSaleCountTime::showGroupColumns()
{
    // Columns 1 and 2 are quarter and month. This runs after every read, so they follow the ticks
    // as they stand then.
    grid->setColumnVisible(1, quarterTick->isChecked());
    grid->setColumnVisible(2, monthTick->isChecked());
}

bool ShowSalesByPeriod() { return windows::ShowChild<TfrmSaleCountTime>() != nullptr; }
