/*
 * Builds the position-profit window. Its filters are a period, a position class and a salesman.
 * The grid shows money and usage figures per position, with a summary line, notes and a bar chart
 * of the highest and lowest margins. compute() builds a moneytime::ProfitFilter from the boxes,
 * calls profitByPosition and turns each row into grid values; on the way it writes the summary,
 * the notes and the chart. The schedule command is added only when kSchedule is bound, and it
 * forwards the current row's key.
 */
#include "statistics/PositionProfitWindow.h"

#include "common/Choosers.h"
#include "common/Commands.h"
#include "common/DateEdit.h"
#include "common/GridFormat.h"
#include "statistics/MoneyChart.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The same name is both checked with isBound and triggered with triggerForKey.
const QString kSchedule = QStringLiteral("ShowPositionSchedule");

QString percentText(const std::optional<double>& rate)
{
    // A missing rate shows as "-"; 12.5 shows as "12.50%".
    return rate ? gridformat::formatFloat(*rate, QStringLiteral("0.00")) + QStringLiteral("%") : QStringLiteral("-");
}

}  // namespace

PositionProfitWindow::PositionProfitWindow(QWidget* parent)
    : MoneyWindow(parent)
{
    QList<ListCommand> commands;
    // Without the binding there is no schedule button and no double-click action.
    if (commands::isBound(kSchedule))
        commands << ListCommand::other(QStringLiteral("排期表"), [this] { showSchedule(); }).doubleClick();
    declareMoney({
        .caption = QStringLiteral("广告位盈亏"),
        .mainTab = QStringLiteral("广告位"),
        .filters = {
            ListFilter::period(QStringLiteral("统计期间"), &period, 0),
            ListFilter::chooser(QStringLiteral("广告位分类"), &classBox, [this]() -> std::optional<QString> {
                QString code;
                if (!SelectPositionClassAny(code)) return std::nullopt;
                // The code is stored only when a class was chosen; the returned name is what fills
                // the box.
                classCode = code;
                return moneytime::positionClassName(code);
            }),
            ListFilter::chooser(QStringLiteral("业务员"), &salerBox, [this]() -> std::optional<QString> {
                const std::optional<IdName> chosen = SelectSaler();
                if (!chosen) return std::nullopt;
                // A cancelled choice leaves both salerId and the box unchanged.
                salerId = chosen->id;
                return chosen->name;
            }),
        },
        .columns = {
            GridColumn("ID", "ID").hide(),
            GridColumn("GGPCode", "广告位编码", 100).footerText("合计"),
            GridColumn("Address", "广告位名称", 180).footerCount("0条"),
            GridColumn("ClassName", "分类", 90),
            GridColumn("UseStu", "启用状态", 60).pick({"禁用", "启用"}),
            GridColumn("Revenue", "收入", 100).format("0.00").right().footerSum("0.00"),
            GridColumn("SiteCost", "场地成本", 100).format("0.00").right().footerSum("0.00"),
            GridColumn("ContractCost", "合同成本", 100).format("0.00").right().footerSum("0.00"),
            GridColumn("Margin", "毛利", 100).format("0.00").right().footerSum("0.00"),
            GridColumn("MarginRate", "毛利率%", 70).format("0.00").right(),
            GridColumn("IdleDays", "空闲天数", 70).right().footerSum("0"),
            GridColumn("ReleaseRate", "发布率%", 70).format("0.00").right(),
        },
        .rows = [this] { return compute(); },
        .chartTab = QStringLiteral("盈亏图"),
        .chartTitle = QStringLiteral("毛利最高与最低的广告位"),
        .commands = commands,
    });
    const QDate today = QDate::currentDate();
    period.start->setDate(QDate(today.year(), 1, 1));
    // The default period runs from the start of this year to today.
    period.end->setDate(today);
    summary = new QLabel(this);
    // layout() is the QVBoxLayout created in declareMoney, and the summary goes just above the
    // notes.
    static_cast<QVBoxLayout*>(layout())->insertWidget(layout()->indexOf(notes), summary);
}

moneytime::ProfitFilter PositionProfitWindow::filter() const
{
    moneytime::ProfitFilter f;
    f.from = period.from();
    f.to = period.to();
    // A filter applies only while its box has text, so clearing the box drops it even though
    // classCode or salerId keeps its old value.
    if (!classBox->text().isEmpty()) f.classCode = classCode;
    if (!salerBox->text().isEmpty()) f.salerId = salerId;
    return f;
}

std::optional<ComputedRows> PositionProfitWindow::compute()
{
    const std::optional<moneytime::ProfitReport> report = moneytime::profitByPosition(filter());
    if (!report) return std::nullopt;
    ComputedRows out{{"ID", "GGPCode", "Address", "ClassName", "UseStu", "Revenue", "SiteCost", "ContractCost",
                      "Margin", "MarginRate", "IdleDays", "ReleaseRate"},
                     {}};
    out.rows.reserve(size_t(report->rows.size()));
    for (const moneytime::PositionProfit& p : report->rows) {
        // A row with positionId 0 has no position, so its state, idle days and release rate stay
        // blank.
        const bool position = p.positionId != 0;
        out.rows.push_back({p.positionId, p.code, p.address, p.className, position ? QVariant(p.useStu) : QVariant(),
                            yuanValue(p.revenue), yuanValue(p.siteCost), yuanValue(p.contractCost),
                            yuanValue(p.margin()), rateValue(p.marginRate()),
                            position ? QVariant(p.idleDays()) : QVariant(),
                            position ? rateValue(p.releaseRate()) : QVariant()});
    }
    const moneytime::PositionProfit& t = report->total;
    // The total margin is in cents and is divided by 100 to show yuan.
    summary->setText(QStringLiteral("合计毛利 %1 元，毛利率 %2，发布率 %3")
                         .arg(gridformat::formatFloat(double(t.margin()) / 100, QStringLiteral("0.00")),
                              percentText(t.marginRate()), percentText(t.releaseRate())));
    showNotes(report->notes);
    showChart(*report);
    return out;
}

void PositionProfitWindow::showChart(const moneytime::ProfitReport& report)
{
    QList<const moneytime::PositionProfit*> ranked;
    for (const moneytime::PositionProfit& p : report.rows)
        if (p.positionId != 0) ranked << &p;
    // stable_sort keeps the report's order among equal margins.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto* a, const auto* b) { return a->margin() > b->margin(); });
    // The best, then the worst that are not among them, worst last.
    QList<const moneytime::PositionProfit*> shown = ranked.mid(0, kChartedEachWay);
    // With 30 positions, shown takes 0..19 and worstFrom = max(20, 10) = 20 adds 20..29, with no
    // repeats. With 50 positions the chart gets 0..19 and 30..49. With 15 positions all are shown
    // and nothing is added.
    const qsizetype worstFrom = std::max<qsizetype>(shown.size(), ranked.size() - kChartedEachWay);
    shown += ranked.mid(worstFrom);
    QStringList codes;
    MoneyChart::Series margin{QStringLiteral("毛利"), {}};
    for (const auto* p : shown) {
        codes << p->code;
        margin.cents << p->margin();
    }
    chart->showBars(codes, {margin});
}

void PositionProfitWindow::showSchedule()
{
    const int id = currentKey();
    // Keys of 0 or below, such as the row with no position, open nothing.
    if (id > 0) commands::triggerForKey(kSchedule, id);
}

bool ShowPositionProfit() { return windows::ShowChild<PositionProfitWindow>() != nullptr; }
