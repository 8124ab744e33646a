#pragma once
// 按广告位统计业绩: the line totals per position over the signing days, with
// the contracts that book the position in the current row.
#include "statistics/TurnoverWindow.h"

class TfrmSaleCountGGP : public TurnoverWindow {
    Q_OBJECT
public:
    explicit TfrmSaleCountGGP(QWidget* parent = nullptr);
};

bool ShowSalesByPosition();
