/*
 * Builds the SQL behind the reminders: the lists and counts of idle positions, painting-up and
 * expiry lines and due permits, the counts of other due items, and the month schedule. Small
 * builders return BoundQuery pieces whose text and binds are spliced into the outer query
 * together, so each ? keeps its value in order. listSql and countDue reuse them, so a list and its
 * count follow the same date rules. Failed reads become nullopt or a false ok flag.
 */
#include "storage/reminders/ReminderQueries.h"

#include "core/Globals.h"
#include "storage/DM.h"

#include <QSqlQuery>
#include <algorithm>

namespace reminders {

namespace {

QVariant day(const QDate& d) { return sql::dbDay(d); }

// Positions that a booking occupies today or tomorrow, by days: a line
// starting tomorrow at any hour or ending today at any hour counts.
sql::BoundQuery occupiedTodayOrTomorrow(const QDate& today)
{
    // A line starting tomorrow at 23:00 is before the bind of today plus two days. A line ending
    // today at 08:00 is at or after today's bind. Both make the position occupied.
    return {QStringLiteral("SELECT GGPID FROM TContractDetail WHERE PubStart<? AND PubEnd>=?"),
            {day(today.addDays(2)), day(today)}};
}

// The lines of contracts due in [today, today + days): painting-up by start
// (pictures not yet marked as up), expiry by end. Aliases: l line, c
// contract; joins come after them.
sql::BoundQuery dueLines(ListKind kind, const QDate& today, int days, const QString& joins = QString())
{
    // The window tests the contract's period, not the line's. Painting-up also leaves out
    // contracts already marked by markPaintedUp (SHHintBZ=1).
    const QString window = kind == ListKind::PaintingUp
                               ? QStringLiteral(" AND c.SHHintBZ<>1 AND c.PubStart>=? AND c.PubStart<?")
                               : QStringLiteral(" AND c.PubEnd>=? AND c.PubEnd<?");
    // Both kinds bind today and then today plus days, in the order of the window's two ?s. The
    // joins go before WHERE so that later conditions can use their aliases.
    return {QStringLiteral("FROM TContractDetail l JOIN TContract c ON c.ID=l.MainID") + joins
                + QStringLiteral(" WHERE 1=1") + window,
            {day(today), day(today.addDays(days))}};
}

// Permits set and running out before today + days (lapsed ones included: the
// board has to come down). On TGGP unqualified.
sql::BoundQuery permitsDue(const QDate& today, int days)
{
    // The lower bound leaves out permits left at the unset date. There is no bound at today, so
    // with days 30 every permit ending before today plus 30 counts, lapsed ones too.
    return {QStringLiteral(" AND PermitEnd>? AND PermitEnd<?"),
            {QString::fromLatin1(sql::kUnsetDate), day(today.addDays(days))}};
}

void addFilters(sql::BoundQuery& q, const ListFilter& f)
{
    // Qualified with TGGP so the columns stay unambiguous when listSql joins lines, contracts and
    // clients.
    q.andContains({QStringLiteral("TGGP.GGPCode")}, f.code);
    q.andContains({QStringLiteral("TGGP.Address")}, f.address);
    q.andContains({QStringLiteral("TGGP.MideaType")}, f.mideaType);
    q.andContains({QStringLiteral("TGGP.MideaStyle")}, f.mideaStyle);
    q.andContains({QStringLiteral("TGGP.Size")}, f.size);
    // The salesman is matched through TEmployee by name, not by a text column of TGGP.
    q.andKeyNamed(QStringLiteral("TGGP.SalerID"), QStringLiteral("TEmployee"), f.salerName);
    q.andContains({QStringLiteral("TGGP.DPosition")}, f.dPosition);
    q.andContains({QStringLiteral("TGGP.DRoute")}, f.dRoute);
}

std::optional<int> countOf(const sql::BoundQuery& q)
{
    QSqlQuery query(DM().ADOLocal());
    // A failed read and a result without a row both give nullopt, so callers can tell "could not
    // count" from zero.
    if (!TDM::read(query, q.text, q.binds) || !query.next()) return std::nullopt;
    return query.value(0).toInt();
}

}  // namespace

QString keyField(ListKind kind)
{
    // Painting-up and expiry lists have one row per position and contract, so a position's ID can
    // repeat; the line ID keys those rows instead.
    return kind == ListKind::PaintingUp || kind == ListKind::Expiry ? QStringLiteral("LineID") : QStringLiteral("ID");
}

sql::BoundQuery listSql(ListKind kind, const ListFilter& f)
{
    sql::BoundQuery q;
    switch (kind) {
    case ListKind::Idle: {
        const sql::BoundQuery occupied = occupiedTodayOrTomorrow(f.today);
        // The occupied sub-select's binds come first, matching where its text sits. holdCondition
        // adds no binds because it writes its day into the text.
        q.add(QStringLiteral("SELECT TGGP.* FROM TGGP WHERE TGGP.UseStu=1 AND TGGP.ID NOT IN (") + occupied.text + ")",
              occupied.binds);
        q.add(positions::holdCondition(f.hold, f.today));
        addFilters(q, f);
        return q.add(QStringLiteral(" ORDER BY TGGP.GGPCode, TGGP.ID"));
    }
    case ListKind::PaintingUp:
    case ListKind::Expiry: {
        // One row per position and contract: the first line of the position in it.
        const sql::BoundQuery lines = dueLines(kind, f.today, f.days,
                                               QStringLiteral(" JOIN TGGP ON TGGP.ID=l.GGPID LEFT JOIN TBuy b ON b.ID=c.ClientID"));
        // The min(f.ID) test keeps only the position's first line in that contract, so a position
        // booked twice in one contract gives one row.
        q.add(QStringLiteral("SELECT TGGP.*, l.ID AS LineID, c.ID AS ContractID, c.BillID, c.PubStart, c.PubEnd,"
                             " c.PubContent, b.Name AS ClientName ")
                  + lines.text
                  + QStringLiteral(" AND l.ID=(SELECT min(f.ID) FROM TContractDetail f WHERE f.MainID=c.ID AND f.GGPID=l.GGPID)"),
              lines.binds);
        // addFilters' binds follow lines.binds, matching the order of the text.
        q.add(QStringLiteral(" AND TGGP.UseStu=1"));
        addFilters(q, f);
        const QString order = kind == ListKind::PaintingUp ? QStringLiteral("c.PubStart") : QStringLiteral("c.PubEnd");
        // Sorted by the contract date that makes the line due, then by code, then by line ID for a
        // fixed order.
        return q.add(QStringLiteral(" ORDER BY %1, TGGP.GGPCode, l.ID").arg(order));
    }
    case ListKind::Permit: {
        const sql::BoundQuery due = permitsDue(f.today, f.days);
        q.add(QStringLiteral("SELECT TGGP.* FROM TGGP WHERE TGGP.UseStu=1") + due.text, due.binds);
        addFilters(q, f);
        return q.add(QStringLiteral(" ORDER BY TGGP.PermitEnd, TGGP.GGPCode, TGGP.ID"));
    }
    }
    // Reached only for a ListKind outside the switch, giving an empty query.
    return q;
}

bool markPaintedUp(int contractId)
{
    // Once this is set, dueLines leaves the contract out of painting-up lists and counts.
    return DM().execute(QStringLiteral("UPDATE TContract SET SHHintBZ=1 WHERE ID=?"), {contractId});
}

std::optional<int> latestContractOf(int positionId)
{
    // Latest by highest line ID. An empty result fails toInt, and a value of 0 or below is also
    // treated as none.
    const QString id = DM().GetDataBySQL(
        QStringLiteral("SELECT MainID FROM TContractDetail WHERE GGPID=? ORDER BY ID DESC LIMIT 1"), {positionId});
    bool ok = false;
    const int contract = id.toInt(&ok);
    return ok && contract > 0 ? std::optional<int>(contract) : std::nullopt;
}

LookAhead currentLookAhead()
{
    // Aggregate initialisation follows the declaration order of LookAhead's fields, so these
    // globals must be listed in that order.
    return {GSKHintDays, GDQHintDays, GSHHintDays, GChgHintDays, GFKHintDays, GPermitHintDays};
}

std::optional<int> countDue(Count count, const QDate& today, const LookAhead& days)
{
    // A half-open window [today, today + n) on one date column, with the further conditions in
    // more appended.
    const auto window = [&](const QString& table, const QString& column, int n, const QString& more) {
        return sql::BoundQuery{QStringLiteral("SELECT count(*) FROM %1 WHERE %2>=? AND %2<?%3").arg(table, column, more),
                               {day(today), day(today.addDays(n))}};
    };
    // Counts enabled positions, each once, whose ID is in the line sub-select; the sub-select's
    // binds pass through unchanged.
    const auto positionsIn = [](const QString& notIn, const sql::BoundQuery& sub) {
        return sql::BoundQuery{
            QStringLiteral("SELECT count(*) FROM TGGP WHERE UseStu=1 AND ID %1 (SELECT l.GGPID %2)").arg(notIn, sub.text),
            sub.binds};
    };
    switch (count) {
    case Count::Collections:
        // Only instalments of contracts with FinStu=0 count.
        return countOf(window(QStringLiteral("TContractDetailSK"), QStringLiteral("SKDate"), days.collections,
                              QStringLiteral(" AND BillID IN (SELECT BillID FROM TContract WHERE FinStu=0)")));
    // TrackDate before tomorrow includes overdue follow-ups, and TrackDate after the unset date
    // leaves out clients without one.
    case Count::FollowUps:
        // A client without a follow-up date has nothing due.
        return countOf({QStringLiteral("SELECT count(*) FROM TBuy WHERE TrackStu=0 AND TrackDate<? AND TrackDate>?"),
                        {day(today.addDays(1)), QString::fromLatin1(sql::kUnsetDate)}});
    case Count::Idle: {
        const sql::BoundQuery occupied = occupiedTodayOrTomorrow(today);
        // Unlike the Idle list, no hold or filter conditions apply here.
        return countOf({QStringLiteral("SELECT count(*) FROM TGGP WHERE UseStu=1 AND ID NOT IN (") + occupied.text + ")",
                        occupied.binds});
    }
    case Count::Expiring:
        // Counts positions, not rows: the expiry list can show one position once per contract.
        return countOf(positionsIn(QStringLiteral("IN"), dueLines(ListKind::Expiry, today, days.expiry)));
    case Count::PaintingUp:
        return countOf(positionsIn(QStringLiteral("IN"), dueLines(ListKind::PaintingUp, today, days.paintingUp)));
    case Count::PictureChanges:
        return countOf(window(QStringLiteral("TChgRec"), QStringLiteral("ChgDate"), days.pictureChanges,
                              QStringLiteral(" AND DealStu=0")));
    case Count::LeasePayments:
        return countOf(window(QStringLiteral("TLoanDetailZF"), QStringLiteral("ZFDate"), days.leasePayments,
                              QStringLiteral(" AND DealStu<>1 AND BillID IN (SELECT BillID FROM TLoan WHERE FinStu=0)")));
    case Count::Permits: {
        const sql::BoundQuery due = permitsDue(today, days.permits);
        return countOf({QStringLiteral("SELECT count(*) FROM TGGP WHERE UseStu=1") + due.text, due.binds});
    }
    }
    // Reached only for a Count outside the switch.
    return std::nullopt;
}

namespace {

// One schedule kind: its query, how far its dates are shifted, and the text put before each name.
struct KindQuery {
    ScheduleEntry::Kind kind;
    sql::BoundQuery query;  // ID, Name, Day (and Content for picture changes)
    int shift = 0;          // the entry's day is Day less this
    QString prefix;
};

// Kinds with a shift are listed n look-ahead days early, on the day their reminder falls due. The
// query window is the month moved forward by n, and the day read is moved back by n. With an
// expiry look-ahead of 7, a contract ending on the month's 8th is listed on the 1st. Kinds with
// shift 0 appear on their own date.
QList<KindQuery> scheduleQueries(const QDate& first, const QDate& next, const QDate& today, const LookAhead& days)
{
    // Both ends of the month window moved forward by n days.
    const auto shifted = [&](int n) { return QVariantList{day(first.addDays(n)), day(next.addDays(n))}; };
    // The contract's client name as a scalar sub-select; NULL when there is no such client.
    const QString clientOfContract = QStringLiteral("(SELECT Name FROM TBuy WHERE ID=c.ClientID)");
    // Collections take each bill's earliest instalment not marked done (a NULL DealStu counts as
    // 0) before testing the window. A bill whose earliest open instalment lies before the month
    // therefore shows nothing in it. Lease payments test ZFDate>=first inside the sub-select, so
    // each loan shows its earliest open payment from the month's first day on. Painting-up and
    // expiry bind today third, so past months list none of them.
    return {
        {ScheduleEntry::FollowUp,
         {QStringLiteral("SELECT ID, Name, TrackDate AS Day FROM TBuy WHERE TrackStu=0 AND TrackDate>=? AND TrackDate<?"
                         " ORDER BY TrackDate, ID"),
          {day(first), day(next)}},
         0, QStringLiteral("跟踪顾客:")},
        {ScheduleEntry::Collection,
         {QStringLiteral("SELECT c.ID, %1 AS Name, s.Day FROM (SELECT BillID, min(SKDate) AS Day FROM TContractDetailSK"
                         " WHERE COALESCE(DealStu,0)<>1 GROUP BY BillID) s JOIN TContract c ON c.BillID=s.BillID"
                         " WHERE s.Day>=? AND s.Day<? ORDER BY s.Day, c.ID")
              .arg(clientOfContract),
          {day(first), day(next)}},
         0, QStringLiteral("收款:")},
        {ScheduleEntry::LeasePayment,
         {QStringLiteral("SELECT l.ID, (SELECT ClientName FROM TProvider WHERE ID=l.ProvID) AS Name, z.Day FROM"
                         " (SELECT BillID, min(ZFDate) AS Day FROM TLoanDetailZF WHERE DealStu<>1 AND ZFDate>=?"
                         " GROUP BY BillID) z JOIN TLoan l ON l.BillID=z.BillID WHERE z.Day<? ORDER BY z.Day, l.ID"),
          {day(first), day(next)}},
         0, QStringLiteral("付款:")},
        {ScheduleEntry::PictureChange,
         {QStringLiteral("SELECT r.ID, (SELECT b.Name FROM TContract c JOIN TBuy b ON b.ID=c.ClientID"
                         " WHERE c.BillID=r.MainBillID ORDER BY c.ID LIMIT 1) AS Name, r.ChgContent AS Content,"
                         " r.ChgDate AS Day FROM TChgRec r WHERE r.DealStu=0 AND r.ChgDate>=? AND r.ChgDate<?"
                         " ORDER BY r.ChgDate, r.ID"),
          shifted(days.pictureChanges)},
         days.pictureChanges, QStringLiteral("换画:")},
        {ScheduleEntry::PaintingUp,
         {QStringLiteral("SELECT c.ID, %1 AS Name, c.PubStart AS Day FROM TContract c WHERE c.PubStart>=? AND c.PubStart<?"
                         " AND c.PubStart>=? ORDER BY c.PubStart, c.ID")
              .arg(clientOfContract),
          shifted(days.paintingUp) << day(today)},
         days.paintingUp, QStringLiteral("上画:")},
        {ScheduleEntry::Expiry,
         {QStringLiteral("SELECT c.ID, %1 AS Name, c.PubEnd AS Day FROM TContract c WHERE c.PubEnd>=? AND c.PubEnd<?"
                         " AND c.PubEnd>=? ORDER BY c.PubEnd, c.ID")
              .arg(clientOfContract),
          shifted(days.expiry) << day(today)},
         days.expiry, QStringLiteral("到期:")},
        {ScheduleEntry::Permit,
         {QStringLiteral("SELECT ID, GGPCode AS Name, PermitEnd AS Day FROM TGGP WHERE UseStu=1 AND PermitEnd>=?"
                         " AND PermitEnd<? ORDER BY PermitEnd, ID"),
          {day(first), day(next)}},
         0, QStringLiteral("许可到期:")},
    };
}

}  // namespace

QList<ScheduleEntry> monthEntries(int year, int month, const QDate& today, const LookAhead& days, bool* ok)
{
    const QDate first(year, month, 1);
    const QDate next = first.addMonths(1);
    QList<ScheduleEntry> out;
    bool allRead = true;
    for (const KindQuery& k : scheduleQueries(first, next, today, days)) {
        QSqlQuery q(DM().ADOLocal());
        // A kind that cannot be read is skipped and reported through ok; the other kinds still
        // fill the list.
        if (!TDM::read(q, k.query.text, k.query.binds)) {
            allRead = false;
            continue;
        }
        while (q.next()) {
            ScheduleEntry e;
            e.kind = k.kind;
            e.id = q.value(0).toInt();
            // Day is read by name because it sits in column 3 for picture changes and column 2 for
            // the others.
            e.day = sql::readDateTime(q.value(QStringLiteral("Day"))).date().addDays(-k.shift);
            // line keeps only the prefix and name; for picture changes, text also gets the content
            // of column 2.
            e.line = e.text = k.prefix + sql::readText(q, 1);
            if (k.kind == ScheduleEntry::PictureChange) e.text += QLatin1Char(':') + sql::readText(q, 2);
            out << e;
        }
    }
    // The stable sort keeps, within one day, the kind order of scheduleQueries and each query's
    // own ORDER BY.
    std::stable_sort(out.begin(), out.end(), [](const ScheduleEntry& a, const ScheduleEntry& b) { return a.day < b.day; });
    if (ok) *ok = allRead;
    return out;
}

DayCell dayCell(const QDate& d)
{
    // Weekdays counted from Sunday as 0: Qt gives Monday 1 to Sunday 7, and 7 % 7 is 0.
    const int firstWeekday = QDate(d.year(), d.month(), 1).dayOfWeek() % 7;
    // The first value is a one-based week row. For a month starting on a Wednesday (3), day 5 is a
    // Sunday: row 1 + (3 + 4) / 7 = 2, column 0.
    return {1 + (firstWeekday + d.day() - 1) / 7, d.dayOfWeek() % 7};
}

}  // namespace reminders
