/*
 * Builds the list queries for contract collections, receipts and costs, and reads and writes the
 * receipts, the cost columns of a contract and a client's statement. Saving or deleting a receipt
 * runs inside storage::checkThenWrite under contracts::kBookingLock: the contract is read again
 * there, the receipt is checked against what is still owed, the row is written, and FinStu is
 * recomputed from the stored receipts. Amounts are compared and summed as whole cents through
 * money::cents. The thread_local lastFailure is shared by these helpers: run and updateReceipt set
 * it, and saveReceipt and deleteReceipt clear it first and use it when checkThenWrite gives no
 * error text.
 */
#include "storage/contracts/Collections.h"

#include "core/Globals.h"
#include "core/Money.h"
#include "storage/NumberSeries.h"
#include "storage/Transaction.h"
#include "storage/contracts/ContractRecords.h"
#include "storage/contracts/ContractStore.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

namespace collections {

namespace {

// Holds the error text of the last failed statement on this thread, so helpers inside the lock can
// just return false and the caller can still report why.
thread_local QString lastFailure;

// Runs through TDM::run and, on failure, keeps the query's error text in lastFailure.
bool run(QSqlQuery& q, const QString& sql, const QVariantList& binds)
{
    if (TDM::run(q, sql, binds)) return true;
    lastFailure = q.lastError().text();
    return false;
}

// An amount rounded to the cent in SQL, the same on both engines.
QString toCents(const QString& expr) { return QStringLiteral("(ROUND((%1) * 100) / 100.0)").arg(expr); }

// The contract list's filters on salesman, number and client name, and its
// date range on RecDate.
void contractFilters(sql::BoundQuery& q, bool byDate, const QDate& start, const QDate& end, const QString& saler,
                     const QString& billId, const QString& client)
{
    // The end bound is exclusive on the following day, so all of the last day counts: start 1
    // March and end 3 March give RecDate>=1 March and RecDate<4 March.
    if (byDate)
        q.add(QStringLiteral(" AND TContract.RecDate>=? AND TContract.RecDate<?"),
              {sql::dbDay(start), sql::dbDay(end.addDays(1))});
    if (!saler.isEmpty()) {
        // The salesman's name is matched inside a subquery on TEmployee; the closing parenthesis
        // is added after andContains so that its condition falls inside the subquery.
        q.add(QStringLiteral(" AND TContract.SalerID IN (SELECT ID FROM TEmployee WHERE 1=1"));
        q.andContains({QStringLiteral("Name")}, saler).add(QStringLiteral(")"));
    }
    q.andContains({QStringLiteral("TContract.BillID")}, billId);
    if (!client.isEmpty()) {
        // The client is matched by name in the same way, through a subquery on TBuy.
        q.add(QStringLiteral(" AND TContract.ClientID IN (SELECT ID FROM TBuy WHERE 1=1"));
        q.andContains({QStringLiteral("Name")}, client).add(QStringLiteral(")"));
    }
}

// The columns of the contract lists, no more: reading every column of the
// contract cost the lists more than all their sums and look-ups.
const QString kContractListColumns = QStringLiteral(
    "SELECT TContract.ID, TContract.BillID, TContract.RecDate, TContract.ClientID, TBuy.Name AS ClientName,"
    " TEmployee.Name AS SalerName, TContract.Total, ");

// LEFT JOINs keep contracts whose salesman or client row is missing; their names then read as
// null.
const QString kContractWithNames = QStringLiteral(
    " FROM TContract LEFT JOIN TEmployee ON TEmployee.ID = TContract.SalerID"
    " LEFT JOIN TBuy ON TBuy.ID = TContract.ClientID");

// The earliest unconfirmed instalment of the contract: one look-up finds the
// row, its columns come by key.
const QString kNextInstalmentColumns =
    QStringLiteral("NextSK.SKDesp AS SKDesp, NextSK.SKDate AS SKDate, NextSK.SKTotal AS SKTotal");
// The ID in the order gives a single row when two unconfirmed instalments share a date.
QString nextInstalmentJoin()
{
    return sql::sqlLeftJoinFirstRow(QStringLiteral("TContractDetailSK"), QStringLiteral("NextSK"),
                                    QStringLiteral("NextSK.BillID = TContract.BillID AND NextSK.DealStu<>1"),
                                    QStringLiteral("NextSK.SKDate, NextSK.ID"));
}

// Rounds with money::roundCents and always prints two decimals, so 12.5 becomes "12.50".
QString money2(double v) { return QString::number(money::roundCents(v), 'f', 2); }

}  // namespace

// Collection list -----------------------------------------------------------------

QDate payNowHorizon(const QDate& today) { return today.addDays(GSKHintDays); }

// Every sum and look-up is made per listed contract, from covering indexes:
// a block of the list (LIMIT) or a filtered list costs only its own rows,
// where sums grouped over all receipts first cost the whole table each time.
sql::BoundQuery trackListSql(const TrackFilter& f)
{
    // The inner query x selects the columns and the per-contract sums, and the outer SELECT
    // derives NeedRcv from them. The filters below therefore go inside x, before the closing ")
    // x". HasRcv is null when a contract has no receipts, hence the COALESCE: Total 1000 with
    // receipts of 300.5 gives NeedRcv 699.5. ProjectStu is taken from the receipt with the highest
    // BillID, then the highest ID.
    sql::BoundQuery q{
        QStringLiteral("SELECT x.*, ") + toCents(QStringLiteral("x.Total - COALESCE(x.HasRcv, 0)"))
            + QStringLiteral(" AS NeedRcv FROM (") + kContractListColumns
            + QStringLiteral("TContract.PubStart, TContract.PubEnd, TContract.PubContent, TContract.FinStu, TContract.Desp,"
                             " (SELECT SUM(HKTotal) FROM TContractHK WHERE MainBillID = TContract.BillID) AS HasRcv,"
                             " (SELECT h.ProjectStu FROM TContractHK h WHERE h.MainBillID = TContract.BillID"
                             " ORDER BY h.BillID DESC, h.ID DESC LIMIT 1) AS ProjectStu, ")
            + kNextInstalmentColumns + kContractWithNames + nextInstalmentJoin() + QStringLiteral(" WHERE 1=1"),
        {}};
    contractFilters(q, f.byDate, f.start, f.end, f.saler, f.billId, f.client);
    // Only 0 and 1 filter on FinStu; any other value lists every state.
    if (f.finStu == 0 || f.finStu == 1) q.add(QStringLiteral(" AND TContract.FinStu=?"), {f.finStu});
    // The whole last day of the notice period counts: an instalment due at
    // any time that day is due now.
    if (f.payNow)
        q.add(QStringLiteral(" AND TContract.BillID IN (SELECT BillID FROM TContractDetailSK WHERE DealStu<>1"
                             " AND SKDate<?)"),
              {sql::dbDay(f.horizon.addDays(1))});
    // Closes the derived table x; the newest contract numbers come first.
    return q.add(QStringLiteral(") x ORDER BY x.BillID DESC, x.ID DESC"));
}

sql::BoundQuery receiptsOfContractSql(const QString& contractBillId)
{
    // Receipts in the order they occurred, with the ID breaking ties between equal times.
    return {QStringLiteral("SELECT * FROM TContractHK WHERE MainBillID=? ORDER BY OcrTime, ID"), {contractBillId}};
}

sql::BoundQuery receiptListSql(const ReceiptFilter& f)
{
    // The client is reached through the receipt's contract here, so a receipt whose contract is
    // gone still lists, but with a null ClientName. loadReceipt instead joins on the receipt's own
    // ClientID.
    sql::BoundQuery q{QStringLiteral("SELECT TContractHK.ID, TContractHK.BillID, TContractHK.MainBillID, TContractHK.BillType,"
                                     " TContractHK.OcrTime, TContractHK.HKTotal, TContractHK.Desp, TBuy.Name AS ClientName FROM TContractHK"
                                     " LEFT JOIN TContract ON TContract.BillID = TContractHK.MainBillID"
                                     " LEFT JOIN TBuy ON TBuy.ID = TContract.ClientID WHERE 1=1"),
                      {}};
    q.andContains({QStringLiteral("TContractHK.MainBillID")}, f.contract);
    if (!f.client.isEmpty()) {
        q.add(QStringLiteral(" AND TContract.ClientID IN (SELECT ID FROM TBuy WHERE 1=1"));
        q.andContains({QStringLiteral("Name")}, f.client).add(QStringLiteral(")"));
    }
    // Same exclusive next-day end bound as the contract lists.
    if (f.byDate)
        q.add(QStringLiteral(" AND TContractHK.OcrTime>=? AND TContractHK.OcrTime<?"),
              {sql::dbDay(f.start), sql::dbDay(f.end.addDays(1))});
    return q.add(QStringLiteral(" ORDER BY TContractHK.OcrTime, TContractHK.ID"));
}

// Receipts ------------------------------------------------------------------------

LoadResult loadReceipt(int id, Receipt& r)
{
    QSqlRecord row;
    const LoadResult result = masterdata::loadRow(
        QStringLiteral("SELECT TContractHK.*, TBuy.Name AS ClientName FROM TContractHK"
                       " LEFT JOIN TBuy ON TBuy.ID = TContractHK.ClientID WHERE TContractHK.ID=?"),
        {id}, row);
    // NotFound and Failed from loadRow pass straight through, and r is left untouched.
    if (result != LoadResult::Found) return result;
    // Reset first so that fields not read here keep their defaults.
    r = Receipt();
    r.id = row.value(QStringLiteral("ID")).toInt();
    r.billId = sql::readText(row.value(QStringLiteral("BillID")));
    r.contractBillId = sql::readText(row.value(QStringLiteral("MainBillID")));
    r.billType = row.value(QStringLiteral("BillType")).toInt();
    r.ocrTime = sql::readDateTime(row.value(QStringLiteral("OcrTime")));
    r.clientId = row.value(QStringLiteral("ClientID")).toInt();
    r.clientName = sql::readText(row.value(QStringLiteral("ClientName")));
    r.amount = row.value(QStringLiteral("HKTotal")).toDouble();
    r.projectStu = sql::readText(row.value(QStringLiteral("ProjectStu")));
    r.desp = sql::readText(row.value(QStringLiteral("Desp")));
    return result;
}

double ContractMoney::owed() const { return money::stillToPay(total, received); }

// Columns are read by position, so the order of the SELECT list fixes the indexes below. A null
// SUM, when there are no receipts, reads as 0. If several rows share the BillID, the one with the
// lowest ID is used.
LoadResult loadContractMoney(const QString& billId, ContractMoney& out, QSqlDatabase db)
{
    QSqlQuery q(db);
    if (!run(q, QStringLiteral("SELECT TContract.ID, TContract.BillID, TContract.ClientID, TBuy.Name, TContract.PubContent,"
                               " TEmployee.Name, TContract.Total,"
                               " (SELECT SUM(HKTotal) FROM TContractHK WHERE MainBillID = TContract.BillID)")
                    + kContractWithNames + QStringLiteral(" WHERE TContract.BillID=? ORDER BY TContract.ID LIMIT 1"),
             {billId}))
        return LoadResult::Failed;
    if (!q.next()) return LoadResult::NotFound;
    out = ContractMoney();
    out.id = q.value(0).toInt();
    out.billId = sql::readText(q.value(1));
    out.clientId = q.value(2).toInt();
    out.clientName = sql::readText(q.value(3));
    out.pubContent = sql::readText(q.value(4));
    out.salerName = sql::readText(q.value(5));
    out.total = q.value(6).toDouble();
    out.received = q.value(7).toDouble();
    return LoadResult::Found;
}

// The limit leaves out the receipt being edited, so an edit can raise its own amount up to what
// the other receipts leave unpaid.
double receiptLimit(double total, double otherReceipts) { return money::stillToPay(total, otherReceipts); }

QString overLimitMessage(double limit)
{
    return QStringLiteral("您输入的回款金额大于应收挂帐金额:") + money2(limit) + QStringLiteral("！");
}

namespace {

// The sum of the contract's receipts other than the one with key exceptId.
std::optional<double> otherReceipts(const QString& billId, int exceptId, QSqlDatabase db)
{
    // For a new receipt exceptId is -1, which excludes no saved row. The sum over no rows is null
    // and reads as 0. nullopt comes only from a failed query or a missing row.
    QSqlQuery q(db);
    if (!run(q, QStringLiteral("SELECT SUM(HKTotal) FROM TContractHK WHERE MainBillID=? AND ID<>?"), {billId, exceptId})
        || !q.next())
        return std::nullopt;
    return q.value(0).toDouble();
}

QVariantList receiptValues(const Receipt& r)
{
    // The list order must match kReceiptColumns, because both the INSERT and the UPDATE bind by
    // position. OcrYear, OcrMonth and OcrDay come from the receipt time.
    const contracts::ReceiptDateColumns cols = contracts::receiptDateColumns(r.ocrTime);
    return {r.billId, r.contractBillId, r.billType, sql::dbDateTime(r.ocrTime), r.clientId, money::roundCents(r.amount),
            r.projectStu, r.desp, cols.OcrYear, cols.OcrMonth, cols.OcrDay};
}

const QString kReceiptColumns =
    QStringLiteral("BillID, MainBillID, BillType, OcrTime, ClientID, HKTotal, ProjectStu, Desp, OcrYear, OcrMonth, OcrDay");

bool insertReceipt(Receipt& r, QSqlDatabase db)
{
    // drawDailyNumber hands the lambda a number. The lambda stores it as BillID, inserts the row
    // and reads the new key back through RETURNING ID, returning false when any step fails.
    return numbering::drawDailyNumber(
        QStringLiteral("I"), QStringLiteral("TContractHK"),
        [&](const QString& number) {
            r.billId = number;
            QSqlQuery q(db);
            if (!run(q, QStringLiteral("INSERT INTO TContractHK (%1) VALUES (?,?,?,?,?,?,?,?,?,?,?) RETURNING ID")
                            .arg(kReceiptColumns),
                     receiptValues(r))
                || !q.next())
                return false;
            r.id = q.value(0).toInt();
            return true;
        },
        nullptr, db);
}

bool updateReceipt(const Receipt& r, QSqlDatabase db)
{
    QSqlQuery q(db);
    QVariantList values = receiptValues(r);
    values << r.id;
    // Turns the column list into "BillID=?, MainBillID=?, … OcrDay=?" by replacing each ", " with
    // "=?, ", while the template adds the last "=?". r.id is appended last to bind the WHERE.
    if (!run(q, QStringLiteral("UPDATE TContractHK SET %1=? WHERE ID=?")
                    .arg(QString(kReceiptColumns).replace(QStringLiteral(", "), QStringLiteral("=?, "))),
             values))
        return false;
    // No row affected means the receipt was deleted meanwhile, and lastFailure then carries that
    // message for the user.
    if (q.numRowsAffected() == 1) return true;
    lastFailure = QStringLiteral("该回款记录已被删除！");
    return false;
}

// FinStu of the contract from its stored receipts.
bool settle(const ContractMoney& c, QSqlDatabase db)
{
    // When finStuFromReceipts gives no state, settle fails and so does the save that called it.
    const std::optional<int> finStu = contracts::finStuFromReceipts(c.billId, c.total, db);
    QSqlQuery q(db);
    return finStu && run(q, QStringLiteral("UPDATE TContract SET FinStu=? WHERE ID=?"), {*finStu, c.id});
}

}  // namespace

ReceiptResult saveReceipt(Receipt& r, QSqlDatabase db)
{
    lastFailure.clear();
    // Amounts are judged in cents, so anything that comes to zero cents or less is refused before
    // the lock is taken.
    if (money::cents(r.amount) <= 0) return {ReceiptOutcome::NoAmount, kNoAmount};
    // Works on a copy; r takes the new number, key and client only when the whole write reports
    // success.
    Receipt work = r;
    ReceiptResult result{ReceiptOutcome::Saved, QString()};
    QString error;
    const bool saved = storage::checkThenWrite(
        contracts::kBookingLock,
        [&] {
            ContractMoney c;
            const LoadResult found = loadContractMoney(work.contractBillId, c, db);
            if (found != LoadResult::Found) {
                if (found == LoadResult::NotFound) result = {ReceiptOutcome::Gone, kContractGone};
                return false;
            }
            const std::optional<double> others = otherReceipts(c.billId, work.id, db);
            if (!others) return false;
            // Example: total 1000.00 and other receipts 700.00 give a limit of 300.00; an amount
            // of 300.01 is 30001 cents against 30000, so it is refused as OverLimit.
            const double limit = receiptLimit(c.total, *others);
            if (money::cents(work.amount) > money::cents(limit)) {
                result = {ReceiptOutcome::OverLimit, overLimitMessage(limit)};
                return false;
            }
            // The receipt's client always comes from the contract as it stands at save time.
            work.clientId = c.clientId;
            return (work.id < 0 ? insertReceipt(work, db) : updateReceipt(work, db)) && settle(c, db);
        },
        &error, db);
    if (saved) {
        r = work;
        return result;
    }
    // A refusal set inside the lock (Gone or OverLimit) is returned unchanged. Any other failure
    // is reported with the lock's error text, or else with lastFailure.
    if (result.outcome != ReceiptOutcome::Saved) return result;
    if (error.isEmpty()) error = lastFailure;
    return {ReceiptOutcome::Failed, QStringLiteral("存储数据发生错误！") + (error.isEmpty() ? QString() : QLatin1Char('\n') + error)};
}

bool deleteReceipt(int id, QString* error, QSqlDatabase db)
{
    lastFailure.clear();
    QString reason, dbError;
    const bool deleted = storage::checkThenWrite(
        contracts::kBookingLock,
        [&] {
            QSqlQuery q(db);
            // The contract number is read before the delete, because afterwards it is needed to
            // recompute the contract's FinStu.
            if (!run(q, QStringLiteral("SELECT MainBillID FROM TContractHK WHERE ID=?"), {id})) return false;
            if (!q.next()) {
                reason = QStringLiteral("该回款记录已被删除！");
                return false;
            }
            const QString billId = sql::readText(q.value(0));
            if (!run(q, QStringLiteral("DELETE FROM TContractHK WHERE ID=?"), {id})) return false;
            ContractMoney c;
            const LoadResult found = loadContractMoney(billId, c, db);
            // A receipt whose contract is gone takes no contract along.
            return found == LoadResult::NotFound || (found == LoadResult::Found && settle(c, db));
        },
        &dbError, db);
    // The message is picked in this order: the refusal reason, then the lock's error text, then
    // lastFailure.
    if (!deleted && error) *error = !reason.isEmpty() ? reason : !dbError.isEmpty() ? dbError : lastFailure;
    return deleted;
}

// Costs ---------------------------------------------------------------------------

double ContractCost::total() const
{
    // Summing whole cents keeps the total exact: 0.10 and 0.20 give 30 cents, which is 0.30.
    qint64 cents = 0;
    for (double v : {rent, making, business, commission, transport, tax, other}) cents += money::cents(v);
    return double(cents) / 100.0;
}

LoadResult loadContractCost(int contractId, ContractCost& c)
{
    QSqlRecord r;
    const LoadResult result = masterdata::loadRow(
        QStringLiteral("SELECT ID, BillID, CBDesp, CBGGZJ, CBHMZZ, CBYWF, CBYJJT, CBJTF, CBSK, CBOther FROM TContract"
                       " WHERE ID=?"),
        {contractId}, r);
    if (result != LoadResult::Found) return result;
    c = ContractCost();
    c.id = r.value(0).toInt();
    c.billId = sql::readText(r.value(1));
    c.desp = sql::readText(r.value(2));
    // The pointers follow the order of SELECT columns 3 to 9, CBGGZJ to CBOther; reordering one
    // without the other mixes up the amounts.
    double* amounts[] = {&c.rent, &c.making, &c.business, &c.commission, &c.transport, &c.tax, &c.other};
    for (int i = 0; i < 7; ++i) *amounts[i] = r.value(3 + i).toDouble();
    return result;
}

bool saveContractCost(const ContractCost& c)
{
    // The values follow the SET list exactly. CBTotal is the cent-exact sum from total(), and the
    // key comes last for the WHERE.
    QVariantList values{c.desp};
    for (double v : {c.rent, c.making, c.business, c.commission, c.transport, c.tax, c.other})
        values << money::roundCents(v);
    values << c.total() << c.id;
    return DM().execute(QStringLiteral("UPDATE TContract SET CBDesp=?, CBGGZJ=?, CBHMZZ=?, CBYWF=?, CBYJJT=?, CBJTF=?,"
                                       " CBSK=?, CBOther=?, CBTotal=? WHERE ID=?"),
                        values);
}

sql::BoundQuery costListSql(const CostFilter& f)
{
    // ML1 is the contract total minus its costs, with no costs counted as 0, rounded to the cent
    // in SQL.
    sql::BoundQuery q{kContractListColumns
                          + QStringLiteral("TContract.CBGGZJ, TContract.CBHMZZ, TContract.CBYWF, TContract.CBYJJT,"
                                           " TContract.CBJTF, TContract.CBSK, TContract.CBOther, TContract.CBTotal, TContract.CBDesp, ")
                          + toCents(QStringLiteral("TContract.Total - COALESCE(TContract.CBTotal, 0)"))
                          + QStringLiteral(" AS ML1") + kContractWithNames + QStringLiteral(" WHERE 1=1"),
                      {}};
    contractFilters(q, f.byDate, f.start, f.end, f.saler, f.billId, f.client);
    return q.add(QStringLiteral(" ORDER BY TContract.BillID DESC, TContract.ID DESC"));
}

// Statement -----------------------------------------------------------------------

std::optional<Statement> clientStatement(int clientId, const QDate& from, const QDate& to)
{
    Statement s;
    s.clientId = clientId;
    s.from = from;
    s.to = to;
    QSqlQuery q(DM().ADOLocal());
    // A failed read aborts with nullopt, but a missing client only leaves the name empty and the
    // statement is still built.
    if (!run(q, QStringLiteral("SELECT Name FROM TBuy WHERE ID=?"), {clientId})) return std::nullopt;
    if (q.next()) s.clientName = sql::readText(q.value(0));
    const QVariant start = sql::dbDay(from), end = sql::dbDay(to.addDays(1));
    // Charged before the period, then received before it: the balance carried in.
    if (!run(q, QStringLiteral("SELECT (SELECT SUM(Total) FROM TContract WHERE ClientID=? AND RecDate<?),"
                               " (SELECT SUM(h.HKTotal) FROM TContractHK h INNER JOIN TContract c"
                               " ON c.BillID = h.MainBillID WHERE c.ClientID=? AND h.OcrTime<?)"),
             {clientId, start, clientId, start})
        || !q.next())
        return std::nullopt;
    // The balance carried in is worked out in cents: everything charged before the start day minus
    // everything received before it. Receipts count for a client only through their contract.
    qint64 owed = money::cents(q.value(0).toDouble()) - money::cents(q.value(1).toDouble());
    s.carried = double(owed) / 100.0;
    // Contracts give charge rows (Kind 0) and receipts give received rows (Kind 1). ORDER BY 1, 7,
    // 2, 8 sorts by date, puts a contract before a receipt at the same time, then orders by
    // contract number and ID.
    if (!run(q, QStringLiteral("SELECT RecDate, BillID, '' AS Receipt, PubContent, Total, 0 AS Received, 0 AS Kind, ID"
                               " FROM TContract WHERE ClientID=? AND RecDate>=? AND RecDate<?"
                               " UNION ALL SELECT h.OcrTime, h.MainBillID, h.BillID, h.Desp, 0, h.HKTotal, 1, h.ID"
                               " FROM TContractHK h INNER JOIN TContract c ON c.BillID = h.MainBillID"
                               " WHERE c.ClientID=? AND h.OcrTime>=? AND h.OcrTime<?"
                               " ORDER BY 1, 7, 2, 8"),
             {clientId, start, end, clientId, start, end}))
        return std::nullopt;
    qint64 charged = 0, received = 0;
    while (q.next()) {
        StatementRow row;
        row.date = sql::readDateTime(q.value(0));
        row.billId = sql::readText(q.value(1));
        row.receiptId = sql::readText(q.value(2));
        row.text = sql::readText(q.value(3));
        const qint64 in = money::cents(q.value(4).toDouble()), out = money::cents(q.value(5).toDouble());
        row.charged = double(in) / 100.0;
        row.received = double(out) / 100.0;
        charged += in;
        received += out;
        // The running balance starts at the carried amount: carried 500.00, then a contract of
        // 1000.00 gives 1500.00, then a receipt of 300.00 gives 1200.00.
        owed += in - out;
        row.balance = double(owed) / 100.0;
        s.rows << row;
    }
    // charged and received cover only the period, while owed is the final running balance, carried
    // amount included.
    s.charged = double(charged) / 100.0;
    s.received = double(received) / 100.0;
    s.owed = double(owed) / 100.0;
    return s;
}

}  // namespace collections
