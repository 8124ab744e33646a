#pragma once
// The arithmetic of the contract editor's lines and totals, kept apart from
// the windows so that the line dialog, the editor's batch tools and the
// printout agree on it.
#include "storage/contracts/ContractStore.h"

namespace contracts {

// A new line for a position: its data copied, its list price as the agreed
// price (0 without one), discount 1, no fees, and qty units.
ContractLine lineFromPosition(const PositionFacts& position, double qty);
// Total := Price × Qty + PubCust + MakeCust.
void recalcLine(ContractLine& line);

// The editor's computed amounts: 应收费用, 实收费用 and 折扣合计 (the discount
// given through unit prices plus 优惠金额).
struct ContractTotals {
    double preTotal = 0, total = 0, zkTotal = 0;
};
ContractTotals contractTotals(const QList<ContractLine>& lines, double otherCust, double zk);

// The index of the line booking positionId, ignoring the line at except; -1
// when there is none.
int lineOfPosition(const QList<ContractLine>& lines, int positionId, int except = -1);

// "您选择的广告位：[code:address]已经添加！"
QString duplicateLineText(const ContractLine& line);
// The conflict message of one position, the conflicts listed below it.
QString conflictMessage(const QString& code, const QList<Conflict>& conflicts);

}  // namespace contracts
