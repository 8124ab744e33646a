/*
 * Loads, saves and deletes contracts together with their lines, instalment plan and attachments,
 * checks position bookings against other contracts' periods, and reads position facts, client
 * contacts and store addresses. A RecordMap ties each struct to its table, and loadWith reads the
 * header first, then the three child lists under its key. saveContract, savePlan and
 * deleteContract run their checks and writes inside one storage::checkThenWrite call with
 * kBookingLock, working on a copy or on collected values that reach the caller only when the call
 * succeeds. A failed statement leaves its driver text in a thread-local string, which is reported
 * when the lock helper gives no error of its own.
 */
#include "storage/contracts/ContractStore.h"

#include "core/Globals.h"
#include "core/Money.h"
#include "core/Pub.h"
#include "core/NameOrder.h"
#include "storage/Records.h"
#include "storage/Sql.h"
#include "storage/Transaction.h"
#include "storage/contracts/ContractRecords.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QSqlError>

#include <algorithm>

namespace contracts {

namespace {

// The reason of the last statement that failed on this thread: a save or a
// delete reports it with its message.
thread_local QString lastFailure;

// Runs the statement through TDM::run and, on failure, keeps the driver's error text in
// lastFailure, so a caller whose lock helper returned no message can still say why.
bool run(QSqlQuery& q, const QString& sql, const QVariantList& binds)
{
    if (TDM::run(q, sql, binds)) return true;
    lastFailure = q.lastError().text();
    return false;
}

// Builds a field from a column name and a value function only, leaving the third member empty; the
// contract map uses it for the three date texts computed from RecDate.
template <class Row>
typename RecordMap<Row>::Field writtenOnly(const char* column, std::function<QVariant(const Row&)> value)
{
    return {QLatin1String(column), std::move(value), {}};
}

// Maps Contract to TContract, keyed by ID, as a function-local static built on first use; PubStart
// and PubEnd go through records::periodField, and OcrYear, OcrQuarter and OcrMonth come from
// contractDateColumns of recDate.
const RecordMap<Contract>& contractMap()
{
    using records::field;
    static const RecordMap<Contract> map(QStringLiteral("TContract"), &Contract::id, {
        field("BillID", &Contract::billId), field("TrueContractNo", &Contract::trueContractNo),
        field("RecDate", &Contract::recDate), field("ClientID", &Contract::clientId),
        field("SalerID", &Contract::salerId), records::periodField("PubStart", &Contract::pubStart),
        records::periodField("PubEnd", &Contract::pubEnd), field("PubContent", &Contract::pubContent),
        field("StoreAdd", &Contract::storeAdd), field("NeedFP", &Contract::needFP),
        field("PreTotal", &Contract::preTotal), field("Total", &Contract::total),
        field("OtherCust", &Contract::otherCust), field("ZK", &Contract::zk), field("Desp", &Contract::desp),
        field("FinStu", &Contract::finStu),
        writtenOnly<Contract>("OcrYear", [](const Contract& c) { return contractDateColumns(c.recDate).OcrYear; }),
        writtenOnly<Contract>("OcrQuarter", [](const Contract& c) { return contractDateColumns(c.recDate).OcrQuarter; }),
        writtenOnly<Contract>("OcrMonth", [](const Contract& c) { return contractDateColumns(c.recDate).OcrMonth; }),
    });
    return map;
}

// Maps ContractLine to TContractDetail; each line keeps its own PubStart and PubEnd, which
// writeContract copies from the header so the booking check can work on the line table.
const RecordMap<ContractLine>& lineMap()
{
    using records::field;
    static const RecordMap<ContractLine> map(QStringLiteral("TContractDetail"), &ContractLine::id, {
        field("MainID", &ContractLine::mainId), field("GGPID", &ContractLine::positionId),
        field("GGPCode", &ContractLine::code), field("GGPName", &ContractLine::address),
        field("GGPType", &ContractLine::type), field("GGPStyle", &ContractLine::style),
        field("AreaClass", &ContractLine::areaClass), field("Unit", &ContractLine::unit),
        field("SouPrice", &ContractLine::souPrice), field("PriceZK", &ContractLine::priceZK),
        field("Price", &ContractLine::price), field("Qty", &ContractLine::qty),
        field("PubCust", &ContractLine::pubCust), field("MakeCust", &ContractLine::makeCust),
        field("Total", &ContractLine::total), field("IsZS", &ContractLine::isZS),
        records::periodField("PubStart", &ContractLine::pubStart),
        records::periodField("PubEnd", &ContractLine::pubEnd),
    });
    return map;
}

// Maps PlanRow to TContractDetailSK, the instalment plan, whose rows carry both the contract key
// MainID and the contract number BillID.
const RecordMap<PlanRow>& planMap()
{
    using records::field;
    static const RecordMap<PlanRow> map(QStringLiteral("TContractDetailSK"), &PlanRow::id, {
        field("MainID", &PlanRow::mainId), field("BillID", &PlanRow::billId), field("SKDate", &PlanRow::date),
        field("SKTotal", &PlanRow::amount), field("SKDesp", &PlanRow::desp), field("DealStu", &PlanRow::dealStu),
    });
    return map;
}

// Maps AttachmentRow to TContractFJ; FileName is the name inside the data folder that
// contractAttachmentPath resolves.
const RecordMap<AttachmentRow>& attachmentMap()
{
    using records::field;
    static const RecordMap<AttachmentRow> map(QStringLiteral("TContractFJ"), &AttachmentRow::id, {
        field("MainID", &AttachmentRow::mainId), field("FJName", &AttachmentRow::name),
        field("ExdNAME", &AttachmentRow::type), field("FileName", &AttachmentRow::fileName),
    });
    return map;
}


// The header row: inserted (then c.id set) or updated.
bool saveHeader(QSqlDatabase db, Contract& c)
{
    QSqlQuery q(db);
    const RecordMap<Contract>& map = contractMap();
    // A non-negative id means the row already exists, so it is updated in place and no key is read
    // back.
    if (c.id >= 0) return run(q, map.updateSql(), map.updateValues(c));
    // The insert is expected to return the new key as a result row; no row counts as failure and
    // c.id keeps its negative value.
    if (!run(q, map.insertSql(), map.insertValues(c)) || !q.next()) return false;
    c.id = q.value(0).toInt();
    return true;
}

// The where text is appended as given, so loadContractByNumber can add an ORDER BY that reads
// repeated numbers in key order.
QString headerSql(const QString& where)
{
    return QStringLiteral(
               "SELECT TContract.*, TEmployee.Name AS SalerName, TBuy.Name AS ClientName, "
               "TBuy.LinkName AS LinkName, TBuy.Tel AS Tel, TBuy.Mobile AS Mobile "
               "FROM TContract LEFT JOIN TEmployee ON TEmployee.ID = TContract.SalerID "
               "LEFT JOIN TBuy ON TBuy.ID = TContract.ClientID WHERE ")
           + where;
}

QString phones(const QVariant& tel, const QVariant& mobile)
{
    // Trimming removes the joining space when one of the two numbers is empty.
    return (sql::readText(tel) + QLatin1Char(' ') + sql::readText(mobile)).trimmed();
}

LoadResult loadHeader(const QString& where, const QVariant& key, Contract& c)
{
    QSqlRecord r;
    const LoadResult result = masterdata::loadRow(headerSql(where), {key}, r);
    if (result != LoadResult::Found) return result;
    // Resets c before reading, so fields the record does not fill, such as the child lists, keep
    // nothing from an earlier contract.
    c = Contract();
    contractMap().read(r, c);
    c.clientName = sql::readText(r.value(QStringLiteral("ClientName")));
    c.salerName = sql::readText(r.value(QStringLiteral("SalerName")));
    c.linkName = sql::readText(r.value(QStringLiteral("LinkName")));
    c.tele = phones(r.value(QStringLiteral("Tel")), r.value(QStringLiteral("Mobile")));
    return result;
}

LoadResult loadWith(const QString& where, const QVariant& key, Contract& c)
{
    const LoadResult result = loadHeader(where, key, c);
    if (result != LoadResult::Found) return result;
    // Lines and attachments are read in key order, the plan by date then key; any failed read
    // makes the whole load Failed even though the header was found.
    const bool ok = records::loadAll(lineMap(), QStringLiteral("WHERE MainID=? ORDER BY ID"), {c.id}, c.lines)
                    && records::loadAll(planMap(), QStringLiteral("WHERE MainID=? ORDER BY SKDate, ID"), {c.id}, c.plan)
                    && records::loadAll(attachmentMap(), QStringLiteral("WHERE MainID=? ORDER BY ID"), {c.id},
                                        c.attachments);
    return ok ? result : LoadResult::Failed;
}

PositionFacts readPositionFacts(const QSqlRecord& r)
{
    PositionFacts p;
    p.id = r.value(QStringLiteral("ID")).toInt();
    p.code = sql::readText(r.value(QStringLiteral("GGPCode")));
    p.address = sql::readText(r.value(QStringLiteral("Address")));
    p.type = sql::readText(r.value(QStringLiteral("MideaType")));
    p.style = sql::readText(r.value(QStringLiteral("MideaStyle")));
    p.areaClass = sql::readText(r.value(QStringLiteral("AreaClass")));
    p.unit = r.value(QStringLiteral("Unit")).toInt();
    const QVariant price = r.value(QStringLiteral("Price"));
    // Price and CBPrice are taken only when their text is not blank, so an empty column leaves the
    // PositionFacts default instead of reading as 0.
    if (!price.isNull() && !sql::readText(price).trimmed().isEmpty()) p.price = price.toDouble();
    const QVariant costPrice = r.value(QStringLiteral("CBPrice"));
    if (!costPrice.isNull() && !sql::readText(costPrice).trimmed().isEmpty()) p.costPrice = costPrice.toDouble();
    return p;
}

const QString kPositionFactsSql =
    QStringLiteral("SELECT ID, GGPCode, Address, MideaType, MideaStyle, AreaClass, Unit, Price, CBPrice FROM TGGP ");

bool readPositions(const QString& rest, const QVariantList& binds, QList<PositionFacts>& out)
{
    QSqlQuery q(DM().ADOLocal());
    if (!run(q, kPositionFactsSql + rest, binds)) return false;
    // The list is cleared only after the query ran, so a failed read leaves the caller's list as
    // it was.
    out.clear();
    while (q.next()) out << readPositionFacts(q.record());
    return true;
}

// The conflicts of every line of c, one paragraph per position in the order
// of the lines; nullopt when the check could not run.
std::optional<QString> lineConflicts(const Contract& c, QSqlDatabase db)
{
    // Without both period dates nothing can overlap, so the result is an empty text, meaning no
    // conflicts, not nullopt, which means the check failed.
    if (!c.pubStart.isValid() || !c.pubEnd.isValid()) return QString();
    QList<int> positions;
    // Each position is collected once, in the order of its first line, which sets the order of the
    // paragraphs.
    for (const ContractLine& line : c.lines)
        if (!positions.contains(line.positionId)) positions << line.positionId;
    const auto found = bookingConflicts(positions, c.pubStart.date(), c.pubEnd.date(), c.id, db);
    if (!found) return std::nullopt;
    QString text;
    for (int positionId : positions) {
        const QList<Conflict> own = conflictsOfPosition(*found, positionId);
        if (own.isEmpty()) continue;
        // The first line on the position gives the code for the heading; one always exists because
        // the positions were taken from these lines.
        const auto line = std::find_if(c.lines.cbegin(), c.lines.cend(),
                                       [&](const ContractLine& l) { return l.positionId == positionId; });
        text += QStringLiteral("广告位[ %1 ]：\r").arg(line->code) + conflictText(own);
    }
    return text;
}

// The client, salesman and positions the contract refers to and its stored
// version did not.
QList<masterdata::Row> newReferences(const Contract& c, QSqlDatabase db)
{
    // Starts from the client, the salesman and every line's position; the two madeAnew calls then
    // keep only those the stored contract did not refer to, first against its ClientID and
    // SalerID, then against the GGPIDs of its stored lines.
    QList<masterdata::Row> rows{masterdata::idRow(QStringLiteral("TBuy"), c.clientId),
                                masterdata::idRow(QStringLiteral("TEmployee"), c.salerId)};
    for (const ContractLine& line : c.lines) rows << masterdata::idRow(QStringLiteral("TGGP"), line.positionId);
    rows = masterdata::madeAnew(rows, QStringLiteral("SELECT ClientID, SalerID FROM TContract WHERE ID=?"), {c.id},
                                {QStringLiteral("TBuy"), QStringLiteral("TEmployee")}, db);
    return masterdata::madeAnew(rows, QStringLiteral("SELECT GGPID FROM TContractDetail WHERE MainID=?"), {c.id},
                                {QStringLiteral("TGGP")}, db);
}

enum class NumberCheck { Free, Taken, Failed };
NumberCheck checkNumber(const Contract& c, QSqlDatabase db)
{
    QSqlQuery q(db);
    // Excluding the contract's own ID lets an existing contract be saved again under its own
    // number.
    if (!run(q, QStringLiteral("SELECT COUNT(*) FROM TContract WHERE BillID=? AND ID<>?"), {c.billId, c.id})
        || !q.next())
        return NumberCheck::Failed;
    return q.value(0).toInt() > 0 ? NumberCheck::Taken : NumberCheck::Free;
}

bool writeContract(Contract& c, QSqlDatabase db)
{
    // FinStu is worked out afresh from the receipts held under the number against the new total,
    // so changing the total can reopen or complete the contract.
    const std::optional<int> finStu = finStuFromReceipts(c.billId, c.total, db);
    if (!finStu) return false;
    c.finStu = *finStu;
    if (!saveHeader(db, c)) return false;
    // Lines get the header's key and period, plan rows its key and number, attachments its key,
    // before the child tables are replaced.
    for (ContractLine& line : c.lines) {
        line.mainId = c.id;
        line.pubStart = c.pubStart;
        line.pubEnd = c.pubEnd;
    }
    for (PlanRow& row : c.plan) {
        row.mainId = c.id;
        row.billId = c.billId;
    }
    for (AttachmentRow& row : c.attachments) row.mainId = c.id;
    QSqlQuery q(db);
    // The steps run in order and the first failure stops the rest; after the children are
    // replaced, the client gets ClientType=1 and the TPreHoldDetail rows whose MainID equals the
    // client key get DealStu=1.
    return records::replaceRows(db, lineMap(), c.id, c.lines, &lastFailure)
           && records::replaceRows(db, planMap(), c.id, c.plan, &lastFailure)
           && records::replaceRows(db, attachmentMap(), c.id, c.attachments, &lastFailure)
           && run(q, QStringLiteral("UPDATE TBuy SET ClientType=1 WHERE ID=?"), {c.clientId})
           && run(q, QStringLiteral("UPDATE TPreHoldDetail SET DealStu=1 WHERE MainID=?"), {c.clientId});
}

}  // namespace

std::optional<int> finStuFromReceipts(const QString& billId, double total, QSqlDatabase db)
{
    QSqlQuery q(db);
    if (!run(q, QStringLiteral("SELECT COUNT(*), SUM(HKTotal) FROM TContractHK WHERE MainBillID=?"), {billId})
        || !q.next())
        return std::nullopt;
    // Complete (1) only when at least one receipt exists and their sum equals the total in cents:
    // a total of 1000.00 against receipts of 600.00 and 400.00 gives 1, while no receipts give 0
    // even for a zero total.
    return q.value(0).toInt() > 0 && money::sameCents(q.value(1).toDouble(), total) ? 1 : 0;
}

bool savePlan(int contractId, QList<PlanRow>& plan, QString* error)
{
    QSqlDatabase db = DM().ADOLocal();
    lastFailure.clear();
    // The rows get their key and number on a copy, so the caller's plan changes only when the
    // write went through.
    QList<PlanRow> work = plan;
    QString reason, dbError;
    const bool saved = storage::checkThenWrite(
        kBookingLock,
        [&] {
            QSqlQuery q(db);
            if (!run(q, QStringLiteral("SELECT BillID FROM TContract WHERE ID=?"), {contractId})) return false;
            // A contract deleted in the meantime is reported as gone instead of as a database
            // error.
            if (!q.next()) {
                reason = QStringLiteral("该合同已不存在！");
                return false;
            }
            const QString billId = sql::readText(q.value(0));
            for (PlanRow& row : work) {
                row.mainId = contractId;
                row.billId = billId;
            }
            return records::replaceRows(db, planMap(), contractId, work, &lastFailure);
        },
        &dbError, db);
    if (saved) plan = work;
    else if (error) *error = !reason.isEmpty() ? reason : !dbError.isEmpty() ? dbError : lastFailure;
    return saved;
}

LoadResult loadContract(int id, Contract& c) { return loadWith(QStringLiteral("TContract.ID=?"), id, c); }

LoadResult loadContractByNumber(const QString& billId, Contract& c)
{
    return loadWith(QStringLiteral("TContract.BillID=? ORDER BY TContract.ID"), billId, c);
}

LoadResult loadPositionFacts(int positionId, PositionFacts& out)
{
    QSqlRecord r;
    const LoadResult result = masterdata::loadRow(kPositionFactsSql + QStringLiteral("WHERE ID=?"), {positionId}, r);
    // out is written only when the position was found.
    if (result == LoadResult::Found) out = readPositionFacts(r);
    return result;
}

bool positionsOfClass(const QString& classCode, QList<PositionFacts>& out)
{
    return readPositions(QStringLiteral("WHERE ClassCode=? ORDER BY GGPCode, ID"), {classCode}, out);
}

bool markedPositionFacts(QList<PositionFacts>& out)
{
    return readPositions(QStringLiteral("WHERE SelectStu=1 ORDER BY GGPCode, ID"), {}, out);
}

std::optional<ClientContact> clientContact(int clientId)
{
    QSqlRecord r;
    // Only a failed read gives nullopt; a client that is not found is not told apart from one that
    // is.
    if (masterdata::loadRow(QStringLiteral("SELECT LinkName, Tel, Mobile FROM TBuy WHERE ID=?"), {clientId}, r)
        == LoadResult::Failed)
        return std::nullopt;
    return ClientContact{sql::readText(r.value(0)), phones(r.value(1), r.value(2))};
}

QStringList storeAddresses()
{
    QStringList items;
    DM().GetDataBySQLToItems(QStringLiteral("SELECT DISTINCT StoreAdd FROM TContract"), items);
    // The distinct addresses are put in order by nameorder::sortByName on the text itself, not by
    // the database.
    nameorder::sortByName(items, [](const QString& s) { return s; });
    return items;
}

int contractDays(const QDate& start, const QDate& end)
{
    // Both ends count, so the first to the tenth day of a month gives 10; an invalid date or an
    // end before the start gives 1.
    if (!start.isValid() || !end.isValid()) return 1;
    return std::max<qint64>(1, start.daysTo(end) + 1);
}

double lineQuantity(int days, int unit)
{
    // Unit 0 counts days, unit 1 divides by 30 and any other unit by 365, rounded to cents: 45
    // days in unit 1 give 1.5, and 100 days in unit 2 give 0.27.
    if (unit == 0) return days;
    return money::roundCents(double(days) / (unit == 1 ? 30.0 : 365.0));
}

QString bookingConflictsSql(int positions)
{
    // The line carries its contract's period: the index on position and end
    // answers the check, and only a conflicting line's contract is read.
    return QStringLiteral(
               "SELECT TContractDetail.GGPID, TContract.BillID, TContractDetail.PubStart, TContractDetail.PubEnd "
               "FROM TContractDetail INNER JOIN TContract ON TContract.ID = TContractDetail.MainID "
               "WHERE TContractDetail.GGPID IN (%1) AND TContractDetail.MainID<>? "
               "AND TContractDetail.PubEnd>=? AND TContractDetail.PubStart<? "
               "ORDER BY TContractDetail.GGPID, TContractDetail.PubStart, TContract.BillID, TContractDetail.ID")
        .arg(QStringLiteral("?,").repeated(positions).chopped(1));
}

std::optional<QList<Conflict>> bookingConflicts(const QList<int>& positionIds, const QDate& start, const QDate& end,
                                                int ownContractId, QSqlDatabase db)
{
    QList<int> ids = positionIds;
    // Sorting then unique removes repeated positions, so each is bound once and the chunks come in
    // ascending key order.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    QList<Conflict> out;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // Positions go kConflictChunk at a time to bound the parameters per statement; as the keys are
    // sorted and each chunk's rows are ordered by position, the whole list stays ordered by
    // position.
    for (qsizetype from = 0; from < ids.size(); from += kConflictChunk) {
        const QList<int> chunk = ids.mid(from, kConflictChunk);
        QVariantList binds;
        for (int id : chunk) binds << id;
        // Two periods intersect when each starts before the other ends; days
        // are whole, so "on or after start" and "before end + 1 day".
        binds << ownContractId << sql::dbDay(start) << sql::dbDay(end.addDays(1));
        // The contract's own key is bound so its stored lines never count as a conflict with
        // itself when it is saved again.
        if (!run(q, bookingConflictsSql(int(chunk.size())), binds)) return std::nullopt;
        while (q.next())
            out << Conflict{q.value(0).toInt(), sql::readText(q.value(1)), sql::readDateTime(q.value(2)),
                            sql::readDateTime(q.value(3))};
    }
    return out;
}

QList<Conflict> conflictsOfPosition(const QList<Conflict>& conflicts, int positionId)
{
    QList<Conflict> out;
    for (const Conflict& c : conflicts)
        if (c.positionId == positionId) out << c;
    return out;
}

QString conflictText(const QList<Conflict>& conflicts)
{
    QString text;
    for (const Conflict& c : conflicts)
        text += QStringLiteral("合同：") + c.billId + QStringLiteral(" 合同期间 ")
                + c.start.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('~')
                + c.end.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('\r');
    return text;
}

SaveResult saveContract(Contract& c, QSqlDatabase db)
{
    // Cleared first, so a failure left on this thread by an earlier call is never reported for
    // this save.
    lastFailure.clear();
    // A blank number is refused before anything is locked or read; the message points the user at
    // the contract number format in the system settings.
    if (c.billId.trimmed().isEmpty())
        return {SaveOutcome::Refused, QStringLiteral("业务号为空，不能保存！请检查系统参数中的合同单号格式。")};
    // Rows get their keys on a copy: after a rollback the editor's rows must
    // not carry keys the database does not have.
    Contract work = c;
    SaveResult result{SaveOutcome::Saved, QString()};
    QString error;
    const bool saved = storage::checkThenWrite(
        kBookingLock,
        [&] {
            QString gone;
            // Holds the newly referenced client, salesman and positions; when one of them has
            // gone, its message refuses the save, and any other failure falls through as a
            // database error.
            if (!masterdata::holdRows(newReferences(work, db), &gone, db)) {
                if (!gone.isEmpty()) result = {SaveOutcome::Refused, gone};
                return false;
            }
            switch (checkNumber(work, db)) {
            case NumberCheck::Failed: return false;
            case NumberCheck::Taken: {
                // GetBillIDNew can give an empty text; the next save then stops at the
                // blank-number check.
                const QString next = GetBillIDNew();
                result = {SaveOutcome::NumberTaken,
                          QStringLiteral("业务号[%1]已被其他合同使用，已重新生成业务号[%2]，请确认后再保存！")
                              .arg(work.billId, next)};
                // The fresh number goes into the caller's contract, not the copy, and the save
                // stops so the user can confirm it before saving again.
                c.billId = next;
                return false;
            }
            case NumberCheck::Free: break;
            }
            // The conflicts are read inside the same checkThenWrite call as the write, so the
            // check and the write both happen under kBookingLock.
            const std::optional<QString> conflicts = lineConflicts(work, db);
            if (!conflicts) return false;
            if (!conflicts->isEmpty()) {
                result = {SaveOutcome::Conflicts,
                          QStringLiteral("以下广告位的已签定档期与当前合同的期间有冲突，有冲突的合同号为：\r")
                              + *conflicts};
                return false;
            }
            return writeContract(work, db);
        },
        &error, db);
    if (saved) {
        // Only a completed write hands the copy back, with its new keys, line periods and FinStu.
        c = work;
        return result;
    }
    // A refusal set inside the check (a gone reference, a taken number or conflicts) is returned
    // as it is; only an unexplained failure becomes the database-error message, with the lock
    // helper's error or else the last failed statement appended.
    if (result.outcome != SaveOutcome::Saved) return result;
    if (error.isEmpty()) error = lastFailure;
    return {SaveOutcome::Failed, QStringLiteral("存储数据库发生错误！") + (error.isEmpty() ? QString() : QLatin1Char('\n') + error)};
}

DeleteOutcome deleteContract(int id, QString* error)
{
    QSqlDatabase db = DM().ADOLocal();
    lastFailure.clear();
    QStringList files;
    bool complete = false;
    QString reason, dbError;
    const bool deleted = storage::checkThenWrite(
        kBookingLock,
        [&] {
            QSqlQuery q(db);
            if (!run(q, QStringLiteral("SELECT BillID, FinStu FROM TContract WHERE ID=?"), {id})) return false;
            if (!q.next()) {
                reason = QStringLiteral("该合同已不存在！");
                return false;
            }
            const QString billId = sql::readText(q.value(0));
            // A completed contract (FinStu 1) is never deleted; complete is tested before deleted
            // so the caller gets Complete rather than Failed.
            if (q.value(1).toInt() == 1) {
                complete = true;
                return false;
            }
            // The attachment file names are gathered before their rows go, so the files can still
            // be found afterwards.
            if (!run(q, QStringLiteral("SELECT FileName FROM TContractFJ WHERE MainID=?"), {id})) return false;
            while (q.next())
                if (!sql::readText(q.value(0)).isEmpty()) files << sql::readText(q.value(0));
            // Rows that hang on the number go only when it is a real one: an
            // empty number would take every other numberless contract's rows.
            const QList<std::pair<QString, QVariant>> statements{
                {QStringLiteral("DELETE FROM TContractDetail WHERE MainID=?"), id},
                {QStringLiteral("DELETE FROM TContractDetailSK WHERE MainID=?"), id},
                {QStringLiteral("DELETE FROM TContractFJ WHERE MainID=?"), id},
                {QStringLiteral("DELETE FROM TContractHK WHERE MainBillID=? AND MainBillID<>''"), billId},
                {QStringLiteral("DELETE FROM TChgRec WHERE MainBillID=? AND MainBillID<>''"), billId},
                {QStringLiteral("DELETE FROM TContract WHERE ID=?"), id},
            };
            // Children go before the header; the first failing statement ends the lambda with
            // false.
            for (const auto& [statement, key] : statements)
                if (!run(q, statement, {key})) return false;
            return true;
        },
        &dbError, db);
    if (complete) return DeleteOutcome::Complete;
    if (!deleted) {
        if (error) *error = !reason.isEmpty() ? reason : !dbError.isEmpty() ? dbError : lastFailure;
        return DeleteOutcome::Failed;
    }
    // Files are removed only after the rows are gone, so a failed delete leaves every attachment
    // on disk; a file that cannot be removed does not change the outcome.
    for (const QString& f : files) QFile::remove(contractAttachmentPath(f));
    return DeleteOutcome::Deleted;
}

sql::BoundQuery contractListSql(const ContractListFilter& f)
{
    // WHERE 1=1 lets every filter that follows start with AND.
    sql::BoundQuery q{QStringLiteral(
        "SELECT TContract.*, TEmployee.Name AS SalerName, TBuy.Name AS ClientName FROM TContract "
        "LEFT JOIN TEmployee ON TEmployee.ID = TContract.SalerID "
        "LEFT JOIN TBuy ON TBuy.ID = TContract.ClientID WHERE 1=1"), {}};
    // The end day is included whole by comparing against the start of the next day.
    if (f.byDate)
        q.add(QStringLiteral(" AND TContract.RecDate>=? AND TContract.RecDate<?"),
              {sql::dbDay(f.start), sql::dbDay(f.end.addDays(1))});
    q.andKeyNamed(QStringLiteral("TContract.SalerID"), QStringLiteral("TEmployee"), f.saler);
    q.andContains({QStringLiteral("TContract.BillID")}, f.billId);
    q.andKeyNamed(QStringLiteral("TContract.ClientID"), QStringLiteral("TBuy"), f.client);
    q.andContains({QStringLiteral("TContract.TrueContractNo")}, f.trueContractNo);
    // Newest numbers first, and rows sharing a number by descending key.
    return q.add(QStringLiteral(" ORDER BY TContract.BillID DESC, TContract.ID DESC"));
}

QString contractAttachmentPath(const QString& fileName)
{
    return TDM::dataFolder(GAppPath) + QLatin1Char('/') + fileName;
}

QString newContractAttachmentName(const QString& type, const QStringList& taken)
{
    // With the database on a server nothing else makes the data folder.
    const QString folder = TDM::dataFolder(GAppPath);
    // mkpath succeeds when the folder already exists, so the call is repeated harmlessly on every
    // new name.
    QDir().mkpath(folder);
    return NewStampedFileName(folder, QLatin1Char('.') + type, taken);
}

}  // namespace contracts
