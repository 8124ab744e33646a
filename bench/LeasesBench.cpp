#include "LeasesBench.h"

#include "BenchTiming.h"

#include "storage/DM.h"
#include "storage/Sql.h"
#include "storage/leases/LeaseStore.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>

#include <algorithm>
#include <ctime>
#include <functional>
#include <vector>

namespace leasesbench {

namespace {

using benchtiming::median;
using benchtiming::readAll;

void compare(QTextStream& out, int runs, const QString& name, const sql::BoundQuery& list,
             const sql::BoundQuery& reference)
{
    qint64 rows = 0, referenceRows = 0;
    const double plain = median(runs, [&] { referenceRows = readAll(reference); });
    const double timed = median(runs, [&] { rows = readAll(list); });
    const double ratio = plain > 0 ? timed / plain : 0;
    out << QString("%1 %2 %3 %4 %5 %6\n")
               .arg(QString::number(ratio, 'f', 2) + "x", 7)
               .arg(name, -44)
               .arg(rows, 8)
               .arg(timed, 10, 'f', 1)
               .arg(referenceRows == rows ? QStringLiteral("same rows") : QStringLiteral("ROWS DIFFER %1").arg(referenceRows))
               .arg(ratio <= 2.0 ? QStringLiteral("ok") : QStringLiteral("OVER GOAL"));
    out.flush();
}

}  // namespace

void run(QTextStream& out, const QDate& today, int runs)
{
    out << "leases: ratio to the cheapest query giving the same rows (goal at most 2x); processor ms\n";
    leases::LeaseListFilter list;
    list.today = today;
    list.endDays = 30;
    list.payDays = 10;
    // The lists show the handler's and the provider's names: the reference
    // reads them too, as the contract lists' references read theirs.
    const QString withNames = QStringLiteral(
        "SELECT TLoan.*, TEmployee.Name AS JBRName, TProvider.ClientName AS ProvName FROM TLoan"
        " LEFT JOIN TEmployee ON TEmployee.ID=TLoan.JBRID LEFT JOIN TProvider ON TProvider.ID=TLoan.ProvID");
    compare(out, runs, QStringLiteral("lease list"), leases::leaseListSql(list),
            {withNames + QStringLiteral(" ORDER BY TLoan.BillID DESC, TLoan.ID DESC"), {}});

    leases::LeaseListFilter open = list;
    open.finStu = 0;
    compare(out, runs, QStringLiteral("payment reminder, in progress"), leases::payHintSql(open),
            {withNames + QStringLiteral(" WHERE TLoan.FinStu=0 ORDER BY TLoan.BillID DESC, TLoan.ID DESC"), {}});

    leases::LeaseListFilter due = open;
    due.payNow = true;
    compare(out, runs, QStringLiteral("payment reminder, pay now"), leases::payHintSql(due),
            {withNames + QStringLiteral(" WHERE TLoan.FinStu=0 AND TLoan.BillID IN (SELECT BillID FROM TLoanDetailZF "
                                        "WHERE DealStu<>1 AND ZFDate>=? AND ZFDate<=?) ORDER BY TLoan.BillID DESC, TLoan.ID DESC"),
             {sql::dbDay(today), sql::dbDay(today.addDays(due.payDays))}});

    QSqlQuery held(DM().ADOLocal());
    if (held.exec(QStringLiteral("SELECT COUNT(*), COUNT(LeaseBillID) FROM (SELECT ")
                  + leases::holdingLeaseColumn(today) + QStringLiteral(" FROM TGGP) H"))
        && held.next())
        out << "  positions with a lease holding their site: " << held.value(1).toLongLong() << " of "
            << held.value(0).toLongLong() << "\n";
}

}  // namespace leasesbench
