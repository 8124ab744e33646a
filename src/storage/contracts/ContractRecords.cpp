/*
 * Draws new contract and receipt numbers, derives the date texts stored beside contracts and
 * receipts, and does line price arithmetic and the lookup of state texts.
 */
#include "storage/contracts/ContractRecords.h"

#include "core/Globals.h"
#include "storage/NumberSeries.h"

namespace contracts {

QString GetBillIDNew() { return numbering::GetBillID(GBillIDTemplate, QDateTime::currentDateTime()); }

QString nextReceiptNumber() { return numbering::nextDailyNumber(QStringLiteral("I"), QStringLiteral("TContractHK")); }

QString nextReceiptNumber(const QDate& day)
{
    return numbering::nextDailyNumber(QStringLiteral("I"), QStringLiteral("TContractHK"), day);
}

ContractDateColumns contractDateColumns(const QDateTime& recDate)
{
    const QDate d = recDate.date();
    if (!d.isValid()) return {};
    // The quarter is (month + 2) / 3 in integer division, so May gives 7 / 3 = 2 and the text
    // "02"; an invalid signing date leaves all three texts empty.
    return {d.toString(QStringLiteral("yyyy")), QStringLiteral("0%1").arg((d.month() + 2) / 3),
            d.toString(QStringLiteral("MM"))};
}

ReceiptDateColumns receiptDateColumns(const QDateTime& ocrTime)
{
    const QDate d = ocrTime.date();
    return {d.toString(QStringLiteral("yyyy")), d.toString(QStringLiteral("MM")), d.toString(QStringLiteral("dd"))};
}

double linePriceZK(double price, double souPrice) { return souPrice == 0.0 ? 1.0 : price / souPrice; }

double lineTotal(double price, double qty, double pubCust, double makeCust)
{
    return price * qty + pubCust + makeCust;
}

QString valueText(const QStringList& texts, const QVariant& value)
{
    if (value.isNull()) return QString();
    bool ok = false;
    const int i = value.toInt(&ok);
    // A value that is not a number, is negative or is past the end of the list gives an empty text
    // instead of indexing outside it.
    return ok && i >= 0 && i < texts.size() ? texts.at(i) : QString();
}

}  // namespace contracts
