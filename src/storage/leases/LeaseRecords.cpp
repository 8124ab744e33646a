/*
 * Thin helpers for leases: daily lease and payment numbers drawn through
 * numbering::nextDailyNumber, provider class codes through positions::nextChildCode, and the line
 * total. It also builds SQL fragments to splice into queries on TLoan, for the amount paid and the
 * next unpaid instalment. The remaining functions write a lease's FinStu and an instalment's
 * DealStu directly, each in a single statement.
 */
#include "storage/leases/LeaseRecords.h"

#include "core/Money.h"
#include "storage/DM.h"
#include "storage/NumberSeries.h"
#include "storage/Sql.h"

namespace leases {

// The day comes from the computer's clock.
QString nextLeaseNumber() { return nextLeaseNumber(QDate::currentDate()); }

QString nextLeaseNumber(const QDate& day)
{
    return numbering::nextDailyNumber(QStringLiteral("L"), QStringLiteral("TLoan"), day);
}

// No day is passed, so numbering::nextDailyNumber chooses the date itself.
QString nextPaymentNumber() { return numbering::nextDailyNumber(QStringLiteral("P"), QStringLiteral("TLoanFK")); }

QString nextPaymentNumber(const QDate& day)
{
    return numbering::nextDailyNumber(QStringLiteral("P"), QStringLiteral("TLoanFK"), day);
}

positions::CodeResult nextProviderClassCode(const QString& parentCode)
{
    return positions::nextChildCode(QStringLiteral("TProviderClass"), parentCode);
}

double rentTotal(double price, double qty) { return price * qty; }

QString paidColumn()
{
    // This is a correlated subquery on TLoan.BillID, so it only works in a query whose FROM clause
    // names TLoan. SUM over no rows gives NULL, not 0.
    return QStringLiteral("(SELECT Sum(HKTotal) FROM TLoanFK WHERE MainBillID=TLoan.BillID) AS HasRcv");
}

QString nextInstalmentColumns()
{
    return QStringLiteral("NextZF.ZFDesp AS ZFDesp, NextZF.ZFDate AS ZFDate, NextZF.ZFTotal AS ZFTotal");
}

// The alias NextZF must match the one nextInstalmentColumns reads. The day is written into the SQL
// as a literal rather than bound, so it adds no placeholder. Ordering by ZFDate, then ID, picks
// the earliest unpaid row.
QString nextInstalmentJoin(const QDate& day)
{
    // One look-up per lease finds the row.
    return sql::sqlLeftJoinFirstRow(
        QStringLiteral("TLoanDetailZF"), QStringLiteral("NextZF"),
        QStringLiteral("NextZF.DealStu<>1 AND NextZF.BillID=TLoan.BillID AND NextZF.ZFDate>=%1").arg(sql::sqlDay(day)),
        QStringLiteral("NextZF.ZFDate, NextZF.ID"));
}

// Paying 250 against 250 outstanding gives 1; paying 200 against 250 gives 0.
int finStuAfterPayment(double amount, double outstanding) { return money::sameCents(amount, outstanding) ? 1 : 0; }

bool applyPaymentState(const QString& billId, double amount, double outstanding)
{
    return DM().execute(QStringLiteral("UPDATE TLoan SET FinStu=? WHERE BillID=?"),
                        {finStuAfterPayment(amount, outstanding), billId});
}

// Sets 0 without looking at the payments that remain.
bool reopenLease(const QString& billId)
{
    return DM().execute(QStringLiteral("UPDATE TLoan SET FinStu=0 WHERE BillID=?"), {billId});
}

bool markNextInstalmentPaid(const QString& billId)
{
    // When no unpaid row is left, the subquery yields no ID and the UPDATE changes nothing but
    // still succeeds.
    return DM().execute(QStringLiteral("UPDATE TLoanDetailZF SET DealStu=1 WHERE ID=(SELECT ID FROM TLoanDetailZF "
                                       "WHERE DealStu<>1 AND BillID=? ORDER BY ZFDate, ID LIMIT 1)"),
                        {billId});
}

}  // namespace leases
