/*
 * Builds the lease-commitment window on MoneyWindow. The main grid has rows per month, the second
 * grid rows per provider, and the chart shows due and paid amounts per month as lines. The
 * constructor sets the period to twelve whole months, starting with the current one. compute()
 * turns the period into months and asks moneytime::leaseCommitments for both breakdowns. It fills
 * the second grid, the chart and the notes on the way, then returns the monthly rows.
 */
#include "statistics/LeaseCommitmentWindow.h"

#include "common/DateEdit.h"
#include "statistics/MoneyChart.h"

namespace {

QList<GridColumn> commitmentColumns(const char* firstTitle, bool withLeases)
{
    QList<GridColumn> columns{GridColumn("ID", "ID").hide(), GridColumn("Label", firstTitle, 140).footerText("合计")};
    // Only the provider table has a lease-count column.
    if (withLeases) columns << GridColumn("Leases", "租赁合同数", 80).right().footerSum("0");
    columns << GridColumn("Due", "应付", 110).format("0.00").right().footerSum("0.00")
            << GridColumn("Paid", "已付", 110).format("0.00").right().footerSum("0.00")
            << GridColumn("Unpaid", "未付(承诺)", 110).format("0.00").right().footerSum("0.00");
    return columns;
}

ComputedRows commitmentRows(const QList<moneytime::CommitmentRow>& rows)
{
    // The field list always names Leases, even for the monthly table that has no column for it. ID
    // is a running row number from 1, not a stored key.
    ComputedRows out{{"ID", "Label", "Leases", "Due", "Paid", "Unpaid"}, {}};
    for (const moneytime::CommitmentRow& r : rows)
        out.rows.push_back({int(out.rows.size()) + 1, r.label, r.leases, yuanValue(r.due), yuanValue(r.paid),
                            yuanValue(r.unpaid())});
    return out;
}

}  // namespace

LeaseCommitmentWindow::LeaseCommitmentWindow(QWidget* parent)
    : MoneyWindow(parent)
{
    declareMoney({
        .caption = QStringLiteral("租赁承诺"),
        .mainTab = QStringLiteral("按月"),
        .filters = {ListFilter::period(QStringLiteral("统计期间"), &span, 0)},
        .columns = commitmentColumns("月份", false),
        .rows = [this] { return compute(); },
        .secondTab = QStringLiteral("按供应商"),
        .secondColumns = commitmentColumns("供应商", true),
        .chartTab = QStringLiteral("趋势图"),
        .chartTitle = QStringLiteral("每月应付租金"),
    });
    const QDate first(QDate::currentDate().year(), QDate::currentDate().month(), 1);
    span.start->setDate(first);
    // From the 1st of the current month M to the day before the 1st of month M+12, that is, the
    // last day of month M+11.
    span.end->setDate(first.addMonths(12).addDays(-1));
}

std::optional<ComputedRows> LeaseCommitmentWindow::compute()
{
    const std::optional<moneytime::Commitments> c = moneytime::leaseCommitments(monthsOf(span));
    // A failed read yields no rows, and neither the second grid nor the chart is touched.
    if (!c) return std::nullopt;
    ComputedRows byProvider = commitmentRows(c->byProvider);
    secondGrid->setRecords(byProvider.fields, std::move(byProvider.rows));
    MoneyChart::Series due{QStringLiteral("应付"), {}}, paid{QStringLiteral("已付"), {}};
    QStringList months;
    for (const moneytime::CommitmentRow& r : c->byMonth) {
        // The earlier-unpaid and later rows stay in the main grid but are left off the chart,
        // which shows only the months themselves.
        if (r.label == moneytime::kEarlierUnpaid || r.label == moneytime::kLater) continue;
        months << r.label;
        // The due and paid lists grow in step with months, so index i of each belongs to the same
        // month.
        due.cents << r.due;
        paid.cents << r.paid;
    }
    chart->showLines(months, {due, paid});
    showNotes(c->notes);
    return commitmentRows(c->byMonth);
}

bool ShowLeaseCommitments() { return windows::ShowChild<LeaseCommitmentWindow>() != nullptr; }
