#pragma once
// 发布率统计-按广告位分类: for every class over a whole period, its positions in
// use booked in the period against all its positions in use, by area and by
// number; a class's row includes its sub-classes.
#include "statistics/ReleaseWindow.h"

class TfrmFBLCountCls : public ReleaseWindow {
    Q_OBJECT
public:
    explicit TfrmFBLCountCls(QWidget* parent = nullptr);
    bool compute() override;

    CellGrid* grid;

protected:
    CellGrid* shownGrid() const override { return grid; }
};

// A class name indented by its level, as the class column shows it.
QString indentedClassName(const QString& name, int level);

bool ShowReleaseRateByClass();
