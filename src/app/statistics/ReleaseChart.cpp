/*
 * Plots two release-rate lines, by area and by block count, against a fixed 0–100 axis. The
 * constructor creates both series and both axes once and attaches them. setRows replaces the
 * points, using the row index as x. It then rebuilds the time labels, thinned to at most
 * kMaxLabels, and sets the x range.
 */
#include "statistics/ReleaseChart.h"

#include <QCategoryAxis>
#include <QChart>
#include <QLineSeries>
#include <QValueAxis>

ReleaseChart::ReleaseChart(const QString& title, QWidget* parent)
    : QChartView(parent)
    , areaSeries(new QLineSeries)
    , blockSeries(new QLineSeries)
    , timeAxis(new QCategoryAxis)
{
    auto* chart = new QChart;
    chart->setTitle(title);
    chart->setAnimationOptions(QChart::NoAnimation);
    areaSeries->setName(QStringLiteral("面积发布率"));
    areaSeries->setColor(Qt::green);
    blockSeries->setName(QStringLiteral("块数发布率"));
    blockSeries->setColor(Qt::red);
    chart->addSeries(areaSeries);
    chart->addSeries(blockSeries);
    timeAxis->setTitleText(QStringLiteral("时间"));
    timeAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    auto* rateAxis = new QValueAxis;
    rateAxis->setTitleText(QStringLiteral("发布率(㎡)"));
    rateAxis->setRange(0, 100);
    rateAxis->setLabelFormat(QStringLiteral("%d"));
    chart->addAxis(timeAxis, Qt::AlignBottom);
    chart->addAxis(rateAxis, Qt::AlignLeft);
    for (QLineSeries* s : {areaSeries, blockSeries}) {
        s->attachAxis(timeAxis);
        s->attachAxis(rateAxis);
    }
    setChart(chart);
    setRenderHint(QPainter::Antialiasing, false);  // a year of points draws quickly
}

void ReleaseChart::setRows(const QList<statistics::ReleaseRow>& rows)
{
    QList<QPointF> area, blocks;
    area.reserve(rows.size());
    blocks.reserve(rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        // A missing rate is plotted as 0.
        area << QPointF(i, rows[i].areaRate.value_or(0));
        blocks << QPointF(i, rows[i].blockRate.value_or(0));
    }
    areaSeries->replace(area);
    blockSeries->replace(blocks);
    // Old labels are removed first, so labels from a previous call never remain.
    for (const QString& label : timeAxis->categoriesLabels()) timeAxis->remove(label);
    // The step is the row count divided by kMaxLabels, rounded up and at least 1, so no more than
    // kMaxLabels labels are added; with no rows the step is 1.
    const int step = std::max<int>(1, int((rows.size() + kMaxLabels - 1) / kMaxLabels));
    for (int i = 0; i < rows.size(); i += step) timeAxis->append(rows[i].label, i);
    // A half step of margin at each end keeps the first and last points off the edges; with zero
    // or one rows the range is -0.5 to 0.5.
    timeAxis->setRange(-0.5, std::max<double>(0.5, rows.size() - 0.5));
}
