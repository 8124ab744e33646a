/*
 * Contract-line arithmetic shared by the editor's windows and the printout. Lines are built from
 * position data and their total recomputed through lineTotal, and the contract's totals are summed
 * through money's helpers from line totals, other fees and the discount.
 */
#include "contracts/ContractLines.h"

#include "core/Money.h"
#include "storage/contracts/ContractRecords.h"

namespace contracts {

ContractLine lineFromPosition(const PositionFacts& position, double qty)
{
    ContractLine line;
    line.positionId = position.id;
    line.code = position.code;
    line.address = position.address;
    line.type = position.type;
    line.style = position.style;
    line.areaClass = position.areaClass;
    line.unit = position.unit;
    // A position without a list price gets 0. souPrice starts equal to price with priceZK 1, so a
    // new line adds no discount through its unit price.
    line.price = position.price.value_or(0);
    line.souPrice = line.price;
    line.priceZK = 1;
    line.qty = qty;
    recalcLine(line);
    return line;
}

void recalcLine(ContractLine& line) { line.total = lineTotal(line.price, line.qty, line.pubCust, line.makeCust); }

ContractTotals contractTotals(const QList<ContractLine>& lines, double otherCust, double zk)
{
    QList<double> totals;
    double byPrice = 0;
    for (const ContractLine& line : lines) {
        totals << line.total;
        // Discount through unit price is list price × qty × (1 − priceZK). For example, souPrice
        // 100, qty 2 and priceZK 0.8 give 40.
        byPrice += line.souPrice * (line.qty * (1 - line.priceZK));
    }
    ContractTotals t;
    t.preTotal = money::sum(totals);
    t.total = money::chargedTotal(t.preTotal, otherCust, zk);
    // That unit-price discount plus 优惠金额, rounded to cents.
    t.zkTotal = money::roundCents(zk + byPrice);
    return t;
}

int lineOfPosition(const QList<ContractLine>& lines, int positionId, int except)
{
    // except lets an edited line be checked against the others without matching itself.
    for (int i = 0; i < lines.size(); ++i)
        if (i != except && lines[i].positionId == positionId) return i;
    return -1;
}

QString duplicateLineText(const ContractLine& line)
{
    return QStringLiteral("您选择的广告位：[") + line.code + QLatin1Char(':') + line.address + QStringLiteral("]已经添加！");
}

QString conflictMessage(const QString& code, const QList<Conflict>& conflicts)
{
    return QStringLiteral("选定广告位[ ") + code + QStringLiteral(" ]的已签定档期与当前合同的期间有冲突，有冲突的合同号为：\n")
           + conflictText(conflicts);
}

}  // namespace contracts
