#pragma once
// Contract records: numbers, the columns derived from dates, line arithmetic
// and the texts of the state values.
#include "storage/positions/PositionRecords.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace contracts {

// The number of a new contract from the number template (GBillIDTemplate) at
// the computer's current time; empty when none can be drawn.
QString GetBillIDNew();

// Receipt numbers: "I" + yyyyMMdd + counter, by the database's current date
// (or the given day). Empty when the receipts cannot be read: the window then
// shows numbering::kNumberReadError.
QString nextReceiptNumber();
QString nextReceiptNumber(const QDate& day);

// Texts stored with a contract from its signing date RecDate.
struct ContractDateColumns {
    QString OcrYear;     // "yyyy"
    QString OcrQuarter;  // the calendar quarter, "01" … "04"
    QString OcrMonth;    // "MM"
};
ContractDateColumns contractDateColumns(const QDateTime& recDate);

// Texts stored with a receipt (and a lease payment) from its date OcrTime.
struct ReceiptDateColumns {
    QString OcrYear;   // "yyyy"
    QString OcrMonth;  // "MM"
    QString OcrDay;    // "dd"
};
ReceiptDateColumns receiptDateColumns(const QDateTime& ocrTime);

// Line arithmetic. PriceZK = Price / SouPrice, 1 when there is no list price.
double linePriceZK(double price, double souPrice);
// Total = Price × Qty + PubCust + MakeCust. MakeCust is stored as entered
// (fractions included), so the line total and the fee column always agree.
double lineTotal(double price, double qty, double pubCust, double makeCust);
// The contract's PreTotal is money::sum of its line totals, its Total
// money::chargedTotal(PreTotal, OtherCust, ZK).

// Texts of the state values, indexed by the stored value.
inline const QStringList kFinStuTexts{QStringLiteral("执行中"), QStringLiteral("已完成")};
inline const QStringList kNeedFPTexts{QStringLiteral("不开票"), QStringLiteral("需开票")};
inline const QStringList kCheckStuTexts{QStringLiteral("未结算"), QStringLiteral("已结算"), QStringLiteral("已结费")};
inline const QStringList kPlanDealStuTexts{QStringLiteral("未回款"), QStringLiteral("已回款")};
inline const QStringList kReceiptTypeTexts{QStringLiteral("首次收款"), QStringLiteral("应收回款")};
inline const QStringList kChangeDealStuTexts{QStringLiteral("未执行换画"), QStringLiteral("已执行")};
inline const QStringList& kUnitTexts = positions::kPriceUnits;
// The text of a stored value; empty for a value outside the list (NULL included).
QString valueText(const QStringList& texts, const QVariant& value);

}  // namespace contracts
