#pragma once
// Lease records: lease and payment numbers, provider classes, totals, the
// derived paid / still-to-pay / next-instalment values and the state rules.
#include "storage/positions/PositionCodes.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace leases {

inline const QString kFinishedLeaseNotDeletable = QStringLiteral("已经完成的合同不能删除！");
inline const QStringList kScheduleDealStuTexts{QStringLiteral("未支付"), QStringLiteral("已支付")};

// Lease numbers "L" + yyyyMMdd + counter by the computer's clock (or the given
// day); payment numbers "P" + … by the database's current date (or the given
// day). Empty when the table cannot be read (numbering::kNumberReadError).
QString nextLeaseNumber();
QString nextLeaseNumber(const QDate& day);
QString nextPaymentNumber();
QString nextPaymentNumber(const QDate& day);

// The next provider class code under parentCode (empty for a main class).
positions::CodeResult nextProviderClassCode(const QString& parentCode);

// A rented position's Total = Price × Qty; the lease's NeedTotal is money::sum
// of its rows' totals, its Total money::chargedTotal(NeedTotal, OtherCust, ZKTotal).
double rentTotal(double price, double qty);

// Select-list column HasRcv of a query on TLoan: the sum paid so far (NULL
// when nothing has been paid).
QString paidColumn();
// Select-list columns ZFDesp, ZFDate, ZFTotal of the next instalment of a
// query on TLoan, with the join that finds it: the earliest unpaid schedule
// row due on or after day.
QString nextInstalmentColumns();
QString nextInstalmentJoin(const QDate& day);

// The lease's FinStu after a payment of amount against the outstanding amount
// it was given: 1 when they agree to the cent, else 0.
int finStuAfterPayment(double amount, double outstanding);
// Stores that state for the lease numbered billId.
bool applyPaymentState(const QString& billId, double amount, double outstanding);
// A deleted payment always puts the lease back to 0 (in progress).
bool reopenLease(const QString& billId);
// Marks the lease's next instalment paid: its earliest unpaid schedule row by
// date. True also when no unpaid row is left.
bool markNextInstalmentPaid(const QString& billId);

}  // namespace leases
