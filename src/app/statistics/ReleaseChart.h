#pragma once
// The trend of the release rates: 面积发布率 in green and 块数发布率 in red
// over the rows of a table, the rate axis fixed from 0 to 100 and only as many
// time labels as stay readable.
#include "storage/statistics/ReleaseRate.h"

#include <QChartView>

class QCategoryAxis;
class QLineSeries;

class ReleaseChart : public QChartView {
    Q_OBJECT
public:
    ReleaseChart(const QString& title, QWidget* parent = nullptr);
    void setRows(const QList<statistics::ReleaseRow>& rows);

    QLineSeries* areaSeries;
    QLineSeries* blockSeries;
    QCategoryAxis* timeAxis;

    // The most time labels drawn; rows between them go unlabelled.
    static constexpr int kMaxLabels = 12;
};
