/*
 * Declares the revenue forecast window to MoneyWindow: a period and a salesman chooser as filters,
 * a by-month tab, a by-salesman tab and a chart tab. Each read calls compute(), which asks
 * moneytime::revenueForecast for the months of the span. Along the way it fills the second grid
 * and the chart, then returns the by-month rows for the main grid.
 */
#include "statistics/RevenueForecastWindow.h"

#include "common/Choosers.h"
#include "common/DateEdit.h"
#include "statistics/MoneyChart.h"

#include <QLineEdit>

namespace {

// Both tabs use these columns and differ only in the title of the label column. Every money column
// has a footer sum.
QList<GridColumn> forecastColumns(const char* firstTitle)
{
    return {
        GridColumn("ID", "ID").hide(),
        GridColumn("Label", firstTitle, 100).footerText("合计"),
        GridColumn("Revenue", "预计收入", 110).format("0.00").right().footerSum("0.00"),
        GridColumn("Due", "应收分期", 110).format("0.00").right().footerSum("0.00"),
        GridColumn("Received", "已收分期", 110).format("0.00").right().footerSum("0.00"),
        GridColumn("Outstanding", "未收分期", 110).format("0.00").right().footerSum("0.00"),
        GridColumn("Overdue", "逾期未收", 110).format("0.00").right().footerSum("0.00"),
    };
}

ComputedRows forecastRows(const QList<moneytime::ForecastRow>& rows)
{
    // The field names match, position by position, the values pushed into each row below.
    ComputedRows out{{"ID", "Label", "Revenue", "Due", "Received", "Outstanding", "Overdue"}, {}};
    for (const moneytime::ForecastRow& r : rows)
        out.rows.push_back({int(out.rows.size()) + 1, r.label, yuanValue(r.revenue), yuanValue(r.due),
                            yuanValue(r.received), yuanValue(r.outstanding()), yuanValue(r.overdue)});
    return out;
}

}  // namespace

RevenueForecastWindow::RevenueForecastWindow(QWidget* parent)
    : MoneyWindow(parent)
{
    declareMoney({
        .caption = QStringLiteral("收入与回款预测"),
        .mainTab = QStringLiteral("按月"),
        .filters = {
            ListFilter::period(QStringLiteral("预测期间"), &span, 0),
            ListFilter::chooser(QStringLiteral("业务员"), &salerBox, [this]() -> std::optional<QString> {
                const std::optional<IdName> chosen = SelectSaler();
                // Cancelling the chooser returns nullopt and leaves salerId as it was.
                if (!chosen) return std::nullopt;
                salerId = chosen->id;
                return chosen->name;
            }),
        },
        .columns = forecastColumns("月份"),
        .rows = [this] { return compute(); },
        .secondTab = QStringLiteral("按业务员"),
        .secondColumns = forecastColumns("业务员"),
        .chartTab = QStringLiteral("趋势图"),
        .chartTitle = QStringLiteral("收入与回款预测"),
    });
    // The span runs from the first of the current month to the day before the same date a year
    // later: twelve whole months, the current one included.
    const QDate first(QDate::currentDate().year(), QDate::currentDate().month(), 1);
    span.start->setDate(first);
    span.end->setDate(first.addMonths(12).addDays(-1));
}

std::optional<ComputedRows> RevenueForecastWindow::compute()
{
    // An empty box means every salesman (-1), whatever salerId still holds from an earlier choice.
    const int saler = salerBox->text().isEmpty() ? -1 : salerId;
    const std::optional<moneytime::Forecast> forecast
        = moneytime::revenueForecast(monthsOf(span), saler, QDate::currentDate());
    // On a failed read the second grid and the chart keep what they showed before.
    if (!forecast) return std::nullopt;
    ComputedRows bySaler = forecastRows(forecast->bySaler);
    secondGrid->setRecords(bySaler.fields, std::move(bySaler.rows));
    MoneyChart::Series revenue{QStringLiteral("预计收入"), {}}, due{QStringLiteral("应收分期"), {}},
        received{QStringLiteral("已收分期"), {}};
    QStringList months;
    // byMonth is indexed up to months.count, so it must hold at least that many rows. The chart
    // gets the raw cents, while the grids get yuanValue().
    for (int i = 0; i < forecast->months.count; ++i) {
        const moneytime::ForecastRow& r = forecast->byMonth[i];
        months << r.label;
        revenue.cents << r.revenue;
        due.cents << r.due;
        received.cents << r.received;
    }
    chart->showLines(months, {revenue, due, received});
    showNotes(forecast->notes);
    // These rows go to the main, by-month grid.
    return forecastRows(forecast->byMonth);
}

bool ShowRevenueForecast() { return windows::ShowChild<RevenueForecastWindow>() != nullptr; }
