#pragma once
// 按业务员统计营业额: turnover per salesman over the signing days, with the
// contracts of the salesman in the current row.
#include "statistics/TurnoverWindow.h"

class TfrmSaleCountSaler : public TurnoverWindow {
    Q_OBJECT
public:
    explicit TfrmSaleCountSaler(QWidget* parent = nullptr);
};

bool ShowSalesBySaler();
