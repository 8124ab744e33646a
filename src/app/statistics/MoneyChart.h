#pragma once
// The charts of the money windows: amounts in yuan by category (a month or a
// position), as lines or as bars, one series each.
#include <QChartView>
#include <QList>
#include <QString>
#include <QStringList>

class MoneyChart : public QChartView {
    Q_OBJECT
public:
    struct Series {
        QString name;
        QList<qint64> cents;  // one per category
    };

    explicit MoneyChart(const QString& title, QWidget* parent = nullptr);
    void showLines(const QStringList& categories, const QList<Series>& series);
    void showBars(const QStringList& categories, const QList<Series>& series);

    // The categories and series shown, for whoever reads the chart back.
    QStringList categories() const;
    int seriesCount() const;

private:
    void setAxes(const QStringList& categories, double low, double high);
};
