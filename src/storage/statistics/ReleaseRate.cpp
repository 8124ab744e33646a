#include "storage/statistics/ReleaseRate.h"

#include "storage/ClassTables.h"
#include "storage/DM.h"
#include "storage/Sql.h"

#include <QHash>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>

namespace statistics {

namespace {

// Areas are added in millionths of a square metre: whole numbers add up the
// same in any order, so a day's figure does not depend on how it was summed.
using MicroArea = qint64;
MicroArea micro(double area) { return std::llround(area * 1e6); }
double fromMicro(MicroArea a) { return double(a) / 1e6; }

struct Position {
    int id = 0;
    QString classCode;
    MicroArea area = 0;
};

// The positions in use that have a class code, in class-code order.
std::optional<std::vector<Position>> positionsInUse()
{
    QSqlQuery q(DM().ADOLocal());
    q.setForwardOnly(true);
    if (!TDM::read(q, QStringLiteral("SELECT ID, ClassCode, AreaCount FROM TGGP WHERE UseStu=1"), {}))
        return std::nullopt;
    std::vector<Position> out;
    while (q.next()) {
        if (q.isNull(1)) continue;  // "ClassCode like '%'" leaves these out
        out.push_back({q.value(0).toInt(), q.value(1).toString(), micro(q.value(2).toDouble())});
    }
    std::sort(out.begin(), out.end(), [](const Position& a, const Position& b) { return a.classCode < b.classCode; });
    return out;
}

// The positions whose class code starts with code, as a range of the sorted list.
std::pair<std::vector<Position>::const_iterator, std::vector<Position>::const_iterator>
ofClass(const std::vector<Position>& sorted, const QString& code)
{
    auto from = std::lower_bound(sorted.begin(), sorted.end(), code,
                                 [](const Position& p, const QString& c) { return p.classCode < c; });
    auto to = from;
    while (to != sorted.end() && to->classCode.startsWith(code)) ++to;
    return {from, to};
}

Inventory inventoryOf(std::vector<Position>::const_iterator from, std::vector<Position>::const_iterator to)
{
    MicroArea area = 0;
    for (auto p = from; p != to; ++p) area += p->area;
    return {int(to - from), fromMicro(area)};
}

// The first day a booking counts on (its start compared with each day's
// midnight) and the last one.
int firstCountedDay(const QDate& first, const QDateTime& start)
{
    return int(first.daysTo(start.date())) + (start.time() == QTime(0, 0) ? 0 : 1);
}
int lastCountedDay(const QDate& first, const QDateTime& end) { return int(first.daysTo(end.date())); }

// A booking of position (an index into the positions) over days a to b of the period.
struct Span {
    int position;
    int a;
    int b;
};

// The lines that reach into the days, clipped to them; nullopt when unreadable.
std::optional<std::vector<Span>> bookedSpans(const QDate& first, int dayCount, const QHash<int, int>& indexOf)
{
    QSqlQuery q(DM().ADOLocal());
    q.setForwardOnly(true);
    if (!TDM::read(q, QStringLiteral("SELECT GGPID, PubStart, PubEnd FROM TContractDetail WHERE PubEnd>=? AND PubStart<?"),
                   {sql::dbDay(first), sql::dbDay(first.addDays(dayCount))}))
        return std::nullopt;
    std::vector<Span> spans;
    while (q.next()) {
        const auto found = indexOf.constFind(q.value(0).toInt());
        if (found == indexOf.constEnd()) continue;
        const int a = std::max(0, firstCountedDay(first, sql::readDateTime(q.value(1))));
        const int b = std::min(dayCount - 1, lastCountedDay(first, sql::readDateTime(q.value(2))));
        if (a <= b) spans.push_back({*found, a, b});
    }
    return spans;
}

}  // namespace

std::optional<double> percent(double part, double whole)
{
    if (whole == 0) return std::nullopt;
    return part / whole * 100;
}

std::optional<DailyReleases> dailyReleases(const QDate& first, const QDate& last, const QString& classCode)
{
    const std::optional<std::vector<Position>> all = positionsInUse();
    if (!all) return std::nullopt;
    const auto [from, to] = ofClass(*all, classCode);
    DailyReleases out;
    out.inventory = inventoryOf(from, to);
    out.first = first;
    const int dayCount = std::max<qint64>(0, first.daysTo(last) + 1);
    if (dayCount == 0) return out;

    QHash<int, int> indexOf;
    indexOf.reserve(int(to - from));
    for (auto p = from; p != to; ++p) indexOf.insert(p->id, int(p - from));
    std::optional<std::vector<Span>> spans = bookedSpans(first, dayCount, indexOf);
    if (!spans) return std::nullopt;

    // A position booked twice on a day counts once: each position's spans are
    // merged before they are added to the running totals of the days.
    std::sort(spans->begin(), spans->end(),
              [](const Span& x, const Span& y) { return std::tie(x.position, x.a) < std::tie(y.position, y.a); });
    std::vector<int> blockChange(dayCount + 1, 0);
    std::vector<MicroArea> areaChange(dayCount + 1, 0);
    const auto add = [&](const Span& s) {
        const MicroArea area = (from + s.position)->area;
        ++blockChange[s.a];
        --blockChange[s.b + 1];
        areaChange[s.a] += area;
        areaChange[s.b + 1] -= area;
    };
    for (size_t i = 0; i < spans->size();) {
        Span merged = (*spans)[i++];
        for (; i < spans->size() && (*spans)[i].position == merged.position && (*spans)[i].a <= merged.b + 1; ++i)
            merged.b = std::max(merged.b, (*spans)[i].b);
        add(merged);
    }
    out.blocks.resize(dayCount);
    out.area.resize(dayCount);
    int blocks = 0;
    MicroArea area = 0;
    for (int d = 0; d < dayCount; ++d) {
        blocks += blockChange[d];
        area += areaChange[d];
        out.blocks[d] = blocks;
        out.area[d] = fromMicro(area);
    }
    return out;
}

QList<ReleaseRow> rollUp(const DailyReleases& daily, RollUp by)
{
    const QString format = by == RollUp::Day ? QStringLiteral("yyyy-MM-dd")
                         : by == RollUp::Month ? QStringLiteral("yyyy-MM") : QStringLiteral("yyyy");
    QList<ReleaseRow> rows;
    MicroArea area = 0;
    qint64 blocks = 0;
    const auto close = [&] {
        ReleaseRow& row = rows.last();
        row.area = fromMicro(area);
        row.blocks = double(blocks);
        row.areaRate = percent(row.area, daily.inventory.area * row.days);
        row.blockRate = percent(row.blocks, double(daily.inventory.blocks) * row.days);
    };
    for (int d = 0; d < daily.dayCount(); ++d) {
        const QString label = daily.first.addDays(d).toString(format);
        if (rows.isEmpty() || rows.last().label != label) {
            if (!rows.isEmpty()) close();
            rows.append({label, 0});
            area = 0;
            blocks = 0;
        }
        ++rows.last().days;
        area += micro(daily.area[d]);
        blocks += daily.blocks[d];
    }
    if (!rows.isEmpty()) close();
    return rows;
}

std::optional<Inventory> inventoryInUse()
{
    QSqlQuery q(DM().ADOLocal());
    if (!TDM::read(q, QStringLiteral("SELECT COUNT(*), SUM(AreaCount) FROM TGGP WHERE UseStu=1"), {}) || !q.next())
        return std::nullopt;
    return Inventory{q.value(0).toInt(), q.value(1).toDouble()};
}

std::optional<QList<ClassRelease>> releasesByClass(const QDate& first, const QDate& last)
{
    QList<classtables::ClassRow> classes;
    if (!classtables::loadClasses(QStringLiteral("TGGPClass"), classes)) return std::nullopt;
    const std::optional<std::vector<Position>> all = positionsInUse();
    if (!all) return std::nullopt;

    // Booked in the period: the contract starts in it, ends in it or spans it.
    const QString start = sql::dbDay(first), afterEnd = sql::dbDay(last.addDays(1));
    QSqlQuery q(DM().ADOLocal());
    q.setForwardOnly(true);
    if (!TDM::read(q, QStringLiteral("SELECT DISTINCT GGPID FROM TContractDetail WHERE (PubStart>=? AND PubStart<?)"
                                     " OR (PubEnd>=? AND PubEnd<?) OR (PubStart<? AND PubEnd>=?)"),
                   {start, afterEnd, start, afterEnd, start, afterEnd}))
        return std::nullopt;
    QSet<int> booked;
    while (q.next()) booked.insert(q.value(0).toInt());

    QList<ClassRelease> out;
    for (const classtables::ClassRow& c : classes) {
        const auto [from, to] = ofClass(*all, c.code);
        const Inventory total = inventoryOf(from, to);
        ClassRelease row{c.code, c.name, c.level, 0, total.area, 0, total.blocks};
        MicroArea area = 0;
        for (auto p = from; p != to; ++p) {
            if (!booked.contains(p->id)) continue;
            ++row.blocks;
            area += p->area;
        }
        row.area = fromMicro(area);
        out.append(row);
    }
    return out;
}

}  // namespace statistics
