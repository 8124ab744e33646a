#pragma once
// 发布率统计: the release rates of a period day by day, with their monthly and
// yearly means, as tables and trend charts, for every class or one class with
// its sub-classes. A chart can be saved as a PNG picture.
#include "statistics/ReleaseWindow.h"

#include <QString>

class QLineEdit;
class QTabWidget;
class QToolButton;
class ReleaseChart;

class TfrmFBLCount : public ReleaseWindow {
    Q_OBJECT
public:
    explicit TfrmFBLCount(QWidget* parent = nullptr);
    bool compute() override;

    // Chooses a class (with its sub-classes) and computes again.
    void chooseClass();
    // Back to every class.
    void clearClass();
    // The chart of the tab shown, into a PNG file the user names.
    void saveChart();

    QString classCode;  // empty: every class
    QLineEdit* classNameBox;
    QToolButton* classButton;
    QToolButton* clearButton;
    QPushButton* saveChartButton;
    QTabWidget* tabs;
    CellGrid* grids[3];          // by day, month, year
    ReleaseChart* charts[3];

protected:
    CellGrid* shownGrid() const override;

private:
    void fill(int tab, const QList<statistics::ReleaseRow>& rows);
};

bool ShowReleaseRate();
