/*
 * Loads and saves leases (TLoan, with their rented positions in TLoanDetailGGP and their schedule
 * in TLoanDetailZF) and their payments (TLoanFK), and builds the lease, payment-hint and payment
 * list queries. Every write runs inside storage::checkThenWrite under one of two lock names, the
 * lease series' or the payment series'. Inside the lock, settleNumber keeps or redraws the number,
 * and rows are written through the RecordMaps below. Each save of a lease or payment, and each
 * payment deletion, recomputes the lease's FinStu from its payments. Failed statements leave their
 * error text in the thread-local lastFailure, which each public write clears first and reports
 * when no other reason is given.
 */
#include "storage/leases/LeaseStore.h"

#include "core/Money.h"
#include "storage/NumberSeries.h"
#include "storage/Records.h"
#include "storage/Transaction.h"
#include "storage/leases/LeaseRecords.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace leases {

namespace {

// The locks of the two number series (the ones numbering::drawDailyNumber takes).
const QString kLeaseLock = QStringLiteral("TLoan");
const QString kPaymentLock = QStringLiteral("TLoanFK");
// This text starts every Failed message that failed() builds.
const QString kSaveError = QStringLiteral("存储数据库发生错误！");

// The reason of the last statement that failed on this thread.
thread_local QString lastFailure;

// Only statements run through this wrapper set lastFailure; reads made directly with TDM::read
// leave it unchanged.
bool run(QSqlQuery& q, const QString& sql, const QVariantList& binds)
{
    if (TDM::run(q, sql, binds)) return true;
    lastFailure = q.lastError().text();
    return false;
}

// ID is the key column; the other listed fields are read and written by name.
const RecordMap<Lease>& leaseMap()
{
    using records::field;
    static const RecordMap<Lease> map(QStringLiteral("TLoan"), &Lease::id, {
        field("BillID", &Lease::billId), field("RecDate", &Lease::recDate), field("ProvID", &Lease::provId),
        field("JBRID", &Lease::jbrId), records::periodField("LoanStart", &Lease::start),
        records::periodField("LoanEnd", &Lease::end),
        field("NeedTotal", &Lease::needTotal), field("OtherCust", &Lease::otherCust),
        field("ZKTotal", &Lease::zkTotal), field("Total", &Lease::total), field("Desp", &Lease::desp),
        field("FinStu", &Lease::finStu),
    });
    return map;
}

const RecordMap<LeaseLine>& lineMap()
{
    using records::field;
    static const RecordMap<LeaseLine> map(QStringLiteral("TLoanDetailGGP"), &LeaseLine::id, {
        field("MainID", &LeaseLine::mainId), field("GGPID", &LeaseLine::positionId),
        field("GGPCode", &LeaseLine::code), field("GGPName", &LeaseLine::address),
        field("GGPType", &LeaseLine::type), field("GGPStyle", &LeaseLine::style),
        field("AreaClass", &LeaseLine::areaClass), field("Unit", &LeaseLine::unit),
        field("Price", &LeaseLine::price), field("Qty", &LeaseLine::qty), field("Total", &LeaseLine::total),
    });
    return map;
}

const RecordMap<Instalment>& scheduleMap()
{
    using records::field;
    static const RecordMap<Instalment> map(QStringLiteral("TLoanDetailZF"), &Instalment::id, {
        field("MainID", &Instalment::mainId), field("BillID", &Instalment::billId),
        field("ZFDesp", &Instalment::desp), field("ZFDate", &Instalment::date),
        field("ZFTotal", &Instalment::amount), field("DealStu", &Instalment::dealStu),
    });
    return map;
}

const RecordMap<Payment>& paymentMap()
{
    using records::field;
    // BillType is written as 1 on every insert and update. OcrYear, OcrMonth and OcrDay are
    // derived from ocrTime on each write as "yyyy", "MM" and "dd" text; for example, a time in
    // March gives OcrMonth "03".
    static const RecordMap<Payment> map(QStringLiteral("TLoanFK"), &Payment::id, {
        field("BillID", &Payment::billId), records::fixed<Payment>("BillType", 1),
        field("ClientID", &Payment::clientId), field("MainBillID", &Payment::mainBillId),
        field("OcrTime", &Payment::ocrTime), field("HKTotal", &Payment::amount), field("Desp", &Payment::desp),
        {QStringLiteral("OcrYear"), [](const Payment& p) { return p.ocrTime.toString(QStringLiteral("yyyy")); }, {}},
        {QStringLiteral("OcrMonth"), [](const Payment& p) { return p.ocrTime.toString(QStringLiteral("MM")); }, {}},
        {QStringLiteral("OcrDay"), [](const Payment& p) { return p.ocrTime.toString(QStringLiteral("dd")); }, {}},
    });
    return map;
}

const QString kNames = QStringLiteral("TEmployee.Name AS JBRName, TProvider.ClientName AS ProvName");
const QString kNameJoins = QStringLiteral(" LEFT JOIN TEmployee ON TEmployee.ID=TLoan.JBRID"
                                          " LEFT JOIN TProvider ON TProvider.ID=TLoan.ProvID");

// The where text is spliced into the statement and key is bound to its only placeholder.
// Everything is read into a local lease, so the caller's lease changes only when the header, the
// lines and the schedule have all loaded.
LoadResult loadWith(const QString& where, const QVariant& key, Lease& lease, QSqlDatabase db)
{
    QSqlQuery q(db);
    if (!TDM::read(q, QStringLiteral("SELECT TLoan.*, %1 FROM TLoan%2 WHERE %3").arg(kNames, kNameJoins, where), {key}))
        return LoadResult::Failed;
    // A statement that runs but matches no row gives NotFound, which is kept apart from a read
    // failure.
    if (!q.next()) return LoadResult::NotFound;
    Lease l;
    leaseMap().read(q.record(), l);
    l.jbrName = sql::readText(q.value(QStringLiteral("JBRName")));
    l.provName = sql::readText(q.value(QStringLiteral("ProvName")));
    // Lines are loaded in ID order and the schedule by date, then ID.
    if (!records::loadAll(lineMap(), QStringLiteral("WHERE MainID=? ORDER BY ID"), {l.id}, l.lines, db)
        || !records::loadAll(scheduleMap(), QStringLiteral("WHERE MainID=? ORDER BY ZFDate, ID"), {l.id}, l.schedule, db))
        return LoadResult::Failed;
    lease = l;
    return LoadResult::Found;
}

// Whether another row of table than ownId carries billId; nullopt on failure.
std::optional<bool> numberTaken(const QString& table, const QString& billId, int ownId, QSqlDatabase db)
{
    QSqlQuery q(db);
    if (!run(q, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE BillID=? AND ID<>?").arg(table), {billId, ownId})
        || !q.next())
        return std::nullopt;
    return q.value(0).toInt() > 0;
}

// Keeps billId when it is free, else draws the series' next number (under the
// series' lock, held by the caller). False when that fails.
bool settleNumber(const QString& letter, const QString& table, QString& billId, int ownId, const QDate& day,
                  QSqlDatabase db)
{
    // A blank number always draws a new one. A non-blank number is kept only when no other row of
    // the table has it.
    if (!billId.trimmed().isEmpty()) {
        const std::optional<bool> taken = numberTaken(table, billId, ownId, db);
        if (!taken) return false;
        if (!*taken) return true;
    }
    // An invalid day lets numbering::nextDailyNumber choose the date; savePayment passes QDate()
    // for that reason.
    billId = day.isValid() ? numbering::nextDailyNumber(letter, table, day, db)
                           : numbering::nextDailyNumber(letter, table, db);
    // An empty number means the series could not be read, and that becomes the reported reason.
    if (billId.isEmpty()) lastFailure = numbering::kNumberReadError;
    return !billId.isEmpty();
}

// The lease's state from its payments: finished exactly when they add up to
// its total to the cent; a lease nobody has paid anything on is not finished.
std::optional<int> finStuFromPayments(const QString& billId, double total, QSqlDatabase db)
{
    QSqlQuery q(db);
    if (!run(q, QStringLiteral("SELECT COUNT(*), SUM(HKTotal) FROM TLoanFK WHERE MainBillID=?"), {billId})
        || !q.next())
        return std::nullopt;
    // Both tests must hold. A lease with total 500 and payments of 300 and 200 gives 1. A lease
    // with total 0 and no payments gives 0, because the count is 0.
    return q.value(0).toInt() > 0 && money::sameCents(q.value(1).toDouble(), total) ? 1 : 0;
}

bool storeLeaseState(const QString& billId, QSqlDatabase db)
{
    QSqlQuery q(db);
    if (!run(q, QStringLiteral("SELECT Total FROM TLoan WHERE BillID=?"), {billId})) return false;
    // A number with no lease behind it is not an error, so a payment on such a number can still be
    // saved or deleted.
    if (!q.next()) return true;  // a payment of no lease changes no state
    const std::optional<int> finStu = finStuFromPayments(billId, q.value(0).toDouble(), db);
    // If several leases share the number, the Total of the first returned row is used.
    return finStu && run(q, QStringLiteral("UPDATE TLoan SET FinStu=? WHERE BillID=?"), {*finStu, billId});
}

// Builds the rows to hold: the provider, the employee and every line's position.
// masterdata::madeAnew filters them twice, first against the stored header's ProvID and JBRID,
// then against the stored lines' GGPID. Both look-ups use l.id, which is -1 for a new lease.
QList<masterdata::Row> newReferences(const Lease& l, QSqlDatabase db)
{
    QList<masterdata::Row> rows{masterdata::idRow(QStringLiteral("TProvider"), l.provId),
                                masterdata::idRow(QStringLiteral("TEmployee"), l.jbrId)};
    for (const LeaseLine& line : l.lines) rows << masterdata::idRow(QStringLiteral("TGGP"), line.positionId);
    rows = masterdata::madeAnew(rows, QStringLiteral("SELECT ProvID, JBRID FROM TLoan WHERE ID=?"), {l.id},
                                {QStringLiteral("TProvider"), QStringLiteral("TEmployee")}, db);
    return masterdata::madeAnew(rows, QStringLiteral("SELECT GGPID FROM TLoanDetailGGP WHERE MainID=?"), {l.id},
                                {QStringLiteral("TGGP")}, db);
}

bool writeLease(Lease& l, QSqlDatabase db)
{
    // A new lease cannot have payments yet, so it starts at 0 without a query. A saved lease is
    // recomputed from its payments, using the number settleNumber has just fixed.
    const std::optional<int> finStu = l.id < 0 ? std::optional<int>(0) : finStuFromPayments(l.billId, l.total, db);
    if (!finStu) return false;
    l.finStu = *finStu;
    // An empty Desp is stored as a single space.
    if (l.desp.isEmpty()) l.desp = QStringLiteral(" ");
    QSqlQuery q(db);
    const RecordMap<Lease>& map = leaseMap();
    if (l.id >= 0) {
        if (!run(q, map.updateSql(), map.updateValues(l))) return false;
    } else {
        // The new key is read from the insert statement's result row.
        if (!run(q, map.insertSql(), map.insertValues(l)) || !q.next()) return false;
        l.id = q.value(0).toInt();
    }
    // The child rows can only get the header's key once it is known. Schedule rows also carry the
    // lease number, which nextInstalmentJoin and markNextInstalmentPaid match on.
    for (LeaseLine& line : l.lines) line.mainId = l.id;
    for (Instalment& row : l.schedule) {
        row.mainId = l.id;
        row.billId = l.billId;
    }
    // Each child table's rows for this lease are replaced by the edited list. The first failure
    // stops the save and its reason goes into lastFailure.
    return records::replaceRows(db, lineMap(), l.id, l.lines, &lastFailure)
           && records::replaceRows(db, scheduleMap(), l.id, l.schedule, &lastFailure);
}

// The reason is added on a second line; with no reason, the message is kSaveError alone.
SaveResult failed(const QString& error)
{
    const QString reason = error.isEmpty() ? lastFailure : error;
    return {SaveOutcome::Failed, kSaveError + (reason.isEmpty() ? QString() : QLatin1Char('\n') + reason), {}};
}

// Clears every key and the state and marks all instalments unpaid. The number is drawn here
// without the lock, but saveLease draws again if another lease has taken it by then.
Lease freshCopy(const Lease& source)
{
    Lease l = source;
    l.id = -1;
    l.billId = nextLeaseNumber();
    l.recDate = QDateTime::currentDateTime();
    l.finStu = 0;
    for (LeaseLine& line : l.lines) {
        line.id = -1;
        line.mainId = -1;
    }
    for (Instalment& row : l.schedule) {
        row.id = -1;
        row.mainId = -1;
        row.billId = l.billId;
        row.dealStu = 0;
    }
    return l;
}

// Keeps leases that have an unpaid instalment due between the two bound days, both included.
QString paymentHorizon()
{
    return QStringLiteral(" AND TLoan.BillID IN (SELECT BillID FROM TLoanDetailZF WHERE DealStu<>1"
                          " AND ZFDate>=? AND ZFDate<=?)");
}

// 1 when the lease ends within the horizon and no lease starting after its end
// rents one of its positions.
QString endsSoonColumn()
{
    // Both placeholders take the horizon values that leaseQuery binds first. A lease counts as
    // renewed when another lease shares one of its positions and starts after this lease ends.
    return QStringLiteral(
        "CASE WHEN TLoan.LoanEnd>=? AND TLoan.LoanEnd<? AND NOT EXISTS (SELECT 1 FROM TLoanDetailGGP Mine"
        " INNER JOIN TLoanDetailGGP Later ON Later.GGPID=Mine.GGPID AND Later.MainID<>Mine.MainID"
        " INNER JOIN TLoan Renewal ON Renewal.ID=Later.MainID"
        " WHERE Mine.MainID=TLoan.ID AND Renewal.LoanStart>TLoan.LoanEnd) THEN 1 ELSE 0 END AS EndsSoon");
}

sql::BoundQuery leaseQuery(const LeaseListFilter& f, const QString& extraColumns = QString(),
                           const QString& extraJoins = QString())
{
    // Because the bound end is endDays + 1 and compared with "<", LoanEnd can fall on any day from
    // today to today + endDays. With endDays 30, a lease ending 30 days from now still counts.
    const QVariantList horizon{sql::dbDay(f.today), sql::dbDay(f.today.addDays(f.endDays + 1))};
    // The EndsSoon placeholders come first in the statement, so the horizon is bound first.
    // extraColumns and extraJoins are spliced in as text with no values bound, so they must not
    // contain placeholders.
    sql::BoundQuery q{QStringLiteral("SELECT TLoan.*, %1, %2%3 FROM TLoan%4%5 WHERE 1=1")
                          .arg(kNames, endsSoonColumn(), extraColumns, kNameJoins, extraJoins),
                      horizon};
    if (f.byDate)
        q.add(QStringLiteral(" AND TLoan.RecDate>=? AND TLoan.RecDate<?"),
              {sql::dbDay(f.start), sql::dbDay(f.end.addDays(1))});
    // A negative finStu means any state.
    if (f.finStu >= 0) q.add(QStringLiteral(" AND TLoan.FinStu=?"), {f.finStu});
    if (f.payNow) q.add(paymentHorizon(), {sql::dbDay(f.today), sql::dbDay(f.today.addDays(f.payDays))});
    q.andContains({QStringLiteral("TLoan.BillID")}, f.billId);
    if (!f.provider.isEmpty()) {
        q.add(QStringLiteral(" AND TLoan.ProvID IN (SELECT ID FROM TProvider WHERE 1=1"));
        q.andContains({QStringLiteral("ClientName")}, f.provider).add(QStringLiteral(")"));
    }
    // Binds the horizon a second time for the condition's own two placeholders.
    if (f.endingOnly) {
        // The same test as the column, as a condition.
        q.add(QStringLiteral(" AND TLoan.LoanEnd>=? AND TLoan.LoanEnd<? AND NOT EXISTS (SELECT 1 FROM TLoanDetailGGP Mine"
                             " INNER JOIN TLoanDetailGGP Later ON Later.GGPID=Mine.GGPID AND Later.MainID<>Mine.MainID"
                             " INNER JOIN TLoan Renewal ON Renewal.ID=Later.MainID"
                             " WHERE Mine.MainID=TLoan.ID AND Renewal.LoanStart>TLoan.LoanEnd)"),
              horizon);
    }
    // Rows are ordered by number, newest first; rows sharing a number are ordered by ID.
    return q.add(QStringLiteral(" ORDER BY TLoan.BillID DESC, TLoan.ID DESC"));
}

}  // namespace

LoadResult loadLease(int id, Lease& lease, QSqlDatabase db)
{
    return loadWith(QStringLiteral("TLoan.ID=?"), id, lease, db);
}

LoadResult loadLeaseByNumber(const QString& billId, Lease& lease, QSqlDatabase db)
{
    // When several leases share a number, the one with the lowest ID is loaded.
    return loadWith(QStringLiteral("TLoan.BillID=? ORDER BY TLoan.ID LIMIT 1"), billId, lease, db);
}

Lease newLease()
{
    Lease l;
    l.billId = nextLeaseNumber();
    l.recDate = QDateTime::currentDateTime();
    // The period runs from today at midnight to 30 days later, also at midnight.
    l.start = QDateTime(QDate::currentDate(), QTime(0, 0));
    l.end = l.start.addDays(30);
    return l;
}

Lease copyOf(const Lease& source) { return freshCopy(source); }

// Returns nothing when the source has no end. The new lease starts the day after the old end and
// keeps the old length, and instalments move by the same number of days as the start. A lease
// running from day 1 to day 30 renews as day 31 to day 60, with instalments 30 days later. Without
// a start, the length and shift are 0: the renewal lasts one day and the instalments keep their
// dates.
std::optional<Lease> renewalOf(const Lease& source)
{
    if (!source.end.isValid()) return std::nullopt;
    Lease l = freshCopy(source);
    const QDate newStart = source.end.date().addDays(1);
    const qint64 shift = source.start.isValid() ? source.start.date().daysTo(newStart) : 0;
    const qint64 length = source.start.isValid() ? source.start.date().daysTo(source.end.date()) : 0;
    l.start = QDateTime(newStart, QTime(0, 0));
    l.end = QDateTime(newStart.addDays(length), QTime(0, 0));
    for (Instalment& row : l.schedule) row.date = row.date.addDays(shift);
    return l;
}

int leaseDays(const QDate& start, const QDate& end) { return contracts::contractDays(start, end); }

double leaseQuantity(int days, int unit) { return contracts::lineQuantity(days, unit); }

LeaseLine lineFromPosition(const contracts::PositionFacts& p, double qty, bool costPrice)
{
    LeaseLine line;
    line.positionId = p.id;
    line.code = p.code;
    line.address = p.address;
    line.type = p.type;
    line.style = p.style;
    line.areaClass = p.areaClass;
    line.unit = p.unit;
    // costPrice picks CBPrice instead of the list price. A position without the chosen price gets
    // 0.
    line.price = (costPrice ? p.costPrice : p.price).value_or(0);
    line.qty = qty;
    recalcLine(line);
    return line;
}

void recalcLine(LeaseLine& line) { line.total = rentTotal(line.price, line.qty); }

// Skipping except lets a line edited in place not find itself; pass -1 to search every line.
// Returns -1 when no line has the position.
int lineOfPosition(const QList<LeaseLine>& lines, int positionId, int except)
{
    for (int i = 0; i < lines.size(); ++i)
        if (i != except && lines[i].positionId == positionId) return i;
    return -1;
}

QString duplicateLineText(const QString& code, const QString& address)
{
    return QStringLiteral("您选择的广告位：[%1:%2]已经添加！\r").arg(code, address);
}

// NeedTotal is the sum of the line totals; Total applies OtherCust and the discount to it through
// money::chargedTotal.
LeaseTotals leaseTotals(const QList<LeaseLine>& lines, double otherCust, double zkTotal)
{
    QList<double> totals;
    for (const LeaseLine& l : lines) totals << l.total;
    const double need = money::sum(totals);
    return {need, money::chargedTotal(need, otherCust, zkTotal)};
}

// The part of the total not yet in the schedule, rounded to cents. It is negative when the
// schedule adds up to more than the total.
double unscheduled(double total, const QList<Instalment>& schedule)
{
    QList<double> amounts;
    for (const Instalment& i : schedule) amounts << i.amount;
    return money::roundCents(total - money::sum(amounts));
}

SaveResult saveLease(Lease& lease, QSqlDatabase db)
{
    lastFailure.clear();
    // Rows get their keys on a copy: after a rollback the editor's rows must
    // not carry keys the database does not have.
    Lease work = lease;
    const QString shownNumber = work.billId;
    // Saved serves as "no refusal"; only a Refused outcome set inside the lambda replaces the
    // generic failure.
    SaveResult refused{SaveOutcome::Saved, {}, {}};
    QString error;
    const bool saved = storage::checkThenWrite(
        kLeaseLock,
        [&] {
            QString gone;
            // A non-empty gone means a referenced row no longer exists, which is a refusal. An
            // empty one is a database failure.
            if (!masterdata::holdRows(newReferences(work, db), &gone, db)) {
                if (!gone.isEmpty()) refused = {SaveOutcome::Refused, gone, {}};
                return false;
            }
            // The number is settled before writing, so FinStu and the schedule rows use the number
            // that will actually be stored.
            return settleNumber(QStringLiteral("L"), QStringLiteral("TLoan"), work.billId, work.id,
                                QDate::currentDate(), db)
                   && writeLease(work, db);
        },
        &error, db);
    if (!saved) return refused.outcome == SaveOutcome::Refused ? refused : failed(error);
    // The caller's lease takes the keys and number only after the commit.
    lease = work;
    // The third field reports a changed number so that the editor can show it. A number drawn
    // because the field was left blank is not reported.
    return {SaveOutcome::Saved, {}, work.billId != shownNumber && !shownNumber.isEmpty() ? work.billId : QString()};
}

DeleteOutcome deleteLease(int id, QString* error, QSqlDatabase db)
{
    lastFailure.clear();
    bool finished = false;
    QString reason;
    const bool deleted = storage::checkThenWrite(
        kLeaseLock,
        [&] {
            QSqlQuery q(db);
            // The state is read under the lock, so a lease cannot become finished between this
            // check and the deletes.
            if (!run(q, QStringLiteral("SELECT BillID, FinStu FROM TLoan WHERE ID=?"), {id})) return false;
            if (!q.next()) {
                reason = QStringLiteral("该租赁合同已不存在！");
                return false;
            }
            const QString billId = sql::readText(q.value(0));
            if (q.value(1).toInt() == 1) {
                finished = true;
                return false;
            }
            // Payments hang on the number: only a real one takes them along.
            const QList<std::pair<QString, QVariant>> statements{
                {QStringLiteral("DELETE FROM TLoanDetailGGP WHERE MainID=?"), id},
                {QStringLiteral("DELETE FROM TLoanDetailZF WHERE MainID=?"), id},
                {QStringLiteral("DELETE FROM TLoanFK WHERE MainBillID=? AND MainBillID<>''"), billId},
                {QStringLiteral("DELETE FROM TLoan WHERE ID=?"), id},
            };
            // Child rows are deleted before the header. The first failure stops the loop and the
            // whole transaction fails.
            for (const auto& [statement, key] : statements)
                if (!run(q, statement, {key})) return false;
            return true;
        },
        &reason, db);
    // Checked before deleted, because a finished lease also makes the lambda return false.
    if (finished) return DeleteOutcome::Finished;
    if (deleted) return DeleteOutcome::Deleted;
    // A refusal reason set inside the lambda, such as a lease already gone, takes precedence over
    // the database error.
    if (error) *error = reason.isEmpty() ? lastFailure : reason;
    return DeleteOutcome::Failed;
}

LoadResult loadPayment(int id, Payment& payment, QSqlDatabase db)
{
    QSqlQuery q(db);
    // The provider's name comes from a subquery on the payment's own ClientID.
    if (!TDM::read(q, paymentMap().selectSql(QStringLiteral("WHERE ID=?"),
                                             {QStringLiteral("(SELECT ClientName FROM TProvider WHERE "
                                                             "TProvider.ID=TLoanFK.ClientID) AS ClientName")}),
                   {id}))
        return LoadResult::Failed;
    if (!q.next()) return LoadResult::NotFound;
    Payment p;
    paymentMap().read(q.record(), p);
    p.clientName = sql::readText(q.value(QStringLiteral("ClientName")));
    payment = p;
    return LoadResult::Found;
}

// Provider and name are copied from the lowest-ID lease with that number. If that read fails or
// finds nothing, they stay at their defaults and nothing is reported.
Payment newPayment(const QString& leaseBillId)
{
    Payment p;
    p.mainBillId = leaseBillId;
    p.ocrTime = QDateTime::currentDateTime();
    p.billId = nextPaymentNumber();
    if (!leaseBillId.isEmpty()) {
        QSqlQuery q(DM().ADOLocal());
        if (TDM::read(q, QStringLiteral("SELECT TLoan.ProvID, TProvider.ClientName FROM TLoan LEFT JOIN TProvider "
                                        "ON TProvider.ID=TLoan.ProvID WHERE TLoan.BillID=? ORDER BY TLoan.ID"),
                      {leaseBillId})
            && q.next()) {
            p.clientId = q.value(0).toInt();
            p.clientName = sql::readText(q.value(1));
        }
    }
    return p;
}

std::optional<double> outstanding(const QString& leaseBillId, int exceptPaymentId, QSqlDatabase db)
{
    QSqlQuery q(db);
    // The payment being edited is left out, so its previous amount does not count against its new
    // one. With Total 1000 and other payments of 600, the result is 400. stillToPay receives the
    // raw sum, which may be NULL.
    if (!run(q, QStringLiteral("SELECT Total, (SELECT SUM(HKTotal) FROM TLoanFK WHERE MainBillID=TLoan.BillID "
                               "AND ID<>?) FROM TLoan WHERE BillID=? ORDER BY ID"),
             {exceptPaymentId, leaseBillId})
        || !q.next())
        return std::nullopt;
    return money::stillToPay(q.value(0).toDouble(), q.value(1));
}

QString overpaidText(double outstanding)
{
    return QStringLiteral("您输入的付款金额大于应付挂帐金额:%1！").arg(QString::number(outstanding, 'f', 2));
}

SaveResult savePayment(Payment& payment, QSqlDatabase db)
{
    lastFailure.clear();
    Payment work = payment;
    if (work.desp.isEmpty()) work.desp = QStringLiteral(" ");
    SaveResult refused{SaveOutcome::Saved, {}, {}};
    QString error;
    const bool saved = storage::checkThenWrite(
        kPaymentLock,
        [&] {
            // Under the lock: another clerk's payment on the same lease counts.
            const std::optional<double> owed = outstanding(work.mainBillId, work.id, db);
            // An empty lastFailure means the statement ran but no lease has the number. That case
            // is refused as overpaying 0.
            if (!owed) {
                if (lastFailure.isEmpty()) refused = {SaveOutcome::Refused, overpaidText(0), {}};
                return false;
            }
            // Compared in cents: with 400.00 owed, 400.00 is accepted and 400.01 is refused.
            if (money::cents(work.amount) > money::cents(*owed)) {
                refused = {SaveOutcome::Refused, overpaidText(*owed), {}};
                return false;
            }
            if (!settleNumber(QStringLiteral("P"), QStringLiteral("TLoanFK"), work.billId, work.id, QDate(), db))
                return false;
            QSqlQuery q(db);
            const RecordMap<Payment>& map = paymentMap();
            if (work.id >= 0) {
                if (!run(q, map.updateSql(), map.updateValues(work))) return false;
            } else {
                if (!run(q, map.insertSql(), map.insertValues(work)) || !q.next()) return false;
                work.id = q.value(0).toInt();
            }
            // Recomputed inside the same transaction, so the payment and the lease's state commit
            // together.
            return storeLeaseState(work.mainBillId, db);
        },
        &error, db);
    if (!saved) return refused.outcome == SaveOutcome::Refused ? refused : failed(error);
    // The number shown to the clerk is the caller's, read before payment is overwritten.
    const QString shownNumber = payment.billId;
    payment = work;
    return {SaveOutcome::Saved, {}, !shownNumber.isEmpty() && work.billId != shownNumber ? work.billId : QString()};
}

bool deletePayment(int id, QString* error, QSqlDatabase db)
{
    lastFailure.clear();
    QString reason;
    const bool deleted = storage::checkThenWrite(
        kPaymentLock,
        [&] {
            QSqlQuery q(db);
            if (!run(q, QStringLiteral("SELECT MainBillID FROM TLoanFK WHERE ID=?"), {id})) return false;
            // A payment that no longer exists counts as deleted.
            if (!q.next()) return true;  // gone already
            const QString lease = sql::readText(q.value(0));
            // The state is recomputed from the payments that remain, so deleting a payment
            // finishes the lease again if the rest still add up to the total.
            return run(q, QStringLiteral("DELETE FROM TLoanFK WHERE ID=?"), {id}) && storeLeaseState(lease, db);
        },
        &reason, db);
    if (!deleted && error) *error = reason.isEmpty() ? lastFailure : reason;
    return deleted;
}

sql::BoundQuery leaseListSql(const LeaseListFilter& f) { return leaseQuery(f); }

sql::BoundQuery payHintSql(const LeaseListFilter& f)
{
    // Payments are counted through COALESCE, so a lease with no payments owes its whole Total.
    const QString needPay = QStringLiteral(
        "TLoan.Total - COALESCE((SELECT SUM(HKTotal) FROM TLoanFK WHERE MainBillID=TLoan.BillID), 0) AS NeedPay");
    return leaseQuery(f, QStringLiteral(", %1, %2, %3").arg(paidColumn(), needPay, nextInstalmentColumns()),
                      nextInstalmentJoin(f.today));
}

sql::BoundQuery leasePaymentsSql(const QString& leaseBillId)
{
    return {QStringLiteral("SELECT * FROM TLoanFK WHERE MainBillID=? ORDER BY OcrTime, ID"), {leaseBillId}};
}

sql::BoundQuery paymentListSql(const PaymentListFilter& f)
{
    // Each payment is joined to the lowest-ID lease with its number. With a provider filter,
    // payments whose number matches no lease drop out, because their ProvID is NULL.
    sql::BoundQuery q{QStringLiteral("SELECT TLoanFK.*, TProvider.ClientName AS ClientName FROM TLoanFK"
                                     " LEFT JOIN TLoan ON TLoan.ID=(SELECT MIN(ID) FROM TLoan WHERE BillID=TLoanFK.MainBillID)"
                                     " LEFT JOIN TProvider ON TProvider.ID=TLoan.ProvID WHERE 1=1"),
                      {}};
    q.andContains({QStringLiteral("TLoanFK.MainBillID")}, f.leaseBillId);
    if (!f.provider.isEmpty()) {
        q.add(QStringLiteral(" AND TLoan.ProvID IN (SELECT ID FROM TProvider WHERE 1=1"));
        q.andContains({QStringLiteral("ClientName")}, f.provider).add(QStringLiteral(")"));
    }
    if (f.byDate)
        q.add(QStringLiteral(" AND TLoanFK.OcrTime>=? AND TLoanFK.OcrTime<?"),
              {sql::dbDay(f.start), sql::dbDay(f.end.addDays(1))});
    return q.add(QStringLiteral(" ORDER BY TLoanFK.OcrTime, TLoanFK.ID"));
}

std::optional<int> leaseIdOf(const QString& billId)
{
    QSqlQuery q(DM().ADOLocal());
    // The lowest-ID lease carrying the number.
    if (!TDM::read(q, QStringLiteral("SELECT ID FROM TLoan WHERE BillID=? ORDER BY ID"), {billId}) || !q.next())
        return std::nullopt;
    return q.value(0).toInt();
}

namespace {
QString holdingLeases(const QDate& day)
{
    // Correlated to TGGP.ID, so it only fits a query over TGGP. A lease holds the position on day
    // when it starts before the next day and ends on or after day. An end before 1900, meaning the
    // unset date, is treated as no end. The day is written in as a literal, not bound.
    return QStringLiteral("FROM TLoanDetailGGP INNER JOIN TLoan ON TLoan.ID=TLoanDetailGGP.MainID"
                          " WHERE TLoanDetailGGP.GGPID=TGGP.ID AND TLoan.LoanStart<%1"
                          " AND (TLoan.LoanEnd>=%2 OR TLoan.LoanEnd<'1900-01-01 00:00:00')")
        .arg(sql::sqlDay(day.addDays(1)), sql::sqlDay(day));
}
}  // namespace

QString holdingLeaseColumn(const QDate& day)
{
    // When several leases hold the position, the one ending latest is chosen, and among those the
    // highest ID.
    return QStringLiteral("(SELECT TLoan.BillID %1 ORDER BY TLoan.LoanEnd DESC, TLoan.ID DESC LIMIT 1) AS LeaseBillID")
        .arg(holdingLeases(day));
}

QString noLeaseCondition(const QDate& day)
{
    // Starts with " and" so it can be appended after an existing condition.
    return QStringLiteral(" and NOT EXISTS (SELECT 1 %1)").arg(holdingLeases(day));
}

}  // namespace leases
