/*
 * Draws amounts held in cents as yuan on a Qt Charts view. showLines and showBars both clear the
 * previous series and add new ones. setAxes then removes the old axes, builds a category axis and
 * a value axis, and attaches every series to both. The value range comes from rangeOf and includes
 * zero. categories() and seriesCount() read back what is shown.
 */
#include "statistics/MoneyChart.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QLineSeries>
#include <QValueAxis>
#include <algorithm>

namespace {

// For example, 12345 cents gives 123.45.
double yuan(qint64 cents) { return double(cents) / 100; }

// The range of the value axis: every amount and zero.
std::pair<double, double> rangeOf(const QList<MoneyChart::Series>& series)
{
    // Starting both ends at 0 keeps zero on the axis: amounts that are all positive still give a
    // low of 0.
    double low = 0, high = 0;
    for (const MoneyChart::Series& s : series)
        for (qint64 c : s.cents) {
            low = std::min(low, yuan(c));
            high = std::max(high, yuan(c));
        }
    // With no amounts, or only zeros, the range would be 0 to 0, so it is widened to 0 to 1.
    if (low == high) high = low + 1;
    return {low, high};
}

}  // namespace

MoneyChart::MoneyChart(const QString& title, QWidget* parent)
    : QChartView(parent)
{
    auto* chart = new QChart;
    chart->setTitle(title);
    chart->setAnimationOptions(QChart::NoAnimation);
    setChart(chart);
    setMinimumHeight(220);
}

void MoneyChart::setAxes(const QStringList& categories, double low, double high)
{
    QChart* c = chart();
    // Without deleting the old axes, each call would add another pair to the chart.
    for (QAbstractAxis* axis : c->axes()) {
        c->removeAxis(axis);
        delete axis;
    }
    auto* categoryAxis = new QBarCategoryAxis;
    categoryAxis->append(categories);
    auto* valueAxis = new QValueAxis;
    valueAxis->setTitleText(QStringLiteral("元"));
    valueAxis->setRange(low, high);
    valueAxis->applyNiceNumbers();
    c->addAxis(categoryAxis, Qt::AlignBottom);
    c->addAxis(valueAxis, Qt::AlignLeft);
    // The series are added before setAxes runs, so they can be attached here.
    for (QAbstractSeries* s : c->series()) {
        s->attachAxis(categoryAxis);
        s->attachAxis(valueAxis);
    }
}

void MoneyChart::showLines(const QStringList& categories, const QList<Series>& series)
{
    chart()->removeAllSeries();
    for (const Series& s : series) {
        auto* line = new QLineSeries;
        line->setName(s.name);
        // The x value is the category's index, so point i lines up with categories[i].
        for (int i = 0; i < s.cents.size(); ++i) line->append(i, yuan(s.cents[i]));
        chart()->addSeries(line);
    }
    const auto [low, high] = rangeOf(series);
    setAxes(categories, low, high);
}

void MoneyChart::showBars(const QStringList& categories, const QList<Series>& series)
{
    chart()->removeAllSeries();
    auto* bars = new QBarSeries;
    for (const Series& s : series) {
        auto* set = new QBarSet(s.name);
        for (qint64 c : s.cents) set->append(yuan(c));
        bars->append(set);
    }
    chart()->addSeries(bars);
    const auto [low, high] = rangeOf(series);
    setAxes(categories, low, high);
}

QStringList MoneyChart::categories() const
{
    const QList<QAbstractAxis*> axes = chart()->axes(Qt::Horizontal);
    auto* axis = axes.isEmpty() ? nullptr : qobject_cast<QBarCategoryAxis*>(axes.first());
    return axis ? axis->categories() : QStringList();
}

int MoneyChart::seriesCount() const
{
    int n = 0;
    for (QAbstractSeries* s : chart()->series()) {
        auto* bars = qobject_cast<QBarSeries*>(s);
        // A bar series counts as many series as it has bar sets; a line counts as one.
        n += bars ? int(bars->count()) : 1;
    }
    return n;
}
