/*
 * Reads and writes prospects, which are TBuy rows, with their follow-ups in TPreClientDetail and
 * their position holds in TPreHoldDetail, through record maps built once. saveProspect validates
 * with checkProspect, then under the booking writers' lock makes sure the referenced rows still
 * exist, checks open holds against other parties' holds and contract bookings, and only then
 * writes the prospect and both row lists. It works on copies and hands IDs back to the caller only
 * after the commit.
 */
#include "storage/clients/PreClientRecords.h"

#include "storage/Records.h"
#include "storage/Transaction.h"
#include "storage/contracts/ContractStore.h"

#include <QMap>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>

namespace prospects {

namespace {

// Unset dates read as invalid date-times and are written as the unset date.
template <class Row>
typename RecordMap<Row>::Field dateField(const char* column, QDateTime Row::*member)
{
    return {QLatin1String(column), [member](const Row& r) { return sql::dbDateTime(r.*member); },
            [member](Row& r, const QVariant& v) {
                const QDateTime dt = sql::readDateTime(v);
                r.*member = sql::isUnsetDate(dt) ? QDateTime() : dt;
            }};
}

// ClientType is an ordinary field here, which is how saveProspect turns a closed prospect into a
// formal client.
const RecordMap<Prospect>& prospectMap()
{
    using records::field;
    // Only the prospect's columns: a formal client taken over keeps its city,
    // web address and contacts.
    static const RecordMap<Prospect> map(QStringLiteral("TBuy"), &Prospect::id, {
        field("Name", &Prospect::name), field("Code", &Prospect::code), field("Sex", &Prospect::sex),
        field("YXClass", &Prospect::yxClass), field("ClientType", &Prospect::clientType),
        field("Tel", &Prospect::tel), field("Mobile", &Prospect::mobile), field("Fax", &Prospect::fax),
        field("Address", &Prospect::address), field("PostCode", &Prospect::postCode),
        field("EMail", &Prospect::email), field("TaxCode", &Prospect::taxCode), field("Bank", &Prospect::bank),
        field("BankNo", &Prospect::bankNo), field("Desp", &Prospect::desp),
        dateField("RecordDate", &Prospect::recordDate), dateField("TrackDate", &Prospect::trackDate),
        dateField("PreHoldStart", &Prospect::preHoldStart), dateField("PreHoldEnd", &Prospect::preHoldEnd),
        field("SalerID", &Prospect::salerId), field("SFSn", &Prospect::sfSn), field("JGSn", &Prospect::jgSn),
        field("LinkName", &Prospect::linkName), field("LinkTel", &Prospect::linkTel),
        field("TrackStu", &Prospect::trackStu),
        // A prospect that signs shows in the client list, which lists UserType 0 alone.
        records::onInsert<Prospect>("UserType", [] { return 0; }),
        records::onInsert<Prospect>("ClientUseFor", [] { return 0; }),
        records::onInsert<Prospect>("AreaClass", [] { return 0; }),
    });
    return map;
}

const RecordMap<FollowUp>& followUpMap()
{
    using records::field;
    // TrackResultDesp is written from the step through storedStepText and has no reader, so
    // loading fills nothing from it.
    static const RecordMap<FollowUp> map(QStringLiteral("TPreClientDetail"), &FollowUp::id, {
        field("MainID", &FollowUp::mainId), field("TrackerName", &FollowUp::trackerName),
        field("TrackDesp", &FollowUp::desp), field("TrackDate", &FollowUp::date),
        field("TrackResult", &FollowUp::step),
        RecordMap<FollowUp>::Field{QStringLiteral("TrackResultDesp"),
                                   [](const FollowUp& f) { return storedStepText(f.step); }, {}},
    });
    return map;
}

const RecordMap<Hold>& holdMap()
{
    using records::field;
    static const RecordMap<Hold> map(QStringLiteral("TPreHoldDetail"), &Hold::id, {
        field("MainID", &Hold::mainId), field("GGPID", &Hold::positionId), field("GGPCode", &Hold::code),
        field("GGPName", &Hold::address), field("GGPType", &Hold::type), field("GGPStyle", &Hold::style),
        field("AreaClass", &Hold::areaClass), field("Unit", &Hold::unit), field("Price", &Hold::price),
        field("Qty", &Hold::qty), field("Total", &Hold::total), field("PreHoldStart", &Hold::start),
        field("PreHoldEnd", &Hold::end), field("DealStu", &Hold::dealStu),
    });
    return map;
}

QList<int> openHoldPositions(const QList<Hold>& holds)
{
    QList<int> out;
    // Only holds with DealStu 0 count as open; duplicates are dropped keeping first-seen order, so
    // open holds on positions 7, 3, 7 give [7, 3].
    for (const Hold& h : holds)
        if (h.dealStu == 0 && !out.contains(h.positionId)) out << h.positionId;
    return out;
}

QString holdCode(const QList<Hold>& holds, int positionId)
{
    // The first hold on the position supplies the code; empty when no hold names it.
    for (const Hold& h : holds)
        if (h.positionId == positionId) return h.code;
    return QString();
}

QString day(const QVariant& stored) { return sql::readDateTime(stored).toString(QStringLiteral("yyyy-MM-dd")); }

// Open holds of other parties on the positions whose period meets start..end
// (both days included), as text per position; nullopt when the read failed.
std::optional<QMap<int, QString>> otherHolds(const QList<int>& positions, int ownId, const QDate& start,
                                             const QDate& end, QSqlDatabase db)
{
    QMap<int, QString> out;
    QSqlQuery q(db);
    // Positions are queried kConflictChunk at a time so each statement's IN list stays bounded;
    // results of all chunks go into one map.
    for (qsizetype from = 0; from < positions.size(); from += contracts::kConflictChunk) {
        const QList<int> chunk = positions.mid(from, contracts::kConflictChunk);
        QVariantList binds;
        for (int id : chunk) binds << id;
        // Binds follow the placeholders: the chunk's IDs, the prospect's own ID to skip its own
        // holds, then the day range; a hold overlaps when it ends on or after start and begins
        // before the day after end.
        binds << ownId << sql::dbDay(start) << sql::dbDay(end.addDays(1));
        const QString sql =
            QStringLiteral("SELECT TPreHoldDetail.GGPID, TBuy.Name, TPreHoldDetail.PreHoldStart, TPreHoldDetail.PreHoldEnd "
                           "FROM TPreHoldDetail LEFT JOIN TBuy ON TBuy.ID = TPreHoldDetail.MainID "
                           "WHERE TPreHoldDetail.GGPID IN (%1) AND TPreHoldDetail.MainID<>? AND TPreHoldDetail.DealStu=0 "
                           "AND TPreHoldDetail.PreHoldEnd>=? AND TPreHoldDetail.PreHoldStart<? "
                           "ORDER BY TPreHoldDetail.GGPID, TPreHoldDetail.PreHoldStart, TPreHoldDetail.ID")
                .arg(QStringLiteral("?,").repeated(chunk.size()).chopped(1));
        if (!TDM::run(q, sql, binds)) return std::nullopt;
        // Several holds on one position add up in start order, each line ended by a carriage
        // return.
        while (q.next())
            out[q.value(0).toInt()] += QStringLiteral("顾客：") + sql::readText(q.value(1)) + QStringLiteral(" 预留期间 ")
                                       + day(q.value(2)) + QLatin1Char('~') + day(q.value(3)) + QLatin1Char('\r');
    }
    return out;
}

// Every open hold's position that another party holds, or a contract books,
// in the hold period, one paragraph per position; nullopt when a check could
// not run.
std::optional<QString> holdConflicts(const Prospect& p, const QList<Hold>& holds, QSqlDatabase db)
{
    const QList<int> positions = openHoldPositions(holds);
    // No open holds means nothing to check and no query run; an empty text means no conflicts.
    if (positions.isEmpty()) return QString();
    const QDate start = p.preHoldStart.date(), end = p.preHoldEnd.date();
    const auto held = otherHolds(positions, p.id, start, end, db);
    const auto booked = contracts::bookingConflicts(positions, start, end, -1, db);
    // Both checks run before either failure is looked at; a failure of either makes the whole
    // check fail.
    if (!held || !booked) return std::nullopt;
    QString text;
    for (int positionId : positions) {
        const QString own = held->value(positionId)
                            + contracts::conflictText(contracts::conflictsOfPosition(*booked, positionId));
        // A position gets a heading with its code only when another hold or a booking was found
        // for it.
        if (!own.isEmpty()) text += QStringLiteral("广告位[ %1 ]：\r").arg(holdCode(holds, positionId)) + own;
    }
    return text;
}

// The prospect itself, its salesman and the positions it holds anew: a
// delete of any of them waits for this save or is seen by it.
bool holdReferences(const Prospect& p, const QList<Hold>& holds, QString* gone, QSqlDatabase db)
{
    // Rows to check: the salesman and every hold's position, passed through madeAnew with the
    // prospect's stored SalerID and hold positions, then the prospect's own TBuy row, which is
    // always added.
    QList<masterdata::Row> rows{masterdata::idRow(QStringLiteral("TEmployee"), p.salerId)};
    for (const Hold& h : holds) rows << masterdata::idRow(QStringLiteral("TGGP"), h.positionId);
    rows = masterdata::madeAnew(rows, QStringLiteral("SELECT SalerID FROM TBuy WHERE ID=?"), {p.id},
                                {QStringLiteral("TEmployee")}, db);
    rows = masterdata::madeAnew(rows, QStringLiteral("SELECT GGPID FROM TPreHoldDetail WHERE MainID=?"), {p.id},
                                {QStringLiteral("TGGP")}, db);
    rows << masterdata::idRow(QStringLiteral("TBuy"), p.id);
    return masterdata::holdRows(rows, gone, db);
}

bool writeProspect(Prospect& p, QList<FollowUp>& followUps, QList<Hold>& holds, QSqlDatabase db)
{
    // The prospect is written first so that a new one has its ID before the rows that point to it.
    if (!records::saveOn(db, prospectMap(), p)) return false;
    for (FollowUp& f : followUps) f.mainId = p.id;
    // Every hold takes the prospect's hold period at midnight of its days, dealt holds included.
    const QDateTime start(p.preHoldStart.date(), QTime(0, 0)), end(p.preHoldEnd.date(), QTime(0, 0));
    for (Hold& h : holds) {
        h.mainId = p.id;
        h.start = start;
        h.end = end;
    }
    // Follow-ups are written before holds, and the holds only when the follow-ups succeeded.
    return records::replaceRows(db, followUpMap(), p.id, followUps, nullptr)
           && records::replaceRows(db, holdMap(), p.id, holds, nullptr);
}

}  // namespace

QString storedStepText(int step)
{
    static const QStringList texts{QStringLiteral("继续跟踪"), QStringLiteral("已到店"), QStringLiteral("放弃跟踪")};
    // QStringList::value gives an empty string for a step outside 0..2, such as -1.
    return texts.value(step);
}

QStringList intentionLevels(const QString& stored)
{
    // CRLF line ends become LF first; text A, B and two empty lines gives [A, B], since only
    // trailing blank lines are dropped and blank lines between levels stay.
    QStringList lines = QString(stored).replace(QLatin1String("\r\n"), QLatin1String("\n")).split(QLatin1Char('\n'));
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty()) lines.removeLast();
    return lines;
}

bool saveIntentionLevels(const QString& levels)
{
    // The lock named TPara serializes the read and the write, so two clerks saving at once cannot
    // both find no row and both insert.
    return storage::checkThenWrite(QStringLiteral("TPara"), [&] {
        QSqlQuery q(DM().ADOLocal());
        if (!TDM::run(q, QStringLiteral("SELECT ID FROM TPara ORDER BY ID LIMIT 1"), {})) return false;
        // Only the row with the lowest ID is used; a table with no row gets one.
        if (!q.next()) return DM().execute(QStringLiteral("INSERT INTO TPara (YXClass) VALUES (?)"), {levels});
        return DM().execute(QStringLiteral("UPDATE TPara SET YXClass=? WHERE ID=?"), {levels, q.value(0)});
    });
}

sql::BoundQuery prospectListSql(const ProspectFilter& f, const QDate& today)
{
    sql::BoundQuery q{QStringLiteral(
                          "select TBuy.*, (select TrackDesp from TPreClientDetail where MainID=TBuy.ID"
                          " order by TrackDate desc, ID desc LIMIT 1) as LastTrackDesp,"
                          " (select Name from TEmployee where ID=TBuy.SalerID) as SalerName from TBuy where 1=1"),
                      {}};
    // The salesman filter matches employee names by part, then keeps prospects whose SalerID is
    // among them.
    if (!f.saler.isEmpty()) {
        q.add(QStringLiteral(" and SalerID in (select ID from TEmployee where 1=1"));
        q.andContains({QStringLiteral("Name")}, f.saler);
        q.add(QStringLiteral(")"));
    }
    q.andContains({QStringLiteral("Name"), QStringLiteral("Code")}, f.client);
    if (f.trackStu >= 0) q.add(QStringLiteral(" and TrackStu=?"), {f.trackStu});
    if (f.yxClass >= 0) q.add(QStringLiteral(" and YXClass=?"), {f.yxClass});
    // needTrack wins over byDate: with both set, only rows with TrackStu 0 whose TrackDate is
    // before tomorrow's start, that is due today or earlier, are listed.
    if (f.needTrack)
        q.add(QStringLiteral(" and TrackDate<? and TrackStu=0"), {sql::dbDay(today.addDays(1))});
    else if (f.byDate)
        q.add(QStringLiteral(" and RecordDate>=? and RecordDate<?"), {sql::dbDay(f.start), sql::dbDay(f.end.addDays(1))});
    return q.add(QStringLiteral(" order by Name, ID"));
}

sql::BoundQuery followUpListSql(int prospectId)
{
    return {QStringLiteral("select * from TPreClientDetail where MainID=? order by TrackDate, ID"), {prospectId}};
}

Prospect newProspect(const QDateTime& now)
{
    Prospect p;
    // All four dates start at the same moment, so the hold period covers just that day until
    // edited.
    p.recordDate = p.trackDate = p.preHoldStart = p.preHoldEnd = now;
    return p;
}

Hold holdOf(const contracts::PositionFacts& position)
{
    Hold h;
    h.positionId = position.id;
    h.code = position.code;
    h.address = position.address;
    h.type = position.type;
    h.style = position.style;
    h.areaClass = position.areaClass;
    h.unit = position.unit;
    // Price and total both take the position's price, 0 when it has none; the quantity keeps the
    // Hold default.
    h.price = h.total = position.price.value_or(0);
    return h;
}

LoadResult loadProspect(int id, Prospect& p, QList<FollowUp>& followUps, QList<Hold>& holds)
{
    followUps.clear();
    holds.clear();
    QSqlRecord r;
    const LoadResult result = masterdata::loadRow(
        prospectMap().selectSql(QStringLiteral("WHERE ID=?"),
                                {QStringLiteral("(SELECT Name FROM TEmployee WHERE ID=TBuy.SalerID) AS SalerName")}),
        {id}, r);
    if (result != LoadResult::Found) return result;
    p = Prospect();
    prospectMap().read(r, p);
    p.salerName = sql::readText(r.value(QStringLiteral("SalerName")));
    // A formal client taken over has no follow-up dates yet.
    const QDateTime now = QDateTime::currentDateTime();
    // A date stored as unset reads invalid and is replaced by the current moment.
    for (QDateTime* d : {&p.recordDate, &p.trackDate, &p.preHoldStart, &p.preHoldEnd})
        if (!d->isValid()) *d = now;
    // Follow-ups come in date order, holds by position code; a failure of either turns the found
    // result into Failed.
    const bool ok = records::loadAll(followUpMap(), QStringLiteral("WHERE MainID=? ORDER BY TrackDate, ID"), {id}, followUps)
                    && records::loadAll(holdMap(), QStringLiteral("WHERE MainID=? ORDER BY GGPCode, ID"), {id}, holds);
    return ok ? result : LoadResult::Failed;
}

int partyNamed(const QString& name)
{
    // Matches any TBuy row with the exact name, prospect or formal client; the lowest ID wins and
    // -1 means none.
    const QString id = DM().GetDataBySQL(QStringLiteral("SELECT ID FROM TBuy WHERE Name=? ORDER BY ID LIMIT 1"), {name});
    return id.isEmpty() ? -1 : id.toInt();
}

int latestFollowUp(const QList<FollowUp>& followUps)
{
    // Unsaved rows rank after saved ones of the same moment, in their order.
    auto later = [&](int a, int b) {
        const FollowUp &x = followUps[a], &y = followUps[b];
        if (x.date != y.date) return x.date > y.date;
        // At the same date an unsaved row (negative ID) beats a saved one; two unsaved rows rank
        // by list position, two saved ones by ID.
        if ((x.id < 0) != (y.id < 0)) return x.id < 0;
        return x.id < 0 ? a > b : x.id > y.id;
    };
    // -1 is returned for an empty list; for a saved row with ID 5 and an unsaved row at the same
    // date, the unsaved one is latest.
    int latest = -1;
    for (int i = 0; i < followUps.size(); ++i)
        if (latest < 0 || later(i, latest)) latest = i;
    return latest;
}

int stateFrom(const QList<FollowUp>& followUps, int current)
{
    const int latest = latestFollowUp(followUps);
    return latest < 0 ? current : followUps[latest].step;
}

Check checkProspect(const Prospect& p, const QList<FollowUp>& followUps, const QList<Hold>& holds, const QDate& today)
{
    // Checks run in this order and the first failure is the refusal returned.
    if (p.name.trimmed().isEmpty()) return {Refusal::Name, QStringLiteral("顾客名称必须输入！")};
    if (p.mobile.trimmed().isEmpty()) return {Refusal::Mobile, QStringLiteral("顾客手机号务必输入！")};
    // A next follow-up date on or before today is refused only for a prospect still tracked that
    // already has follow-ups.
    if (p.trackStu == Tracking && !followUps.isEmpty() && p.trackDate.date() <= today)
        return {Refusal::NextDate, QStringLiteral("您选择了继续跟踪，但没有正确设置下次跟踪的时间！")};
    if (openHoldPositions(holds).isEmpty()) return {};
    if (p.preHoldEnd.date() < p.preHoldStart.date())
        return {Refusal::HoldPeriod, QStringLiteral("预留期限的结束日期不能早于开始日期！")};
    QSet<int> seen;
    for (const Hold& h : holds) {
        // Dealt holds are skipped, so the same position may appear once open and again dealt.
        if (h.dealStu != 0) continue;
        if (seen.contains(h.positionId))
            return {Refusal::DuplicateHold,
                    QStringLiteral("广告位：[%1:%2]重复预留，请删除重复的预留记录！").arg(h.code, h.address)};
        seen.insert(h.positionId);
    }
    return {};
}

SaveResult saveProspect(Prospect& p, QList<FollowUp>& followUps, QList<Hold>& holds, QSqlDatabase db)
{
    Prospect work = p;
    // A closed prospect becomes a formal client, ClientType 1; the caller's prospect gets this
    // only on success.
    if (work.trackStu == Closed) work.clientType = 1;
    const Check check = checkProspect(work, followUps, holds);
    if (check.refusal != Refusal::None) return {SaveOutcome::Refused, check.message, check.refusal};
    // Keys reach the caller's rows only after the commit.
    QList<FollowUp> followUpRows = followUps;
    QList<Hold> holdRows = holds;
    // The body sets result to Refused or Conflicts before refusing; any other false save is
    // reported as Failed.
    SaveResult result{SaveOutcome::Saved, QString()};
    QString error;
    const bool saved = storage::checkThenWrite(
        contracts::kBookingLock,
        [&] {
            QString gone;
            if (!holdReferences(work, holdRows, &gone, db)) {
                // A gone row makes a refusal naming it; an empty gone means the check could not
                // run, which ends as Failed.
                if (!gone.isEmpty()) result = {SaveOutcome::Refused, gone};
                return false;
            }
            const std::optional<QString> conflicts = holdConflicts(work, holdRows, db);
            // A conflict check that could not run refuses with result unchanged, so the save
            // reports Failed.
            if (!conflicts) return false;
            if (!conflicts->isEmpty()) {
                result = {SaveOutcome::Conflicts,
                          QStringLiteral("以下广告位在预留期限内已被其他顾客预留或已签定合同，不能预留：\r") + *conflicts};
                return false;
            }
            return writeProspect(work, followUpRows, holdRows, db);
        },
        &error, db);
    if (!saved) {
        if (result.outcome != SaveOutcome::Saved) return result;
        // An empty error means no database reason came back, so the thread's last recorded failure
        // is used.
        return {SaveOutcome::Failed, error.isEmpty() ? storage::lastFailure() : error};
    }
    // Written back only after the commit, so a failed save leaves the caller's prospect,
    // follow-ups and holds untouched.
    p = work;
    followUps = followUpRows;
    holds = holdRows;
    return result;
}

}  // namespace prospects
