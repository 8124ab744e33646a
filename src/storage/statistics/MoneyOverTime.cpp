/*
 * Turns contracts, instalment plans and leases into money over a window of days or months, always
 * in whole cents. The arithmetic at the top spreads an amount over a period's days and splits an
 * amount by weights, in both cases so that the parts add back to the amount exactly.
 * profitByPosition indexes the positions, reads the contract and lease lines that overlap the
 * window, shares each contract's cost over its lines, and sums revenue, costs and booked days per
 * position. revenueForecast and leaseCommitments put amounts of the same kind into month rows and
 * into salesman or provider rows. A period with no end is left out and named once in the report's
 * notes.
 */
#include "storage/statistics/MoneyOverTime.h"

#include "core/Money.h"
#include "core/NameOrder.h"
#include "storage/DM.h"
#include "storage/Sql.h"

#include <QHash>
#include <QSqlQuery>
#include <algorithm>
#include <numeric>

namespace moneytime {

// Arithmetic -----------------------------------------------------------------------

qint64 spreadCents(qint64 amount, const QDate& first, const QDate& last, const QDate& from, const QDate& to)
{
    // The day count is inclusive: a period that starts and ends on the same day has 1 day. A last
    // day before first gives 0 or less, and then nothing is spread.
    const qint64 days = first.daysTo(last) + 1;
    if (days <= 0 || amount == 0) return 0;
    // a..b is the part of the period that falls inside the window; if the two do not meet, the
    // share is 0.
    const QDate a = std::max(first, from), b = std::min(last, to);
    if (a > b) return 0;
    const qint64 shown = a.daysTo(b) + 1;
    const qint64 offset = first.daysTo(a);
    // Truncation keeps base and rest of one sign: base × days + rest = amount.
    const qint64 base = amount / days, rest = amount % days;
    // The rest cents go one each to the first |rest| days of the whole period, so a window gets
    // those that fall in offset..offset+shown. Example: 100 over 3 days gives base 33 and rest 1.
    // The window of days 1..2 has offset 1 and extra max(0, min(3, 1) - 1) = 0, so it gets 66; day
    // 0 alone gets 34. The two add back to 100.
    const qint64 extra = std::max<qint64>(0, std::min(offset + shown, std::abs(rest)) - offset);
    return base * shown + (rest < 0 ? -extra : extra);
}

std::vector<qint64> splitCents(qint64 amount, const std::vector<qint64>& weights)
{
    const size_t n = weights.size();
    std::vector<qint64> parts(n, 0);
    if (n == 0) return parts;
    std::vector<qint64> w(n);
    // Negative weights count as zero. When no weight is positive, all parts get equal weight, so
    // the amount is still handed out in full.
    std::transform(weights.begin(), weights.end(), w.begin(), [](qint64 x) { return std::max<qint64>(0, x); });
    if (std::accumulate(w.begin(), w.end(), qint64(0)) == 0) std::fill(w.begin(), w.end(), 1);
    // The sums and products are 128-bit, so amount × weight cannot overflow.
    const __int128 whole = std::accumulate(w.begin(), w.end(), __int128(0));
    // The division works on the magnitude and the sign is put back at the end, so a negative
    // amount splits exactly like its positive.
    const qint64 sign = amount < 0 ? -1 : 1;
    const __int128 magnitude = __int128(amount) * sign;
    std::vector<__int128> remainders(n);
    qint64 given = 0;
    for (size_t i = 0; i < n; ++i) {
        const __int128 product = magnitude * w[i];
        parts[i] = qint64(product / whole);
        remainders[i] = product % whole;
        given += parts[i];
    }
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](size_t x, size_t y) { return remainders[x] > remainders[y]; });
    // Truncation loses fewer than n cents in all. They go one each to the parts with the largest
    // remainders, and because the sort is stable, ties go to the lower index. Example: 100 split
    // by 1, 1, 1 gives 33 each with remainders 1, 1, 1; the first part takes the leftover cent,
    // giving 34, 33, 33.
    for (qint64 left = qint64(magnitude) - given, k = 0; left > 0; --left, ++k) ++parts[order[size_t(k)]];
    for (qint64& p : parts) p *= sign;
    return parts;
}

// The first month is moved to its first day. A negative month count becomes 0, which every caller
// here treats as no months.
Months::Months(const QDate& anyDayOfFirstMonth, int months)
    : first(anyDayOfFirstMonth.year(), anyDayOfFirstMonth.month(), 1)
    , count(std::max(0, months))
{
}

int Months::indexOf(const QDate& day) const
{
    if (count == 0 || !day.isValid() || day < first || day > last()) return -1;
    // The index counts months from the first month. For example, first month 11 and a day in month
    // 2 of the next year give 12 + 2 - 11 = 3.
    return (day.year() - first.year()) * 12 + day.month() - first.month();
}

void spreadOverMonths(qint64 amount, const QDate& first, const QDate& last, const Months& months,
                      std::vector<qint64>& perMonth)
{
    // perMonth must hold count entries. A period with no day inside the months adds nothing.
    if (months.count == 0 || first > last || last < months.first || first > months.last()) return;
    // a and b are the month indexes of the overlap's two ends. Each month gets the period's cents
    // for its own days, so together the months equal what spreadCents gives the whole overlap.
    const int a = std::max(0, months.indexOf(std::max(first, months.first)));
    const int b = months.indexOf(std::min(last, months.last()));
    for (int i = a; i <= b; ++i) perMonth[i] += spreadCents(amount, first, last, months.start(i), months.end(i));
}

// A percentage; it is nullopt when whole is 0, rather than a division by zero.
std::optional<double> rate(qint64 part, qint64 whole)
{
    if (whole == 0) return std::nullopt;
    return double(part) / double(whole) * 100;
}

std::optional<double> PositionProfit::releaseRate() const
{
    // Booked days as a percentage of the window's days; nullopt when days is 0.
    return rate(bookedDays, days);
}

namespace {

// Bound as the third placeholder of overlapping and in the unscheduled-lease query, where an end
// stored below it counts as having no end.
const QString kNoDate = QStringLiteral("1900-01-01 00:00:00");  // below it: the unset date

// A period in whole local days; invalid when it has no end (or no start).
struct Days {
    QDate first, last;
    bool valid() const { return first.isValid() && last.isValid() && first <= last; }
};
// The day of a stored date (the unset date is 1899-12-30). The stored form is
// read directly: a date-time in local time costs far more than the day.
QDate storedDay(const QVariant& v)
{
    // Only a string value is parsed by hand; a value of any other type goes to sql::readDateTime.
    const QString text = v.typeId() == QMetaType::QString ? *static_cast<const QString*>(v.constData()) : QString();
    const auto digits = [&text](int at, int count) {
        int n = 0;
        for (int i = at; i < at + count; ++i) {
            const char16_t c = text[i].unicode();
            // A non-digit turns the whole field into -1, which gives an invalid date or one far
            // before any set day.
            if (c < u'0' || c > u'9') return -1;
            n = n * 10 + (c - u'0');
        }
        return n;
    };
    QDate day;
    // The text form is recognised by its dashes at positions 4 and 7; anything after the tenth
    // character, such as a time, is ignored.
    if (text.size() >= 10 && text[4] == u'-' && text[7] == u'-')
        day = QDate(digits(0, 4), digits(5, 2), digits(8, 2));
    else
        day = sql::readDateTime(v).date();
    return day;
}

// A period's days; invalid when either end is unset.
Days daysOf(const QVariant& start, const QVariant& end)
{
    static const QDate firstSetDay(1900, 4, 9);  // what sql::isUnsetDate counts as set
    const QDate first = storedDay(start), last = storedDay(end);
    // Both ends must fall on or after the first set day. A start after the end passes this test,
    // but valid() then rejects it.
    if (first < firstSetDay || last < firstSetDay) return {};
    return {first, last};
}

// The documents whose periods could not be spread, said once each.
class OpenPeriods {
public:
    explicit OpenPeriods(QString what) : what_(std::move(what)) {}
    // A document can appear on several lines, so repeats are dropped and the order in which IDs
    // were first seen is kept.
    void add(const QString& billId)
    {
        if (!seen_.contains(billId)) {
            seen_.insert(billId);
            ids_ << billId;
        }
    }
    void addTo(QStringList& notes) const
    {
        if (ids_.isEmpty()) return;
        constexpr int kNamed = 10;
        QString named = ids_.mid(0, kNamed).join(QStringLiteral("、"));
        // At most ten IDs are named, but the count after 等 is the total, named ones included: 12
        // documents give ten IDs followed by " 等12份".
        if (ids_.size() > kNamed) named += QStringLiteral(" 等%1份").arg(ids_.size());
        notes << what_.arg(named);
    }

private:
    QString what_;
    QSet<QString> seen_;
    QStringList ids_;
};

bool readRows(QSqlQuery& q, const QString& text, const QVariantList& binds)
{
    // Forward-only has to be set before the query runs; each result set here is read once, from
    // first row to last.
    q.setForwardOnly(true);
    return TDM::read(q, text, binds);
}

// "<period start> before afterEnd and (ends on or after from, or has no end)".
QString overlapping(const QString& start, const QString& end)
{
    return QStringLiteral("%1<? AND (%2>=? OR %2<?)").arg(start, end);
}
QVariantList overlapBinds(const QDate& from, const QDate& to)
{
    // The order follows overlapping's placeholders: first the day after to (so a period starting
    // on to is inside), then from, then the no-end limit.
    return {sql::dbDay(to.addDays(1)), sql::dbDay(from), kNoDate};
}

// Profit per position ----------------------------------------------------------------

struct ContractLine {
    int contractId;
    // -1 when the position has no row and the report has no catch-all row either.
    int row;          // index into the report's rows
    qint64 total;
    qint64 cost;      // the contract's recorded costs; the same on each of its lines
    Days days;
};

struct PositionIndex {
    QList<PositionProfit> rows;
    QHash<int, int> rowOf;  // position ID → row
    int unknownRow = -1;    // lines of no known position; -1: left out
};

std::optional<PositionIndex> positionsOf(const ProfitFilter& f, int days)
{
    QSqlQuery q(DM().ADOLocal());
    QHash<QString, QString> classNames;
    if (!readRows(q, QStringLiteral("SELECT TypeCode, TypeName FROM TGGPClass"), {})) return std::nullopt;
    while (q.next()) classNames.insert(q.value(0).toString(), q.value(1).toString());
    if (!readRows(q, QStringLiteral("SELECT ID, GGPCode, Address, UseStu, ClassCode, SalerID FROM TGGP"), {}))
        return std::nullopt;
    PositionIndex index;
    while (q.next()) {
        const QString classCode = q.value(4).toString();
        // The class filter matches codes by prefix; the salesman filter is off when salerId is
        // negative.
        if (!f.classCode.isEmpty() && !classCode.startsWith(f.classCode)) continue;
        if (f.salerId >= 0 && q.value(5).toInt() != f.salerId) continue;
        PositionProfit p;
        p.positionId = q.value(0).toInt();
        p.code = q.value(1).toString();
        p.address = q.value(2).toString();
        p.useStu = q.value(3).toInt();
        p.className = classNames.value(classCode);
        // Every position carries the window's day count, which its booked days are later measured
        // against.
        p.days = days;
        index.rowOf.insert(p.positionId, int(index.rows.size()));
        index.rows.append(p);
    }
    // The catch-all row exists only when there is no filter. With a filter, lines of positions
    // outside it map to -1 and are dropped.
    if (f.classCode.isEmpty() && f.salerId < 0) {
        PositionProfit unknown;
        unknown.address = QStringLiteral("(未关联广告位)");  // no days of its own to book
        index.unknownRow = int(index.rows.size());
        index.rows.append(unknown);
    }
    return index;
}

int rowFor(const PositionIndex& index, int positionId)
{
    return index.rowOf.value(positionId, index.unknownRow);
}

std::optional<std::vector<ContractLine>> contractLines(const ProfitFilter& f, const PositionIndex& index,
                                                      OpenPeriods& open)
{
    QSqlQuery q(DM().ADOLocal());
    // Lines are chosen by the contract's period, but later spread over the line's own PubStart and
    // PubEnd.
    if (!readRows(q, QStringLiteral("SELECT d.MainID, d.GGPID, d.Total, d.PubStart, d.PubEnd, c.CBTotal, c.BillID"
                                    " FROM TContractDetail d INNER JOIN TContract c ON c.ID=d.MainID WHERE ")
                         + overlapping(QStringLiteral("c.PubStart"), QStringLiteral("c.PubEnd")),
                  overlapBinds(f.from, f.to)))
        return std::nullopt;
    std::vector<ContractLine> lines;
    while (q.next()) {
        const Days days = daysOf(q.value(3), q.value(4));
        // A line without both ends is noted but still kept, so its total still weighs in the split
        // of its contract's cost and the other lines do not take over its share.
        if (!days.valid()) open.add(q.value(6).toString());
        lines.push_back({q.value(0).toInt(), rowFor(index, q.value(1).toInt()), money::cents(q.value(2).toDouble()),
                         money::cents(q.value(5).toDouble()), days});
    }
    return lines;
}

// Each contract's costs over its lines (all read together), then each line's
// revenue and share over its days.
void addContractLines(std::vector<ContractLine>& lines, const ProfitFilter& f, PositionIndex& index,
                      std::vector<std::vector<std::pair<int, int>>>& booked)
{
    // Grouping needs each contract's lines next to each other; the stable sort keeps their read
    // order within a contract.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const ContractLine& a, const ContractLine& b) { return a.contractId < b.contractId; });
    for (size_t i = 0; i < lines.size();) {
        size_t end = i;
        std::vector<qint64> weights;
        for (; end < lines.size() && lines[end].contractId == lines[i].contractId; ++end)
            weights.push_back(lines[end].total);
        // costs[k - i] is line k's share of the contract's cost, weighted by the line totals:
        // totals of 300 and 100 with a cost of 40 give 30 and 10.
        const std::vector<qint64> costs = splitCents(lines[i].cost, weights);
        for (size_t k = i; k < end; ++k) {
            const ContractLine& line = lines[k];
            // Lines of unknown positions and lines with open periods take part in the cost split
            // above, but add nothing to any row.
            if (line.row < 0 || !line.days.valid()) continue;
            PositionProfit& p = index.rows[line.row];
            p.revenue += spreadCents(line.total, line.days.first, line.days.last, f.from, f.to);
            p.contractCost += spreadCents(costs[k - i], line.days.first, line.days.last, f.from, f.to);
            const QDate a = std::max(line.days.first, f.from), b = std::min(line.days.last, f.to);
            // Booked spans are day offsets from f.from, inclusive at both ends. The code
            // recognises the catch-all row by a positionId of 0, and that row keeps no spans.
            if (a <= b && p.positionId != 0) booked[line.row].push_back({int(f.from.daysTo(a)), int(f.from.daysTo(b))});
        }
        i = end;
    }
}

bool addLeaseLines(const ProfitFilter& f, PositionIndex& index, OpenPeriods& open)
{
    QSqlQuery q(DM().ADOLocal());
    if (!readRows(q, QStringLiteral("SELECT l.GGPID, l.Total, m.LoanStart, m.LoanEnd, m.BillID"
                                    " FROM TLoanDetailGGP l INNER JOIN TLoan m ON m.ID=l.MainID WHERE ")
                         + overlapping(QStringLiteral("m.LoanStart"), QStringLiteral("m.LoanEnd")),
                  overlapBinds(f.from, f.to)))
        return false;
    while (q.next()) {
        const Days days = daysOf(q.value(2), q.value(3));
        // Open leases are noted and skipped; unlike contract lines, no other row depends on their
        // share.
        if (!days.valid()) {
            open.add(q.value(4).toString());
            continue;
        }
        const int row = rowFor(index, q.value(0).toInt());
        if (row >= 0)
            index.rows[row].siteCost += spreadCents(money::cents(q.value(1).toDouble()), days.first, days.last, f.from, f.to);
    }
    return true;
}

// Days covered by at least one of the spans.
int coveredDays(std::vector<std::pair<int, int>>& spans)
{
    // Spans are sorted by start, and each one adds only the days past the furthest day reached so
    // far. Spans (0,4), (2,6) and (10,10) give 5 + 2 + 1 = 8. The caller's vector is sorted in
    // place.
    std::sort(spans.begin(), spans.end());
    int covered = 0, reached = -1;
    for (const auto& [a, b] : spans) {
        if (b <= reached) continue;
        covered += b - std::max(a, reached + 1) + 1;
        reached = b;
    }
    return covered;
}

void addToTotal(PositionProfit& total, const PositionProfit& p)
{
    total.revenue += p.revenue;
    total.siteCost += p.siteCost;
    total.contractCost += p.contractCost;
    // Because days are summed as well, the total's release rate is booked days over the days of
    // all shown positions.
    total.days += p.days;
    total.bookedDays += p.bookedDays;
}

// Forecast and commitments ---------------------------------------------------------------

// Rows keyed by a person's or provider's ID, named from a table, in name order.
template <class Row>
QList<Row> namedRows(const QHash<int, Row>& byId, const QString& namesSql, const QString& nobody)
{
    // If the names cannot be read, every row falls back to nobody rather than the whole report
    // failing.
    QHash<int, QString> names;
    QSqlQuery q(DM().ADOLocal());
    if (readRows(q, namesSql, {}))
        while (q.next()) names.insert(q.value(0).toInt(), q.value(1).toString());
    QList<Row> rows;
    for (auto it = byId.constBegin(); it != byId.constEnd(); ++it) {
        Row r = it.value();
        r.label = names.value(it.key());
        if (r.label.isEmpty()) r.label = nobody;
        rows.append(r);
    }
    // nameorder::compare decides first; labels it counts as equal fall back to plain string order.
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        const int byName = nameorder::compare(a.label, b.label);
        return byName != 0 ? byName < 0 : a.label < b.label;
    });
    return rows;
}

void addForecast(ForecastRow& to, const ForecastRow& r)
{
    to.revenue += r.revenue;
    to.due += r.due;
    to.received += r.received;
    to.overdue += r.overdue;
}

void addCommitment(CommitmentRow& to, const CommitmentRow& r)
{
    to.due += r.due;
    to.paid += r.paid;
    to.leases += r.leases;
}

}  // namespace

QString positionClassName(const QString& classCode)
{
    return DM().GetDataBySQL(QStringLiteral("SELECT TypeName FROM TGGPClass WHERE TypeCode=?"), {classCode});
}

std::optional<ProfitReport> profitByPosition(const ProfitFilter& f)
{
    // The window length is inclusive. If to is before from it is 0, and the positions are then
    // returned with nothing read for them.
    const int days = std::max<int>(0, int(f.from.daysTo(f.to) + 1));
    std::optional<PositionIndex> index = positionsOf(f, days);
    if (!index) return std::nullopt;
    ProfitReport report;
    if (days == 0) {
        report.rows = index->rows;
        return report;
    }
    OpenPeriods openContracts(QStringLiteral("合同 %1 的发布期间没有结束日期，未计入收入和成本。"));
    OpenPeriods openLeases(QStringLiteral("租赁合同 %1 的租期没有结束日期，未计入场地成本。"));
    std::optional<std::vector<ContractLine>> lines = contractLines(f, *index, openContracts);
    // Leases are read before the contract lines are added; both only add to the rows' sums, so the
    // order changes no figure.
    if (!lines || !addLeaseLines(f, *index, openLeases)) return std::nullopt;
    std::vector<std::vector<std::pair<int, int>>> booked(index->rows.size());
    addContractLines(*lines, f, *index, booked);

    for (int r = 0; r < index->rows.size(); ++r) {
        PositionProfit& p = index->rows[r];
        // booked holds one span list per row, indexed like index->rows.
        p.bookedDays = coveredDays(booked[r]);
        const bool anything = p.revenue != 0 || p.siteCost != 0 || p.contractCost != 0 || p.bookedDays > 0;
        // The catch-all row is shown only when something landed on it. A position is shown when
        // its UseStu is 1, or when it had any money or any booked day in the window.
        if (r == index->unknownRow ? !anything : (p.useStu != 1 && !anything)) continue;
        report.rows.append(p);
    }
    // Codes keep their own order; the row of no position comes last.
    std::stable_sort(report.rows.begin(), report.rows.end(), [](const PositionProfit& a, const PositionProfit& b) {
        if ((a.positionId == 0) != (b.positionId == 0)) return b.positionId == 0;
        return std::tie(a.code, a.positionId) < std::tie(b.code, b.positionId);
    });
    report.total.address = QStringLiteral("合计");
    // The total covers only the rows that are shown.
    for (const PositionProfit& p : report.rows) addToTotal(report.total, p);
    openContracts.addTo(report.notes);
    openLeases.addTo(report.notes);
    return report;
}

std::optional<Forecast> revenueForecast(const Months& months, int salerId, const QDate& today)
{
    Forecast out;
    out.months = months;
    // With no months, the result is empty apart from the months it carries.
    if (months.count == 0) return out;
    std::vector<ForecastRow> perMonth(size_t(months.count));
    ForecastRow earlier;
    earlier.label = kEarlierOverdue;
    QHash<int, ForecastRow> perSaler;
    // perSaler[id] creates the row on first use; salerId is set on it so that the rows from
    // namedRows keep the ID.
    const auto ofSaler = [&](int id) -> ForecastRow& {
        ForecastRow& r = perSaler[id];
        r.salerId = id;
        return r;
    };
    // The salesman condition comes last in both queries, so withSaler appends its bind after all
    // the others.
    const QString bySaler = salerId >= 0 ? QStringLiteral(" AND c.SalerID=?") : QString();
    const auto withSaler = [&](QVariantList binds) {
        if (salerId >= 0) binds << salerId;
        return binds;
    };

    OpenPeriods open(QStringLiteral("合同 %1 的发布期间没有结束日期，未计入预计收入。"));
    QSqlQuery q(DM().ADOLocal());
    if (!readRows(q, QStringLiteral("SELECT d.Total, d.PubStart, d.PubEnd, c.SalerID, c.BillID FROM TContractDetail d"
                                    " INNER JOIN TContract c ON c.ID=d.MainID WHERE ")
                         + overlapping(QStringLiteral("c.PubStart"), QStringLiteral("c.PubEnd")) + bySaler,
                  withSaler(overlapBinds(months.first, months.last()))))
        return std::nullopt;
    std::vector<qint64> spread(size_t(months.count));
    while (q.next()) {
        const Days days = daysOf(q.value(1), q.value(2));
        if (!days.valid()) {
            open.add(q.value(4).toString());
            continue;
        }
        // spread is reused for each line and must be zeroed first, because spreadOverMonths adds
        // to it.
        std::fill(spread.begin(), spread.end(), 0);
        spreadOverMonths(money::cents(q.value(0).toDouble()), days.first, days.last, months, spread);
        ForecastRow& saler = ofSaler(q.value(3).toInt());
        for (int i = 0; i < months.count; ++i) {
            perMonth[i].revenue += spread[i];
            saler.revenue += spread[i];
        }
    }

    // The plan's instalments of the months, and the ones still open before them.
    if (!readRows(q, QStringLiteral("SELECT s.SKDate, s.SKTotal, s.DealStu, c.SalerID FROM TContractDetailSK s"
                                    " INNER JOIN TContract c ON c.ID=s.MainID"
                                    " WHERE s.SKDate<? AND (s.SKDate>=? OR (s.DealStu<>1 AND s.SKDate<?))")
                         + bySaler,
                  withSaler({sql::dbDay(months.last().addDays(1)), sql::dbDay(months.first), sql::dbDay(today)})))
        return std::nullopt;
    while (q.next()) {
        const QDate day = storedDay(q.value(0));
        const qint64 amount = money::cents(q.value(1).toDouble());
        const bool received = q.value(2).toInt() == 1;
        // Only an open instalment dated before today is overdue; one inside the months that falls
        // due later counts as due only.
        const bool overdue = !received && day < today;
        const int month = months.indexOf(day);
        ForecastRow part;
        if (month >= 0) {
            part.due = amount;
            part.received = received ? amount : 0;
        }
        part.overdue = overdue ? amount : 0;
        // An instalment outside the months carries only its overdue amount, into earlier. The
        // salesman rows take the same parts, so their overdue includes it.
        addForecast(month >= 0 ? perMonth[month] : earlier, part);
        addForecast(ofSaler(q.value(3).toInt()), part);
    }

    for (int i = 0; i < months.count; ++i) {
        perMonth[i].label = months.label(i);
        out.byMonth.append(perMonth[i]);
    }
    // earlier is shown only when it holds overdue money; the total is summed over byMonth, so it
    // includes that row.
    if (earlier.overdue != 0) out.byMonth.append(earlier);
    out.bySaler = namedRows(perSaler, QStringLiteral("SELECT ID, Name FROM TEmployee"), QStringLiteral("(未指定)"));
    out.total.label = QStringLiteral("合计");
    for (const ForecastRow& r : out.byMonth) addForecast(out.total, r);
    open.addTo(out.notes);
    return out;
}

std::optional<Commitments> leaseCommitments(const Months& months)
{
    Commitments out;
    out.months = months;
    if (months.count == 0) return out;
    std::vector<CommitmentRow> perMonth(size_t(months.count));
    CommitmentRow earlier, later;
    earlier.label = kEarlierUnpaid;
    later.label = kLater;
    QHash<int, CommitmentRow> perProvider;
    QHash<int, QSet<int>> leasesOf;

    QSqlQuery q(DM().ADOLocal());
    // Takes every payment from the first month on, whatever its date, plus the unpaid ones before
    // it; paid payments before the first month are left out.
    if (!readRows(q, QStringLiteral("SELECT z.ZFDate, z.ZFTotal, z.DealStu, m.ProvID, m.ID FROM TLoanDetailZF z"
                                    " INNER JOIN TLoan m ON m.ID=z.MainID WHERE z.ZFDate>=? OR z.DealStu<>1"),
                  {sql::dbDay(months.first)}))
        return std::nullopt;
    while (q.next()) {
        const QDate day = storedDay(q.value(0));
        const qint64 amount = money::cents(q.value(1).toDouble());
        const bool paid = q.value(2).toInt() == 1;
        const int month = months.indexOf(day);
        CommitmentRow part;
        part.due = amount;
        part.paid = paid ? amount : 0;
        // Each payment lands in its month, in earlier (before the months, which the query limits
        // to unpaid ones) or in later (after the months).
        addCommitment(month >= 0 ? perMonth[month] : day < months.first ? earlier : later, part);
        const int provider = q.value(3).toInt();
        CommitmentRow& p = perProvider[provider];
        p.providerId = provider;
        addCommitment(p, part);
        // A set per provider counts each lease once, however many payments it has.
        leasesOf[provider].insert(q.value(4).toInt());
    }
    for (auto it = perProvider.begin(); it != perProvider.end(); ++it) it->leases = int(leasesOf.value(it.key()).size());

    OpenPeriods unscheduled(QStringLiteral("租赁合同 %1 没有付款计划，未计入。"));
    // Leases with no payment rows are named in the notes when their term ends in or after the
    // first month or has no end, ordered by bill.
    if (!readRows(q, QStringLiteral("SELECT m.BillID FROM TLoan m WHERE NOT EXISTS"
                                    " (SELECT 1 FROM TLoanDetailZF z WHERE z.MainID=m.ID) AND (m.LoanEnd>=? OR m.LoanEnd<?)"
                                    " ORDER BY m.BillID, m.ID"),
                  {sql::dbDay(months.first), kNoDate}))
        return std::nullopt;
    while (q.next()) unscheduled.add(q.value(0).toString());

    // earlier is shown only when it has money due; later is always shown.
    if (earlier.due != 0) out.byMonth.append(earlier);
    for (int i = 0; i < months.count; ++i) {
        perMonth[i].label = months.label(i);
        out.byMonth.append(perMonth[i]);
    }
    out.byMonth.append(later);
    out.byProvider = namedRows(perProvider, QStringLiteral("SELECT ID, ClientName FROM TProvider"),
                               QStringLiteral("(未指定)"));
    out.total.label = QStringLiteral("合计");
    // The total sums the provider rows, which received the same parts as the month rows.
    for (const CommitmentRow& r : out.byProvider) addCommitment(out.total, r);
    unscheduled.addTo(out.notes);
    return out;
}

}  // namespace moneytime
