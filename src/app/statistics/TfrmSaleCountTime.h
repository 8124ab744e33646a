#pragma once
// 按时间段统计业绩: turnover per year, and per quarter and month when their
// boxes are ticked, over the signing days.
#include "statistics/TurnoverWindow.h"

class QCheckBox;

class TfrmSaleCountTime : public TurnoverWindow {
    Q_OBJECT
public:
    explicit TfrmSaleCountTime(QWidget* parent = nullptr);

    QCheckBox* yearTick = nullptr;
    QCheckBox* quarterTick = nullptr;
    QCheckBox* monthTick = nullptr;

private:
    void showGroupColumns();
};

bool ShowSalesByPeriod();
