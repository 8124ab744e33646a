/*
 * Times the lease list and the payment reminder queries against reference queries that should
 * yield the same rows, and prints each time with its ratio. run builds three filters in turn: the
 * whole list, the leases in progress, and those with an instalment due. It passes each one's list
 * query, its references and a lower-bound query to compare. compare checks each reference's shown
 * rows against the list's before timing it, so only a matching reference can set the figure the
 * list is measured against. A last query counts the positions whose site is held by a lease.
 */
#include "LeasesBench.h"

#include "BenchTiming.h"

#include "storage/DM.h"
#include "storage/Sql.h"
#include "storage/leases/LeaseStore.h"

#include <QSqlQuery>
#include <QTextStream>

namespace leasesbench {

namespace {

using benchtiming::median;
using benchtiming::printFigure;
using benchtiming::readAll;
using benchtiming::sameRowsText;
using benchtiming::shownRows;

// A reference query and the label printed beside its figure and its row check.
struct Reference {
    QString label;
    sql::BoundQuery query;
};

// The columns each window shows (and its hidden key), in its grid's order.
const QStringList kListColumns{"ID",      "BillID", "RecDate", "ProvName", "LoanStart", "LoanEnd",
                               "Total",   "Desp",   "FinStu",  "EndsSoon", "JBRName"};
const QStringList kReminderColumns{"ID",     "BillID",  "RecDate", "ProvName", "LoanStart",
                                   "LoanEnd", "Total",  "HasRcv",  "NeedPay",  "ZFDate",
                                   "ZFTotal", "ZFDesp", "FinStu",  "JBRName",  "Desp"};

// Shared FROM clause; the left joins keep leases with no employee or provider, their names then
// null.
const QString kNamed = QStringLiteral(
    " FROM TLoan L LEFT JOIN TEmployee E ON E.ID=L.JBRID LEFT JOIN TProvider P ON P.ID=L.ProvID");
const QString kNewestFirst = QStringLiteral(" ORDER BY L.BillID DESC, L.ID DESC");
// Starts with AND, so it is only appended after " WHERE L.FinStu=0"; it takes two binds, the first
// and last day an open instalment may fall on.
const QString kDueSoon = QStringLiteral(
    " AND L.BillID IN (SELECT BillID FROM TLoanDetailZF WHERE DealStu<>1 AND ZFDate>=? AND ZFDate<=?)");

// A lease ends within the horizon and no later lease rents one of its positions.
QString endsSoon()
{
    // Takes two binds, the horizon's first day and its exclusive end. run passes today and
    // today+endDays+1, so with endDays 30 a lease ending on day 30 is marked and one ending on day
    // 31 is not. Later.MainID<>Mine.MainID keeps a lease from counting as its own renewal.
    return QStringLiteral(
        "CASE WHEN L.LoanEnd>=? AND L.LoanEnd<? AND NOT EXISTS (SELECT 1 FROM TLoanDetailGGP Mine"
        " INNER JOIN TLoanDetailGGP Later ON Later.GGPID=Mine.GGPID AND Later.MainID<>Mine.MainID"
        " INNER JOIN TLoan Renewal ON Renewal.ID=Later.MainID"
        " WHERE Mine.MainID=L.ID AND Renewal.LoanStart>L.LoanEnd) THEN 1 ELSE 0 END AS EndsSoon");
}

// The reminder's rows with the sums paid and the next open instalments each
// read in one pass over their table, joined to the leases.
sql::BoundQuery remindedInOnePass(const QString& where, const QVariantList& binds, const QDate& today)
{
    // The instalment subquery's bind (today) stands earlier in the text than any of where's binds,
    // so it is bound first and add appends binds after it. ROW_NUMBER with Place=1 keeps each
    // bill's earliest open instalment from today on, ties broken by ID.
    sql::BoundQuery q{QStringLiteral(
                          "SELECT L.ID, L.BillID, L.RecDate, P.ClientName AS ProvName, L.LoanStart, L.LoanEnd, L.Total,"
                          " Paid.HasRcv, L.Total - COALESCE(Paid.HasRcv, 0) AS NeedPay, N.ZFDate, N.ZFTotal, N.ZFDesp,"
                          " L.FinStu, E.Name AS JBRName, L.Desp")
                          + kNamed
                          + QStringLiteral(
                              " LEFT JOIN (SELECT MainBillID, SUM(HKTotal) AS HasRcv FROM TLoanFK GROUP BY MainBillID) Paid"
                              " ON Paid.MainBillID=L.BillID"
                              " LEFT JOIN (SELECT BillID, ZFDate, ZFTotal, ZFDesp, ROW_NUMBER() OVER (PARTITION BY BillID"
                              " ORDER BY ZFDate, ID) AS Place FROM TLoanDetailZF WHERE DealStu<>1 AND ZFDate>=?) N"
                              " ON N.BillID=L.BillID AND N.Place=1"),
                      {sql::dbDay(today)}};
    return q.add(QStringLiteral(" WHERE L.FinStu=0") + where + kNewestFirst, binds);
}

// The same rows with one look-up per lease for its sum paid (once) and its next
// instalment, as the list reads them.
sql::BoundQuery remindedByLookUps(const QString& where, const QVariantList& binds, const QDate& today)
{
    // Here today is written into the text instead of bound, so the statement's binds are only
    // those of where.
    const QString next = sql::sqlLeftJoinFirstRow(
        QStringLiteral("TLoanDetailZF"), QStringLiteral("N"),
        QStringLiteral("N.DealStu<>1 AND N.BillID=L.BillID AND N.ZFDate>=%1").arg(sql::sqlDay(today)),
        QStringLiteral("N.ZFDate, N.ID"));
    // NeedPay is computed over the derived table R so that it can use HasRcv, the alias of the
    // per-lease subquery.
    return {QStringLiteral("SELECT R.*, R.Total - COALESCE(R.HasRcv, 0) AS NeedPay FROM (SELECT L.ID, L.BillID, L.RecDate,"
                           " P.ClientName AS ProvName, L.LoanStart, L.LoanEnd, L.Total,"
                           " (SELECT SUM(HKTotal) FROM TLoanFK WHERE MainBillID=L.BillID) AS HasRcv,"
                           " N.ZFDate AS ZFDate, N.ZFTotal AS ZFTotal, N.ZFDesp AS ZFDesp, L.FinStu, E.Name AS JBRName, L.Desp")
                + kNamed + next + QStringLiteral(" WHERE L.FinStu=0") + where
                + QStringLiteral(") R ORDER BY R.BillID DESC, R.ID DESC"),
            binds};
}

// The list against the cheapest of its references that shows the same rows;
// each reference is printed with whether it does, the lower bound (the leases
// with their names, not the list's rows) for scale.
void compare(QTextStream& out, int runs, const QString& name, const sql::BoundQuery& list, const QStringList& shown,
             const QList<Reference>& references, const sql::BoundQuery& lowerBound)
{
    // The list's own rows, read once and compared with every reference's.
    const benchtiming::Shown listShows = shownRows(list, shown);
    double cheapest = 0;
    for (const Reference& reference : references) {
        const QString same = sameRowsText(listShows, shownRows(reference.query, shown));
        qint64 rows = 0;
        const double ms = median(runs, [&] { rows = readAll(reference.query); });
        printFigure(out, QStringLiteral("  %1: %2").arg(reference.label, same), rows, ms, 0);
        // A reference can set cheapest only when its check text equals the text the list gets
        // against itself; cheapest stays 0 until one does.
        if (same == sameRowsText(listShows, listShows) && (cheapest == 0 || ms < cheapest)) cheapest = ms;
    }
    qint64 boundRows = 0;
    const double bound = median(runs, [&] { boundRows = readAll(lowerBound); });
    printFigure(out, QStringLiteral("  lower bound, leases with names only"), boundRows, bound, 0);
    qint64 rows = 0;
    const double timed = median(runs, [&] { rows = readAll(list); });
    printFigure(out, name + QStringLiteral(" (vs the lower bound)"), rows, timed, bound);
    // The same time as a ratio to the cheapest matching reference, with a goal of 2x.
    printFigure(out, name, rows, timed, cheapest, 2.0);
    if (cheapest == 0) out << "  NO REFERENCE YIELDS THE LIST'S ROWS\n";
}

}  // namespace

// Runs the three comparisons in order, then the holding count; the figures go to out.
void run(QTextStream& out, const QDate& today, int runs)
{
    out << "leases: ratio to the cheapest query giving the same rows (goal at most 2x); processor ms\n";
    leases::LeaseListFilter list;
    list.today = today;
    list.endDays = 30;
    list.payDays = 10;
    // Binds for endsSoon: today and the day after the last horizon day, here today+31.
    const QVariantList horizon{sql::dbDay(today), sql::dbDay(today.addDays(list.endDays + 1))};
    const QString withNames = QStringLiteral("SELECT L.*, E.Name AS JBRName, P.ClientName AS ProvName") + kNamed;
    compare(out, runs, QStringLiteral("lease list"), leases::leaseListSql(list), kListColumns,
            {{QStringLiteral("reference, shown columns"),
              {QStringLiteral("SELECT L.ID, L.BillID, L.RecDate, P.ClientName AS ProvName, L.LoanStart, L.LoanEnd, "
                              "L.Total, L.Desp, L.FinStu, ")
                   + endsSoon() + QStringLiteral(", E.Name AS JBRName") + kNamed + kNewestFirst,
               horizon}}},
            {withNames + kNewestFirst, {}});

    // A copy of the list's filter, so today, endDays and payDays carry over; only finStu changes.
    leases::LeaseListFilter open = list;
    open.finStu = 0;
    compare(out, runs, QStringLiteral("payment reminder, in progress"), leases::payHintSql(open), kReminderColumns,
            {{QStringLiteral("reference, one pass"), remindedInOnePass({}, {}, today)},
             {QStringLiteral("reference, look-ups per lease"), remindedByLookUps({}, {}, today)}},
            {withNames + QStringLiteral(" WHERE L.FinStu=0") + kNewestFirst, {}});

    leases::LeaseListFilter due = open;
    due.payNow = true;
    // Binds for kDueSoon: today and today+payDays, here today+10, both ends inclusive in its SQL.
    const QVariantList dueDays{sql::dbDay(today), sql::dbDay(today.addDays(due.payDays))};
    compare(out, runs, QStringLiteral("payment reminder, pay now"), leases::payHintSql(due), kReminderColumns,
            {{QStringLiteral("reference, one pass"), remindedInOnePass(kDueSoon, dueDays, today)},
             {QStringLiteral("reference, look-ups per lease"), remindedByLookUps(kDueSoon, dueDays, today)}},
            {withNames + QStringLiteral(" WHERE L.FinStu=0") + kDueSoon + kNewestFirst, dueDays});

    // COUNT(*) counts every position, while COUNT(LeaseBillID) counts only those whose column is
    // not null. The line is printed only when the query runs and yields a row.
    QSqlQuery held(DM().ADOLocal());
    if (held.exec(QStringLiteral("SELECT COUNT(*), COUNT(LeaseBillID) FROM (SELECT ")
                  + leases::holdingLeaseColumn(today) + QStringLiteral(" FROM TGGP) H"))
        && held.next())
        out << "  positions with a lease holding their site: " << held.value(1).toLongLong() << " of "
            << held.value(0).toLongLong() << "\n";
}

}  // namespace leasesbench
