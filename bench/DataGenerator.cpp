/*
 * Fills a new database, either a file or an empty server database, with a reproducible data set of
 * advertising positions, clients and prospects, contracts with their lines, instalments and
 * receipts, holds, repair notes, providers and leases. generate refuses an existing file, a server
 * database that already has tables, or more clients than there are distinct firm names. fill then
 * runs Generator, the permit update and, on PostgreSQL, the key-sequence update inside one
 * transaction, and commits or rolls back as a whole. Generator draws every value from one seeded
 * Rng in a fixed order and writes each table through an Inserter. Occupancy keeps each position's
 * booked periods, so no position is booked twice for the same day.
 */
#include "DataGenerator.h"

#include "core/Money.h"
#include "storage/contracts/ContractRecords.h"
#include "storage/Database.h"
#include "storage/Engine.h"
#include "storage/Tables.h"
#include "storage/positions/PositionCodes.h"
#include "core/Pinyin.h"
#include "storage/Sql.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <climits>
#include <map>
#include <memory>
#include <cmath>
#include <vector>

namespace datagen {

// The fields in order are positions, clients, salesmen, contracts, lines, providers and leases, as
// scaledSize uses them.
Size largeSize() { return {20000, 2000, 50, 50000, 200000, 300, 16000}; }
Size smallSize() { return {400, 80, 8, 1000, 4000, 20, 320}; }

// Scales every count of largeSize and keeps each at least 1. For example, factor 0.01 gives 200
// positions, 20 clients, 1 salesman (0.5 rounds up), 500 contracts, 2000 lines, 3 providers and
// 160 leases.
Size scaledSize(double factor)
{
    const Size large = largeSize();
    auto scaled = [factor](int n) { return std::max(1, int(std::lround(n * factor))); };
    return {scaled(large.positions), scaled(large.clients),   scaled(large.salesmen), scaled(large.contracts),
            scaled(large.lines),     scaled(large.providers), scaled(large.leases)};
}

namespace {

// splitmix64: the same numbers on every platform and library, unlike the
// standard distributions.
class Rng {
public:
    // The same seed always yields the same sequence, and with it the same data set.
    explicit Rng(quint64 seed) : state_(seed) {}
    // Each call advances the state by a fixed step and mixes the result. Only the state's own
    // arithmetic is involved, so the output does not depend on any library.
    quint64 next()
    {
        quint64 z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Modulo reduction into 0..n-1. For n of 0 or less it returns 0 without drawing, so it leaves
    // the sequence where it was.
    int below(int n) { return n <= 0 ? 0 : int(next() % quint64(n)); }
    // Both ends are inclusive: between(1, 7) is 1 + below(7), so it gives 1 to 7.
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    // The top bits of one draw, scaled to a fraction from 0 up to, but not including, 1.
    double unit() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
    // True with probability p: chance(0) is never true and chance(1) is always true.
    bool chance(double p) { return unit() < p; }
    // A uniformly drawn element of the list, costing one draw.
    template <typename T>
    const T& pick(const std::vector<T>& items) { return items[size_t(below(int(items.size())))]; }

private:
    quint64 state_;
};

// A top class of positions: its name, plus the prefix that starts each of its positions' codes.
struct Medium {
    QString name;
    QString codePrefix;
};

const std::vector<QString> kDistricts{"西湖区", "上城区", "拱墅区", "滨江区", "萧山区",
                                     "余杭区", "临平区", "钱塘区", "富阳区", "临安区"};
const std::vector<QString> kRoads{"文三路", "天目山路", "延安路", "解放路", "莫干山路", "环城北路", "中河高架", "秋涛路",
                                  "江南大道", "市心路", "文一西路", "时代大道", "庆春路", "凤起路", "体育场路", "石祥路"};
const std::vector<QString> kSides{"东侧", "西侧", "南侧", "北侧", "路口"};
// Top classes with their code prefix for positions.
const std::vector<Medium> kMedia{{"户外大牌", "DP"}, {"灯箱", "DX"}, {"LED屏", "LED"},
                                {"候车亭", "HCT"},  {"道旗", "DQ"}, {"墙体", "QT"}};
const std::vector<QString> kStyles{"单面", "双面", "三面翻", "立柱", "落地", "挂墙"};
const std::vector<QString> kSurnames{"王", "李", "张", "刘", "陈", "杨", "黄", "赵", "吴", "周", "徐", "孙", "马", "朱", "胡", "郭"};
const std::vector<QString> kGiven{"伟", "芳", "娜", "敏", "静", "强", "磊", "军", "洋", "勇", "艳", "杰", "涛", "明", "超", "霞"};
const std::vector<QString> kFirmWords{"恒远", "华信", "明达", "金桥", "新元", "东方", "天成", "博雅", "嘉禾", "瑞丰",
                                      "宏图", "中联", "百川", "盛世", "通达", "优品", "鼎泰", "安和", "锦程", "云帆"};
const std::vector<QString> kFirmWords2{"科技", "商务", "传媒", "实业", "贸易", "发展", "文化", "网络", "电子", "生物",
                                       "创意", "智能", "国际", "控股", "数码", "信息", "能源", "环保", "健康", "物流"};
// With the two word lists and the trades, this fixes firmNameCount: 8 × 20 × 20 × 10 × 2 = 64000
// names.
const std::vector<QString> kCities{"杭州", "宁波", "温州", "绍兴", "嘉兴", "湖州", "金华", "台州"};
const std::vector<QString> kTrades{"食品", "房地产", "汽车", "电器", "服饰", "医药", "通信", "酒业", "教育", "家居"};
const std::vector<QString> kSites{"物业管理", "实业", "置业", "商贸", "市政设施", "交通投资"};

// Firm names are city + two words + trade (+ 集团) + 有限公司; each has a number.
int firmNameCount() { return int(kCities.size() * kFirmWords.size() * kFirmWords2.size() * kTrades.size()) * 2; }

// A mixed-radix number with the city most significant and the group flag least significant. For
// example, city 1, word 2, word2 3, trade 4 and group true give ((1×20+2)×20+3)×10+4 = 4434, then
// 4434×2+1 = 8869.
int firmNameIndex(int city, int word, int word2, int trade, bool group)
{
    return (((city * int(kFirmWords.size()) + word) * int(kFirmWords2.size()) + word2) * int(kTrades.size()) + trade) * 2
           + (group ? 1 : 0);
}

// The inverse of firmNameIndex. Starting from 8869: odd means the group form; 4434 % 10 gives
// trade 4; 443 % 20 gives word2 3; 22 % 20 gives word 2; and 1 is the city.
QString firmName(int index)
{
    const bool group = index % 2 == 1;
    index /= 2;
    QString tail = kTrades[size_t(index) % kTrades.size()] + (group ? QStringLiteral("集团") : QString());
    index /= int(kTrades.size());
    tail.prepend(kFirmWords2[size_t(index) % kFirmWords2.size()]);
    index /= int(kFirmWords2.size());
    tail.prepend(kFirmWords[size_t(index) % kFirmWords.size()]);
    index /= int(kFirmWords.size());
    return kCities[size_t(index)] + tail + QStringLiteral("有限公司");
}

// Short forms of the database date and day formats used throughout the rows below.
QString dt(const QDateTime& t) { return sql::dbDateTime(t); }
QString day(const QDate& d) { return sql::dbDay(d); }

// Rows of one table: on a server many to a statement, since every statement
// is a round trip; a file takes them fastest one at a time. The full-batch
// statement is prepared once and reused.
class Inserter {
public:
    // The batch size is fixed once per table from the engine and the column count. The full-batch
    // query is bound to the connection, but it is prepared only when first used.
    Inserter(QSqlDatabase& db, const QString& table, const QStringList& columns)
        : db_(db), table_(table), columns_(columns), batch_(rowsPerStatement(db, columns.size())), full_(db)
    {
    }
    // The values are appended flat, one row after another. After any failure, further rows are
    // dropped and false is returned.
    bool row(const QVariantList& values)
    {
        if (!ok_) return false;
        pending_ += values;
        // For example, with 10 columns on PostgreSQL the batch is 200 rows, and the 200th row
        // triggers the write. On a file every row is written at once.
        if (pending_.size() / columns_.size() >= batch_) flush();
        return ok_;
    }
    // Writes the rows still held back; true when every row so far was written.
    bool flush()
    {
        // The rows held back. With nothing pending, or after a failure, nothing is written and ok_
        // is returned as it stands.
        const qsizetype rows = pending_.size() / columns_.size();
        if (!ok_ || rows == 0) return ok_;
        QSqlQuery partial(db_);
        // A full batch reuses full_. A shorter final batch gets a statement of its own with as
        // many value groups as it has rows.
        QSqlQuery& q = rows == batch_ ? full_ : partial;
        // full_ is prepared only the first time it is used; the partial query is prepared on every
        // call.
        if ((&q == &partial || !fullPrepared_) && !q.prepare(insertSql(rows))) return fail(q);
        if (&q == &full_) fullPrepared_ = true;
        // Positional binds in row-major order, matching the order of the placeholders built by
        // insertSql.
        for (qsizetype i = 0; i < pending_.size(); ++i) q.bindValue(int(i), pending_[i]);
        if (!q.exec()) return fail(q);
        // Counted only after a successful exec, so rows() is the number of rows written.
        rows_ += rows;
        pending_.clear();
        return true;
    }
    bool ok() const { return ok_; }
    QString error() const { return error_; }
    qint64 rows() const { return rows_; }

private:
    // A file engine gets one row per statement. PostgreSQL gets as many rows as fit in kMaxBinds
    // placeholders, at least one: 40 columns give 50 rows, and 2001 columns give 1.
    static qsizetype rowsPerStatement(const QSqlDatabase& db, qsizetype columns)
    {
        if (storage::Engine::of(db).kind() != storage::Engine::Kind::PostgreSQL) return 1;
        return std::max<qsizetype>(1, kMaxBinds / columns);
    }
    static constexpr qsizetype kMaxBinds = 2000;

    // For example, 2 columns and 3 rows give "INSERT INTO T (A,B) VALUES (?,?),(?,?),(?,?)".
    QString insertSql(qsizetype rows) const
    {
        const QString one = QLatin1Char('(') + QStringLiteral("?,").repeated(columns_.size()).chopped(1) + QLatin1Char(')');
        QStringList values(rows, one);
        return QStringLiteral("INSERT INTO %1 (%2) VALUES %3").arg(table_, columns_.join(','), values.join(','));
    }
    // Records the table name with the driver's error and stops the inserter for good.
    bool fail(const QSqlQuery& q)
    {
        ok_ = false;
        error_ = table_ + QStringLiteral(": ") + q.lastError().text();
        return false;
    }

    // A reference: the inserter must not outlive the database object it was given.
    QSqlDatabase& db_;
    QString table_;
    QStringList columns_;
    qsizetype batch_;
    // Reused for every full batch once prepared.
    QSqlQuery full_;
    bool fullPrepared_ = false;
    // columns_.size() values per row, flattened.
    QVariantList pending_;
    QString error_;
    bool ok_ = true;
    qint64 rows_ = 0;
};

// Numbers letter + yyyyMMdd + 4-digit counter, counted per day in call order.
class DailyCounter {
public:
    // The letter starts every number this counter gives, such as C for contracts.
    explicit DailyCounter(QString letter) : letter_(std::move(letter)) {}
    // The first two numbers of one day are the letter, that day's yyyyMMdd and 0001, then 0002.
    // Another day starts again at 0001. A count past 9999 keeps all its digits.
    QString next(const QDate& d)
    {
        const QString date = d.toString(QStringLiteral("yyyyMMdd"));
        return letter_ + date + QString::number(++counts_[date]).rightJustified(4, QLatin1Char('0'));
    }

private:
    QString letter_;
    // Counts by the day's text, which is the same text that goes into the number.
    std::map<QString, int> counts_;
};

// A position as written to TGGP, kept for contract lines, holds and leases. unit 0 prices by the
// day, 1 by the month and 2 by the year; this is how lines derive their quantities below.
struct Position {
    int id;
    QString classCode, code, type, style, district, address;
    int unit;
    double price, cost;
    bool enabled;
};

// A receipt of a contract or a payment of a lease.
struct Movement {
    QDateTime when;
    QString document;  // the contract's or lease's number
    int party;         // client or provider
    double amount;
};

// A contract's signing moment and publication period, drawn before contracts are sorted and
// numbered.
struct Contract {
    QDateTime recDate;
    QDateTime pubStart, pubEnd;
    int months;
};

// The booked days of each position as disjoint [first, last] day numbers,
// sorted. The contract editor refuses a line whose position another contract
// has for any day of the period; leases of a position do not overlap either.
class Occupancy {
public:
    // One sorted list of spans for each position, indexed like positions_.
    explicit Occupancy(size_t positions) : spans_(positions) {}
    // Relies on the spans being disjoint and sorted. With spans [10,20] and [30,40], the query
    // [21,29] finds [30,40] as the first span after it; the span before, [10,20], ends at 20 < 21,
    // so the period is free. The query [25,35] finds no span after it, and the last span, [30,40],
    // ends at 40 ≥ 25, so the period is taken.
    bool isFree(int p, qint64 first, qint64 last) const
    {
        const std::vector<Span>& v = spans_[size_t(p)];
        // Only the last span starting on or before `last` can reach `first`.
        const auto after = std::upper_bound(v.begin(), v.end(), last,
                                            [](qint64 day, const Span& s) { return day < s.first; });
        return after == v.begin() || std::prev(after)->last < first;
    }
    // Inserts in order of first day without checking for overlap. Callers test isFree first so
    // that the spans stay disjoint.
    void book(int p, qint64 first, qint64 last)
    {
        std::vector<Span>& v = spans_[size_t(p)];
        const auto at = std::upper_bound(v.begin(), v.end(), first,
                                         [](qint64 day, const Span& s) { return day < s.first; });
        v.insert(at, {first, last});
    }
    // Booked position-days within [first, last].
    qint64 bookedDays(qint64 first, qint64 last) const
    {
        qint64 days = 0;
        for (const std::vector<Span>& v : spans_)
            for (const Span& s : v) days += std::max<qint64>(0, std::min(s.last, last) - std::max(s.first, first) + 1);
        return days;
    }

private:
    struct Span {
        qint64 first, last;
    };
    std::vector<std::vector<Span>> spans_;
};

// How a party came into TBuy, which decides the columns it has.
enum class Kind {
    Direct,     // entered in the client editor: a formal client, no follow-up columns
    Converted,  // a prospect whose follow-up closed the deal, then completed in the client editor
    Prospect,   // still a prospect (being followed or given up)
};

// The state a party carries from clients() into contracts() and holds().
struct Party {
    Kind kind;
    QDateTime created;  // the row was written (the ID order)
    QDate since;        // formal client from this day on
    // Whether the party has holds; holds() writes rows only for these parties.
    bool holds = false;
    QDate holdStart, holdEnd;
    // Raised by contracts() for each signed contract. holds() reads it to mark the party's holds
    // as dealt.
    int contracts = 0;
};

// Builds every table from one Rng. Changing the order of any draw, or adding one, changes every
// value drawn after it.
class Generator {
public:
    // The seed comes from the options, so equal options give equal data.
    Generator(QSqlDatabase& db, const Options& o) : db_(db), o_(o), rng_(o.seed) {}

    Result run()
    {
        Result r;
        // Short-circuits at the first failing step. The order matters: contracts() needs
        // positions_ and formalSince_, and holds() needs the contract counts.
        const bool ok = departmentsAndSalesmen() && classesAndPositions() && clients() && contracts() && holds()
                        && renovations() && providersAndLeases();
        r.ok = ok;
        r.error = error_;
        r.rows = rows_;
        r.contracts = contractCount_;
        r.lines = lineCount_;
        // Null when the run stopped before contracts(), in which case no occupancy is reported.
        if (occupancy_) {
            const qint64 first = windowStart().toJulianDay(), last = o_.anchor.toJulianDay();
            // Booked days divided by all position-days in the window. For example, 100 positions,
            // a 1826-day window and 100000 booked days give about 0.548.
            r.occupancy = double(occupancy_->bookedDays(first, last)) / (double(positions_.size()) * double(last - first + 1));
        }
        return r;
    }

private:
    // Five years ending on the anchor day, counting the anchor day itself.
    QDate windowStart() const { return o_.anchor.addYears(-5).addDays(1); }

    // Flushes what is left and counts the rows written even on failure. The first error is kept
    // for the Result.
    bool finish(Inserter& ins)
    {
        ins.flush();
        rows_ += ins.rows();
        if (!ins.ok()) error_ = ins.error();
        return ins.ok();
    }

    // Draws are made one statement at a time: the operands of + and of a call
    // are evaluated in an unspecified order, which would make the data depend
    // on the compiler.
    QString personName()
    {
        QString name = rng_.pick(kSurnames);
        name += rng_.pick(kGiven);
        if (rng_.chance(0.5)) name += rng_.pick(kGiven);
        return name;
    }
    // Both hours are inclusive. Without seconds, the time falls on the whole minute, with no draw
    // made for the seconds.
    QTime timeOfDay(int fromHour, int toHour, bool seconds)
    {
        const int h = rng_.between(fromHour, toHour);
        const int m = rng_.below(60);
        return QTime(h, m, seconds ? rng_.below(60) : 0);
    }
    QString streetAddress()
    {
        const QString road = rng_.pick(kRoads);
        return road + QString::number(rng_.between(1, 500)) + QStringLiteral("号");
    }
    // 139 followed by eight drawn digits.
    QString mobile() { return QStringLiteral("139%1").arg(rng_.between(10000000, 99999999)); }
    // A fixed area prefix with 8 and seven drawn digits.
    QString phone() { return QStringLiteral("0571-8%1").arg(rng_.between(1000000, 9999999)); }

    // Both ends are inclusive. When to is not after from, it returns from without drawing.
    QDate dayBetween(const QDate& from, const QDate& to)
    {
        return to <= from ? from : from.addDays(rng_.below(int(from.daysTo(to)) + 1));
    }

    // The day is drawn first, then whether a time is kept, then the time itself.
    QDateTime randomMoment(const QDate& from, const QDate& to)
    {
        const QDate d = dayBetween(from, to);
        // Date pickers keep the time they were opened at about a third of the time.
        const QTime t = rng_.chance(0.35) ? timeOfDay(8, 19, true) : QTime(0, 0);
        return QDateTime(d, t);
    }

    // A random enabled position free for [first, last] and not in `taken`; -1 when tries run out.
    // A real salesman would look further (and the caller does for a contract's first line).
    int freePosition(const Occupancy& occ, qint64 first, qint64 last, const std::vector<int>& taken, int tries)
    {
        for (int t = 0; t < tries; ++t) {
            const int p = rng_.below(int(positions_.size()));
            if (positions_[size_t(p)].enabled && occ.isFree(p, first, last)
                && std::find(taken.begin(), taken.end(), p) == taken.end())
                return p;
        }
        return -1;
    }
    // Starts at a random position and wraps around once, so it finds a free enabled position
    // whenever one exists. It costs one draw however long the scan runs.
    int freePositionScan(const Occupancy& occ, qint64 first, qint64 last)
    {
        const int n = int(positions_.size()), from = rng_.below(n);
        for (int k = 0; k < n; ++k) {
            const int p = (from + k) % n;
            if (positions_[size_t(p)].enabled && occ.isFree(p, first, last)) return p;
        }
        return -1;
    }

    // Receipts of contracts and payments of leases: numbered per day in date order.
    bool writeMovements(const QString& table, const QString& letter, std::vector<Movement>& movements,
                        const QStringList& extraColumns = {}, const QVariantList& extraValues = {})
    {
        // A stable sort, so movements at the same moment keep their generation order and their
        // numbers stay reproducible.
        std::stable_sort(movements.begin(), movements.end(),
                         [](const Movement& a, const Movement& b) { return a.when < b.when; });
        Inserter ins(db_, table, QStringList{"BillID", "MainBillID", "BillType", "OcrTime", "ClientID", "HKTotal", "Desp",
                                             "OcrYear", "OcrMonth", "OcrDay"} + extraColumns);
        // A new counter for each table, so receipts and payments are numbered independently.
        DailyCounter numbers(letter);
        for (const Movement& m : movements) {
            const auto cols = contracts::receiptDateColumns(m.when);
            ins.row(QVariantList{numbers.next(m.when.date()), m.document, 1, dt(m.when), m.party, m.amount, " ",
                                 cols.OcrYear, cols.OcrMonth, cols.OcrDay} + extraValues);
        }
        return finish(ins);
    }

    // Five departments with IDs 1 to 5, and salesmen with IDs 1 to n and codes E001, E002 and so
    // on. About 90% of salesmen are marked working.
    bool departmentsAndSalesmen()
    {
        Inserter dep(db_, "TDepart", {"ID", "DepartName"});
        const QStringList names{"销售一部", "销售二部", "大客户部", "媒介部", "渠道部"};
        for (int i = 0; i < names.size(); ++i) dep.row({i + 1, names[i]});
        Inserter emp(db_, "TEmployee", {"ID", "Name", "Code", "Sex", "Tel", "IsSystemUser", "WorkStu", "Desp", "DepartID"});
        for (int i = 1; i <= o_.size.salesmen; ++i)
            emp.row({i, personName(), QStringLiteral("E%1").arg(i, 3, 10, QLatin1Char('0')), rng_.below(2),
                     QStringLiteral("1385710%1").arg(i, 4, 10, QLatin1Char('0')), 0, rng_.chance(0.9) ? 1 : 0, " ",
                     rng_.between(1, int(names.size()))});
        return finish(dep) && finish(emp);
    }

    // A three-level class tree built from four-digit groups: root 0001, child 00010002, leaf
    // 000100020003. Each position goes under a random leaf.
    bool classesAndPositions()
    {
        Inserter cls(db_, "TGGPClass", {"TypeCode", "TypeName", "ParTypeCode", "nLeveal"});
        struct Leaf {
            QString code;
            int media;
        };
        std::vector<Leaf> leaves;
        // Small trees give 6 × 3 × 2 = 36 leaves, large trees 6 × 5 × 4 = 120. Factor 0.1 of the
        // large size gives 2000 positions and so the large tree.
        const bool small = o_.size.positions < 2000;
        const int children = small ? 3 : 5, grandchildren = small ? 2 : 4;
        auto group = [](int i) { return QString::number(i).rightJustified(4, QLatin1Char('0')); };
        for (int m = 0; m < int(kMedia.size()); ++m) {
            const QString root = group(m + 1);
            cls.row({root, kMedia[size_t(m)].name, "", 0});
            for (int c = 1; c <= children; ++c) {
                const QString child = root + group(c);
                // A child is named after a district and its medium, taking districts in turn.
                cls.row({child, kDistricts[size_t(c - 1) % kDistricts.size()] + kMedia[size_t(m)].name, root, 1});
                for (int g = 1; g <= grandchildren; ++g) {
                    const QString leaf = child + group(g);
                    cls.row({leaf, kStyles[size_t(g - 1) % kStyles.size()], child, 2});
                    leaves.push_back({leaf, m});
                }
            }
        }
        // Classes are written before positions.
        if (!finish(cls)) return false;

        Inserter pos(db_, "TGGP",
                     {"ID", "ClassCode", "GGPCode", "MideaType", "MideaStyle", "AreaClass", "AreaClassPY", "Address",
                      "AddressPY", "Size", "GWidth", "GHeight", "AreaCount", "Price", "Unit", "CBPrice", "UseStu",
                      "SalerID", "Desp", "DPosition", "DRoute", "ZMStyle", "SQ", "RLL", "CLL", "ZSTime", "ViewStep",
                      "Province", "City", "Area", "YXStart", "YXEnd", "HasBZ", "WD", "JD", "PosBandID", "SelectStu",
                      "ActStu", "XZDesp", "Livelyland"});
        // Codes are numbered per prefix, as in DP0001, DP0002 and LED0001.
        std::map<QString, int> perPrefix;
        const QString unset = QString::fromLatin1(sql::kUnsetDate);
        for (int id = 1; id <= o_.size.positions; ++id) {
            // The leaf decides the medium, and with it the code prefix and the type.
            const Leaf& leaf = leaves[size_t(rng_.below(int(leaves.size())))];
            const Medium& media = kMedia[size_t(leaf.media)];
            const QString& district = rng_.pick(kDistricts);
            const QString& road = rng_.pick(kRoads);
            const QString& side = rng_.pick(kSides);
            const int number = rng_.between(1, 999);
            const double w = rng_.between(2, 18), h = rng_.between(1, 8);
            // 85% price by the month; the rest split about evenly between by the day and by the
            // year.
            const int unit = rng_.chance(0.85) ? 1 : (rng_.chance(0.5) ? 0 : 2);
            const double monthly = 1000.0 * rng_.between(3, 60);
            // A monthly rate of 12000 gives 400 by the day (12000 / 30, rounded) and 144000 by the
            // year.
            const double price = unit == 0 ? std::round(monthly / 30) : unit == 2 ? monthly * 12 : monthly;
            const bool enabled = rng_.chance(0.97);
            // The cost is 30% to 60% of the price, rounded to a whole amount. Contracts and leases
            // reuse this Position rather than reading the table.
            Position p{id, leaf.code, media.codePrefix + QString::number(++perPrefix[media.codePrefix]).rightJustified(4, '0'),
                       media.name, rng_.pick(kStyles), district,
                       road + QString::number(number) + QStringLiteral("号") + side, unit, price,
                       std::round(price * (0.3 + 0.3 * rng_.unit())), enabled};
            // About 90% of positions get map coordinates in a small fixed area; the rest get 0.
            const bool mapped = rng_.chance(0.9);
            // About 2% of positions past ID 10 point to an earlier position 1 to 10 IDs back; the
            // rest get 0.
            const int band = id > 10 && rng_.chance(0.02) ? id - rng_.between(1, 10) : 0;
            const positions::FirstLetters letters = positions::firstLetters(p.district, p.address);
            // Values follow the column list above one for one; both lists must change together.
            pos.row({id, p.classCode, p.code, p.type, p.style, p.district, letters.AreaClassPY, p.address,
                     letters.AddressPY, QStringLiteral("%1m×%2m").arg(w).arg(h), w, h, w * h, p.price, p.unit, p.cost,
                     enabled ? 1 : 0, rng_.between(1, o_.size.salesmen), " ", side, road,
                     rng_.chance(0.6) ? "LED照明" : "无", district + "商圈", "较大", "大", "全天", "200米",
                     "浙江省", "杭州市", district, unset, unset, mapped ? 1 : 0,
                     mapped ? 30.15 + 0.25 * rng_.unit() : 0.0, mapped ? 120.0 + 0.35 * rng_.unit() : 0.0, band, 0, 0,
                     "", ""});
            // Kept in ID order, so position p here has ID p + 1.
            positions_.push_back(std::move(p));
        }
        return finish(pos);
    }

    // A client name not used yet: the prospect editor offers to load a party of the same name.
    // A name already given goes to the next free one, so this ends while any is left.
    QString uniqueFirmName()
    {
        const int city = rng_.chance(0.7) ? 0 : rng_.below(int(kCities.size()));
        const int word = rng_.below(int(kFirmWords.size()));
        const int word2 = rng_.below(int(kFirmWords2.size()));
        const int trade = rng_.below(int(kTrades.size()));
        const bool group = rng_.chance(0.3);
        // A taken index moves on to the next one, wrapping to 0 at firmNameCount. For example, if
        // 8869 is taken, 8870 is tried.
        int index = firmNameIndex(city, word, word2, trade, group);
        while (nameTaken_[size_t(index)]) index = (index + 1) % firmNameCount();
        // Marked taken, so no later party gets the same name.
        nameTaken_[size_t(index)] = true;
        return firmName(index);
    }

    // Thirds: formal clients entered directly, prospects that became clients, prospects.
    // About a fifth of them were entered in the first month (the existing clientele).
    bool clients()
    {
        const QDate first = windowStart();
        const int n = o_.size.clients;
        parties_.resize(size_t(n));
        for (int i = 0; i < n; ++i) {
            Party& p = parties_[size_t(i)];
            // Kinds cycle by index: 80 parties give 27 direct, 27 converted and 26 prospects.
            p.kind = i % 3 == 0 ? Kind::Direct : i % 3 == 1 ? Kind::Converted : Kind::Prospect;
            // The first party is created on the window's first day, so the earliest party is
            // always a direct client and signing in the first days finds a client.
            const QDate d = i == 0 ? first : rng_.chance(0.2) ? dayBetween(first, first.addDays(29)) : dayBetween(first, o_.anchor);
            p.created = QDateTime(d, timeOfDay(8, 18, true));
        }
        // Keys rise with the moment a row was written.
        std::stable_sort(parties_.begin(), parties_.end(),
                         [](const Party& a, const Party& b) { return a.created < b.created; });

        // TBuy IDs follow the sorted order, so IDs rise with creation moments.
        Inserter buy(db_, "TBuy", {"ID", "Name", "Code", "ClientType", "UserType", "ClientUseFor", "AreaClass", "City",
                                   "Address", "LinkName", "Tel", "Mobile", "Desp", "SFCode", "TrackDate", "TrackStu",
                                   "YXClass", "Sex", "LinkTel", "RecordDate", "PreHoldStart", "PreHoldEnd", "SalerID"});
        Inserter linker(db_, "TBuyLinker", {"MainID", "Name", "Duty", "Email", "WorkTel", "Mobile", "Fax", "SFCode"});
        Inserter track(db_, "TPreClientDetail",
                       {"MainID", "TrackerName", "TrackDesp", "TrackDate", "TrackResult", "TrackResultDesp"});
        const QStringList duties{"总经理", "市场部经理", "品牌主管", "企划专员", "行政主管", "财务"};
        const std::vector<QString> talks{"电话沟通，介绍广告位资源", "上门拜访，送报价单", "陪同客户实地看点位", "客户比较价格，待回复",
                                "客户内部审批中"};
        const QStringList resultTexts{"继续跟踪", "已到店", "放弃跟踪"};
        const std::vector<QString> giveUpReasons{"客户预算不足，暂停投放", "客户选择了其他媒体", "联系人离职，无后续"};
        // A null for the columns that a direct client leaves unset.
        const QVariant null;
        for (int i = 0; i < n; ++i) {
            // parties_[i] is TBuy.ID i + 1, which holds() relies on.
            const int id = i + 1;
            Party& p = parties_[size_t(i)];
            const QDate made = p.created.date();
            const QString name = uniqueFirmName();
            const QString contact = personName();
            const QString address = streetAddress();
            // About 10% of parties get -1 as their salesman.
            const QVariant salesman = rng_.chance(0.9) ? QVariant(rng_.between(1, o_.size.salesmen)) : QVariant(-1);

            // Follow-ups of a prospect: the last one's next step is the party's TrackStu.
            int trackStu = 1;
            // The days of this party's follow-ups, sorted before writing.
            std::vector<QDate> talksOn;
            // A converted party becomes formal 3 to 90 days after creation, but never after the
            // anchor. Its last follow-up is moved onto that day, and that is where its result 1 is
            // recorded.
            if (p.kind == Kind::Converted) {
                p.since = std::min(made.addDays(rng_.between(3, 90)), o_.anchor);
                for (int k = rng_.between(1, 3); k > 0; --k) talksOn.push_back(dayBetween(made, p.since));
                std::sort(talksOn.begin(), talksOn.end());
                talksOn.back() = p.since;
            } else if (p.kind == Kind::Prospect) {
                // Created within the year before the anchor.
                const bool recent = made >= o_.anchor.addYears(-1);
                // 0 means still followed and 2 means given up. Recent prospects are still followed
                // 70% of the time, older ones 25%.
                trackStu = rng_.chance(recent ? 0.7 : 0.25) ? 0 : 2;
                if (trackStu == 0) {
                    // A followed prospect's last talk falls within the 60 days before the anchor.
                    const QDate last = dayBetween(std::max(made, o_.anchor.addDays(-60)), o_.anchor);
                    // Only a party created within those 60 days may have no follow-up at all.
                    const int count = made >= o_.anchor.addDays(-60) ? rng_.between(0, 3) : rng_.between(1, 3);
                    // The count - 1 earlier talks fall before the last one; the last one is
                    // appended after them.
                    for (int k = count - 1; k > 0; --k) talksOn.push_back(dayBetween(made, last));
                    if (count > 0) talksOn.push_back(last);
                } else {
                    // A given-up prospect's talks fall within 180 days of its creation.
                    const QDate until = std::min(made.addDays(180), o_.anchor);
                    for (int k = rng_.between(1, 3); k > 0; --k) talksOn.push_back(dayBetween(made, until));
                }
                std::sort(talksOn.begin(), talksOn.end());
            }
            for (size_t k = 0; k < talksOn.size(); ++k) {
                // Every talk but the last has result 0. The last carries trackStu: 1 for a
                // converted party, otherwise 0 or 2.
                const int result = k + 1 == talksOn.size() ? trackStu : 0;
                track.row({id, "", result == 2 ? rng_.pick(giveUpReasons) : result == 1 ? QStringLiteral("签约意向达成")
                                                                                      : rng_.pick(talks),
                           dt(QDateTime(talksOn[k], timeOfDay(9, 17, false))), result,
                           resultTexts[result]});
            }

            // A direct client is formal from its creation day, with no follow-up or hold columns.
            if (p.kind == Kind::Direct) {
                p.since = made;
                buy.row({id, name, PinyinCode(name), 1, 0, rng_.below(3) == 0 ? 1 : 0, rng_.chance(0.9) ? 0 : 1, "杭州市",
                         address, contact, phone(), rng_.chance(0.9) ? QVariant(mobile()) : QVariant(QString()), " ", " ",
                         dt(p.created), null, null, null, null, null, null, null, null});
            } else {
                // The hold pickers start at the registration moment; a party that holds
                // positions sets the period of its holds there.
                p.holds = rng_.chance(p.kind == Kind::Converted ? 0.3 : trackStu == 0 ? 0.5 : 0.2);
                // Without holds, both hold moments are the creation moment.
                QDateTime holdStart = p.created, holdEnd = p.created;
                if (p.holds) {
                    // A converted party holds before it becomes formal. A followed prospect holds
                    // around the last 60 days up to 10 days past the anchor. A given-up prospect
                    // holds within 10 days of creation.
                    p.holdStart = p.kind == Kind::Converted ? dayBetween(made, p.since)
                                  : trackStu == 0 ? dayBetween(std::max(made, o_.anchor.addDays(-60)), o_.anchor.addDays(10))
                                                  : dayBetween(made, made.addDays(10));
                    // Holds last 15 to 90 days and keep the creation time of day.
                    p.holdEnd = p.holdStart.addDays(rng_.between(15, 90));
                    holdStart = QDateTime(p.holdStart, p.created.time());
                    holdEnd = QDateTime(p.holdEnd, p.created.time());
                }
                // A party without follow-ups counts from its creation day.
                const QDate lastTalk = talksOn.empty() ? made : talksOn.back();
                // The next follow-up date falls 1 to 30 days after the last talk, at midnight.
                const QDateTime next(lastTalk.addDays(rng_.between(1, 30)), QTime(0, 0));
                const bool formal = p.kind == Kind::Converted;
                // A prospect has nulls in the formal-client columns; a converted party fills them.
                buy.row({id, name, PinyinCode(name), formal ? 1 : 0, 0,
                         formal ? QVariant(rng_.below(3) == 0 ? 1 : 0) : null, formal ? QVariant(0) : null,
                         formal ? QVariant("杭州市") : null, address, contact, phone(), mobile(), " ",
                         formal ? QVariant(" ") : null, dt(next), trackStu, rng_.below(4), 2, mobile(), dt(p.created),
                         dt(holdStart), dt(holdEnd), salesman});
            }
            // The client editor saves no client without a contact; the first is the main one.
            if (p.kind != Kind::Prospect) {
                // One to three contacts. The first contact's duty is one of the first three, and
                // the others take one of the last three.
                const int contacts = rng_.between(1, 3);
                for (int k = 0; k < contacts; ++k)
                    linker.row({id, k == 0 ? contact : personName(), duties[k == 0 ? rng_.below(3) : rng_.between(3, 5)],
                                QStringLiteral("kh%1.%2@163.com").arg(id).arg(k + 1), phone(), mobile(), "", " "});
                // Only formal parties can sign contracts; clientFor draws from this list.
                formalSince_.push_back({p.since, id});
            }
        }
        // Sorted by day, then by ID.
        std::stable_sort(formalSince_.begin(), formalSince_.end());
        // Follow-up rows for prospects are written too, through track.
        return finish(buy) && finish(linker) && finish(track);
    }

    // Lines per contract between 1 and 7, adding up to exactly the wanted total.
    std::vector<int> lineCounts()
    {
        const int n = o_.size.contracts;
        std::vector<int> counts(static_cast<size_t>(n));
        // The sum of the first draws, each between 1 and 7.
        long total = 0;
        for (int& c : counts) total += (c = rng_.between(1, 7));
        while (total != o_.size.lines) {
            int& c = counts[size_t(rng_.below(n))];
            if (total < o_.size.lines && c < 7) ++c, ++total;
            else if (total > o_.size.lines && c > 1) --c, --total;
        }
        return counts;
    }

    // A formal client that existed on the signing day.
    int clientFor(const QDate& signedOn)
    {
        const auto end = std::upper_bound(formalSince_.begin(), formalSince_.end(), std::make_pair(signedOn, INT_MAX));
        const int eligible = std::max(1, int(end - formalSince_.begin()));
        return formalSince_[size_t(rng_.below(eligible))].second;
    }

    // Contracts are signed in date order, placing lines on free positions, then writing the
    // instalments, the receipts and a few change records.
    bool contracts()
    {
        const QDate first = windowStart();
        std::vector<Contract> all(size_t(o_.size.contracts));
        // Periods in months. With 4 lines a contract and 10 lines a position over the
        // five years, these average 3.6 months a line: about 57% of all position-days
        // are booked, within the 40-70% of a real company; a mix averaging 4.4
        // months would book 73%.
        const int durations[] = {1, 1, 1, 2, 3, 3, 6, 12};
        // Publication starts 0 to 30 days after signing and ends the day before the same date
        // `months` later, at the start's time of day.
        for (Contract& c : all) {
            c.recDate = randomMoment(first, o_.anchor);
            c.months = durations[rng_.below(8)];
            const QDate start = c.recDate.date().addDays(rng_.between(0, 30));
            c.pubStart = QDateTime(start, rng_.chance(0.3) ? c.recDate.time() : QTime(0, 0));
            c.pubEnd = QDateTime(start.addMonths(c.months).addDays(-1), c.pubStart.time());
        }
        // Signed in order: IDs and numbers rise with the signing date, and each
        // contract is checked against the bookings made before it.
        std::stable_sort(all.begin(), all.end(), [](const Contract& a, const Contract& b) { return a.recDate < b.recDate; });
        // Drawn after all the dates, so the counts come from a fixed point in the sequence.
        const std::vector<int> counts = lineCounts();
        // Shared with run, which reports the booked share from it.
        occupancy_ = std::make_unique<Occupancy>(positions_.size());

        Inserter head(db_, "TContract",
                      {"ID", "BillID", "RecDate", "ClientID", "SalerID", "PubStart", "PubEnd", "PubContent", "PreTotal",
                       "OtherCust", "ZK", "Total", "Desp", "TrueContractNo", "FinStu", "NeedFP", "StoreAdd", "OcrYear",
                       "OcrQuarter", "OcrMonth", "SHHintBZ", "CBGGZJ", "CBHMZZ", "CBYWF", "CBYJJT", "CBJTF", "CBSK",
                       "CBOther", "CBTotal", "CBDesp", "CheckStu"});
        Inserter line(db_, "TContractDetail",
                      {"ID", "MainID", "GGPID", "GGPCode", "GGPName", "GGPType", "GGPStyle", "AreaClass", "Unit",
                       "SouPrice", "PriceZK", "Price", "Qty", "PubCust", "MakeCust", "Total", "IsZS", "PubStart", "PubEnd"});
        Inserter plan(db_, "TContractDetailSK", {"MainID", "BillID", "SKDate", "SKTotal", "SKDesp", "DealStu"});
        Inserter change(db_, "TChgRec", {"MainBillID", "OcrTime", "ChgContent", "ChgDate", "DealStu"});
        std::vector<Movement> receipts;
        // Contract numbers follow the signing date, since contracts are in date order.
        DailyCounter numbers(QStringLiteral("C"));
        // owed carries lines that could not be placed over to later contracts.
        int lineId = 0, id = 0, owed = 0;
        const QStringList planNames{"定金", "首期款", "中期款", "尾款"};
        for (int i = 0; i < int(all.size()); ++i) {
            const Contract& c = all[size_t(i)];
            // Julian day numbers, the unit that Occupancy works in.
            const qint64 firstDay = c.pubStart.date().toJulianDay(), lastDay = c.pubEnd.date().toJulianDay();
            // A line that fits nowhere is made up by the next contracts.
            const int wanted = std::min(7, counts[size_t(i)] + owed);
            std::vector<int> picked;
            for (int k = 0; k < wanted; ++k) {
                // A line that misses in 60 tries is dropped and counted in owed below.
                const int p = freePosition(*occupancy_, firstDay, lastDay, picked, 60);
                if (p >= 0) picked.push_back(p);
            }
            // The scan guarantees at least one line whenever any enabled position is free for the
            // whole period.
            if (picked.empty()) {
                const int p = freePositionScan(*occupancy_, firstDay, lastDay);
                if (p < 0) {
                    // The contract is skipped, and all its lines are carried over.
                    owed += counts[size_t(i)];
                    continue;  // nothing free at all for this period: the contract is not signed
                }
                picked.push_back(p);
            }
            // For example, 3 counted + 2 owed − 4 picked leaves 1 owed.
            owed = counts[size_t(i)] + owed - int(picked.size());
            for (int p : picked) occupancy_->book(p, firstDay, lastDay);

            // Raised only for signed contracts, so IDs run 1 to n without gaps.
            ++id;
            const QString billId = numbers.next(c.recDate.date());
            // Drawn from clients already formal on the signing day.
            const int client = clientFor(c.recDate.date());
            // TBuy.ID client is parties_[client - 1].
            ++parties_[size_t(client - 1)].contracts;
            // Quantities as the line dialog proposes them from the contract's days.
            const int days = int(c.pubStart.date().daysTo(c.pubEnd.date())) + 1;
            QList<double> totals;
            for (int p : picked) {
                const Position& pos = positions_[size_t(p)];
                // By the day, qty is the days. By the month, it is days / 30 in cents; by the
                // year, days / 365. For example, 92 days by the month give 3.07.
                const double qty = pos.unit == 0 ? days : money::roundCents(days / (pos.unit == 1 ? 30.0 : 365.0));
                // 70% to 100% of the list price, rounded to a whole amount.
                const double price = std::round(pos.price * (0.7 + 0.3 * rng_.unit()));
                double makeCust = 0.0;
                // 30% of lines have a making cost in multiples of 50; one in ten of those adds
                // 0.5.
                if (rng_.chance(0.3)) {
                    makeCust = rng_.between(5, 100) * 50;
                    if (rng_.chance(0.1)) makeCust += 0.5;
                }
                const double pubCust = rng_.chance(0.1) ? 100.0 * rng_.between(1, 20) : 0.0;
                const double total = contracts::lineTotal(price, qty, pubCust, makeCust);
                totals << total;
                line.row({++lineId, id, pos.id, pos.code, pos.address, pos.type, pos.style, pos.district, pos.unit,
                          pos.price, contracts::linePriceZK(price, pos.price), price, qty, pubCust, makeCust, total,
                          rng_.chance(0.03) ? 1 : 0, dt(c.pubStart), dt(c.pubEnd)});
            }
            const double preTotal = money::sum(totals);
            const double other = rng_.chance(0.1) ? 100.0 * rng_.between(1, 30) : 0.0;
            // The discount takes off the part of the sum below a thousand. For example, 23456.78
            // gives 456.78 off.
            const double discount = rng_.chance(0.3) ? money::roundCents(std::fmod(preTotal, 1000.0)) : 0.0;
            const double total = money::roundCents(money::chargedTotal(preTotal, other, discount));

            // Payment plan: one to three instalments, the last one takes the rest.
            // A client that misses one instalment pays none of the later ones.
            const int parts = rng_.between(1, 3);
            double planned = 0.0;
            bool allReceived = true;
            for (int k = 0; k < parts; ++k) {
                // The last instalment takes the rest. A total of 10000.50 in three parts gives
                // 3334, 3334 and 3332.50.
                const double amount = k + 1 == parts ? money::roundCents(total - planned)
                                                     : money::roundCents(std::round(total / parts));
                planned += amount;
                // Integer days: 3 months in 3 parts fall due 0, 30 and 60 days after signing.
                const QDateTime due = QDateTime(c.recDate.date().addDays(k * 30 * c.months / parts), QTime(0, 0));
                // Paid 0 to 4 days after the due date.
                const QDate paidOn = due.date().addDays(rng_.below(5));
                const QDateTime when(paidOn, timeOfDay(9, 17, false));
                // Received only if all earlier instalments were, if the payment falls on or before
                // the anchor, and then 95% of the time.
                const bool received = allReceived && when.date() <= o_.anchor && rng_.chance(0.95);
                allReceived = received;
                // A single instalment gets the last name. Otherwise the k-th instalment gets the
                // k-th name, with the index capped at the last.
                plan.row({id, billId, dt(due), amount, parts == 1 ? planNames[3] : planNames[qMin(k, 3)],
                          received ? 1 : 0});
                if (received) receipts.push_back({when, billId, client, amount});
            }
            // Only contracts whose publication has started get costs and the started flag.
            const bool started = c.pubStart.date() <= o_.anchor;
            // Rent is 20% and making 5% of the total; together they give CBTotal.
            const double rent = started ? std::round(total * 0.2) : 0.0, making = started ? std::round(total * 0.05) : 0.0;
            const auto cols = contracts::contractDateColumns(c.recDate);
            // FinStu is 1 only when every instalment was received.
            head.row({id, billId, dt(c.recDate), client, rng_.between(1, o_.size.salesmen), dt(c.pubStart), dt(c.pubEnd),
                      QStringLiteral("品牌形象广告（%1个月）").arg(c.months), preTotal, other, discount, total, " ",
                      QStringLiteral("杭工商广字%1号").arg(id), allReceived ? 1 : 0, rng_.below(2), "财务室",
                      cols.OcrYear, cols.OcrQuarter, cols.OcrMonth, started ? 1 : 0, rent, making, 0.0, 0.0, 0.0, 0.0,
                      0.0, rent + making, " ", 0});
            // About 5% of contracts get one change record, dated halfway through the period. It is
            // marked dealt if that day is not after the anchor.
            if (rng_.chance(0.05)) {
                const QDate chg = c.pubStart.date().addDays(c.months * 15);
                change.row({billId, dt(c.recDate), "更换为新一季画面", day(chg), chg <= o_.anchor ? 1 : 0});
            }
        }
        contractCount_ = id;
        lineCount_ = lineId;
        // Receipts are written after all contracts, numbered in date order across them.
        return finish(head) && finish(line) && finish(plan) && finish(change)
               && writeMovements("TContractHK", "I", receipts, {"ProjectStu"}, {"正常发布"});
    }

    // Holds carry their party's hold period. Saving a contract marks all holds
    // of its client dealt, so a client with contracts has no open hold.
    bool holds()
    {
        Inserter hold(db_, "TPreHoldDetail", {"MainID", "GGPID", "GGPCode", "GGPName", "GGPType", "GGPStyle", "AreaClass",
                                              "Unit", "Price", "Qty", "Total", "PreHoldStart", "PreHoldEnd", "DealStu"});
        for (int i = 0; i < int(parties_.size()); ++i) {
            const Party& party = parties_[size_t(i)];
            if (!party.holds) continue;
            std::vector<int> picked;
            // Attempts that land on a disabled or already-picked position are skipped, so a party
            // may get fewer holds than attempts.
            for (int k = rng_.between(1, 5); k > 0; --k) {
                const int p = rng_.below(int(positions_.size()));
                if (!positions_[size_t(p)].enabled || std::find(picked.begin(), picked.end(), p) != picked.end()) continue;
                picked.push_back(p);
                const Position& pos = positions_[size_t(p)];
                // MainID i + 1 is the party's TBuy.ID.
                hold.row({i + 1, pos.id, pos.code, pos.address, pos.type, pos.style, pos.district, pos.unit, pos.price, 1,
                          pos.price, day(party.holdStart), day(party.holdEnd), party.contracts > 0 ? 1 : 0});
            }
        }
        return finish(hold);
    }

    // One repair note for every ten positions, on random positions at random moments in the
    // window.
    bool renovations()
    {
        Inserter xz(db_, "TXZDetail", {"GGPID", "OcrTime", "Recorder", "XZContent"});
        const QDate first = windowStart();
        for (int k = o_.size.positions / 10; k > 0; --k)
            xz.row({rng_.between(1, o_.size.positions), dt(randomMoment(first, o_.anchor)), -1, "更换灯管，清洗画面"});
        return finish(xz);
    }

    // Twelve provider classes (four roots with three children each), providers, and leases of free
    // positions with half-yearly payments.
    bool providersAndLeases()
    {
        Inserter cls(db_, "TProviderClass", {"TypeCode", "TypeName", "ParTypeCode", "nLeveal"});
        std::vector<QString> leaves;
        const QStringList roots{"物业", "市政", "交通", "个人业主"};
        for (int r = 0; r < roots.size(); ++r) {
            const QString root = QString::number(r + 1).rightJustified(4, '0');
            cls.row({root, roots[r], "", 0});
            for (int c = 1; c <= 3; ++c) {
                const QString code = root + QString::number(c).rightJustified(4, '0');
                cls.row({code, roots[r] + QString::number(c) + "类", root, 1});
                leaves.push_back(code);
            }
        }
        Inserter prov(db_, "TProvider", {"ID", "TypeCode", "ClientName", "ClientCode", "LinkName", "Tele", "Address",
                                         "Desp", "PayStyle", "RecTime"});
        for (int id = 1; id <= o_.size.providers; ++id) {
            const QString& type = rng_.pick(leaves);
            // The name's parts are drawn in separate statements, as personName's comment explains.
            QString name = QStringLiteral("杭州") + rng_.pick(kFirmWords);
            name += rng_.pick(kSites) + QStringLiteral("有限公司");
            prov.row({id, type, name, QStringLiteral("GYS%1").arg(id, 4, 10, QLatin1Char('0')), personName(), phone(),
                      streetAddress(), " ", "0",
                      dt(randomMoment(o_.anchor.addYears(-5), o_.anchor))});
        }
        // Classes and providers are written before the leases that refer to them.
        if (!finish(cls) || !finish(prov)) return false;

        // Sorted signing moments, so lease IDs and numbers rise with the date.
        std::vector<QDateTime> signed_(size_t(o_.size.leases));
        const QDate first = windowStart();
        for (QDateTime& t : signed_) t = randomMoment(first, o_.anchor);
        std::stable_sort(signed_.begin(), signed_.end());

        Inserter loan(db_, "TLoan", {"ID", "BillID", "RecDate", "ProvID", "JBRID", "LoanStart", "LoanEnd", "NeedTotal",
                                     "OtherCust", "ZKTotal", "Total", "Desp", "FinStu"});
        Inserter rows(db_, "TLoanDetailGGP", {"MainID", "GGPID", "GGPCode", "GGPName", "GGPType", "GGPStyle", "AreaClass",
                                              "Unit", "Price", "Qty", "Total"});
        Inserter zf(db_, "TLoanDetailZF", {"MainID", "BillID", "ZFDesp", "ZFDate", "ZFTotal", "DealStu"});
        std::vector<Movement> payments;
        DailyCounter numbers(QStringLiteral("L"));
        // A site is rented from one owner at a time.
        Occupancy leased(positions_.size());
        for (int i = 0; i < int(signed_.size()); ++i) {
            const int id = i + 1;
            const QDateTime& rec = signed_[size_t(i)];
            const QString billId = numbers.next(rec.date());
            const int provider = rng_.between(1, o_.size.providers);
            const int years = rng_.between(1, 3);
            // One to three years, starting 0 to 20 days after signing and ending the day before
            // the same date `years` later.
            const QDate start = rec.date().addDays(rng_.between(0, 20)), end = start.addYears(years).addDays(-1);
            const qint64 firstDay = start.toJulianDay(), lastDay = end.toJulianDay();
            QList<double> totals;
            std::vector<int> picked;
            // One to five attempts. Only the first line falls back to a full scan when random
            // tries fail, and a lease may end with no lines if nothing at all is free.
            for (int k = rng_.between(1, 5); k > 0; --k) {
                int p = freePosition(leased, firstDay, lastDay, picked, 20);
                if (p < 0 && picked.empty()) p = freePositionScan(leased, firstDay, lastDay);
                if (p < 0) continue;
                picked.push_back(p);
                leased.book(p, firstDay, lastDay);
                const Position& pos = positions_[size_t(p)];
                // Rented at the position's cost. The quantity is 12 × years by the month, 365 ×
                // years by the day, and `years` by the year.
                const double price = pos.cost, qty = pos.unit == 1 ? 12.0 * years : pos.unit == 0 ? 365.0 * years : years;
                totals << price * qty;
                rows.row({id, pos.id, pos.code, pos.address, pos.type, pos.style, pos.district, pos.unit, price, qty,
                          price * qty});
            }
            const double need = money::sum(totals);
            // As for contracts, the discount takes off the part of the sum below a thousand.
            const double discount = rng_.chance(0.3) ? money::roundCents(std::fmod(need, 1000.0)) : 0.0;
            const double total = money::roundCents(money::chargedTotal(need, 0.0, discount));
            // Paying marks the first unpaid instalment, so paid ones come first.
            const int parts = years * 2;
            double planned = 0.0;
            bool allPaid = true;
            // Two instalments a year. The last takes the rest, as for contract instalments.
            for (int k = 0; k < parts; ++k) {
                const double amount = k + 1 == parts ? money::roundCents(total - planned) : money::roundCents(std::round(total / parts));
                planned += amount;
                // Each instalment falls due six months after the one before.
                const QDate due = start.addMonths(6 * k);
                // Paid only if all earlier instalments were, if due on or before the anchor, and
                // then 93% of the time.
                const bool paid = allPaid && due <= o_.anchor && rng_.chance(0.93);
                allPaid = paid;
                zf.row({id, billId, k == 0 ? QStringLiteral("首期款") : QStringLiteral("第%1期").arg(k + 1),
                        dt(QDateTime(due, QTime(rng_.chance(0.3) ? 10 : 0, 0))), amount, paid ? 1 : 0});
                // The payment is made on the due day, at a whole hour from 9 to 17.
                if (paid) payments.push_back({QDateTime(due, QTime(rng_.between(9, 17), 0)), billId, provider, amount});
            }
            // FinStu is 1 only when every instalment was paid.
            loan.row({id, billId, dt(rec), provider, rng_.between(1, o_.size.salesmen), day(start), day(end), need, 0.0,
                      discount, total, " ", allPaid ? 1 : 0});
        }
        // Payments are written as TLoanFK rows with their own daily numbers.
        return finish(loan) && finish(rows) && finish(zf) && writeMovements("TLoanFK", "P", payments);
    }

    QSqlDatabase& db_;
    // A copy of the options, so the generator does not depend on the caller's object.
    Options o_;
    Rng rng_;
    QString error_;
    qint64 rows_ = 0;
    std::vector<Position> positions_;
    std::vector<Party> parties_;                       // index = TBuy.ID - 1
    std::vector<std::pair<QDate, int>> formalSince_;  // formal clients by the day they became one
    // One flag per firm name, indexed by firmNameIndex.
    std::vector<bool> nameTaken_ = std::vector<bool>(size_t(firmNameCount()));  // by firmNameIndex
    std::unique_ptr<Occupancy> occupancy_;
    int contractCount_ = 0, lineCount_ = 0;
};

}  // namespace

namespace {

// Every third position stands on a permit, running out from 200 days before
// the anchor to 530 after it; spread by key so that the random draws of the
// other tables stay as they were.
bool writePermits(QSqlDatabase& db, const QDate& anchor, QString& error)
{
    // The same day arithmetic is written for PostgreSQL and for the file engine, and both yield
    // yyyy-MM-dd text.
    const bool server = storage::Engine::of(db).kind() == storage::Engine::Kind::PostgreSQL;
    const QString permitEnd = server ? QStringLiteral("to_char(CAST(? AS date) + ((ID * 37) % 730 - 200), 'YYYY-MM-DD')")
                                     : QStringLiteral("date(?, ((ID * 37) % 730 - 200) || ' days')");
    QSqlQuery q(db);
    q.prepare(QStringLiteral("UPDATE TGGP SET PermitNo='XK' || ID, PermitOffice='市城市管理局',"
                             " PermitEnd=%1 || ' 00:00:00' WHERE ID % 3 = 0").arg(permitEnd));
    // The anchor is bound once as yyyy-MM-dd text.
    sql::bindAll(q, {anchor.toString(QStringLiteral("yyyy-MM-dd"))});
    if (q.exec()) return true;
    error = q.lastError().text();
    return false;
}

// The generator writes the keys itself; on the server the key sequences then
// have to continue after them, or the program's first new row would take a
// key that is already there.
bool continueKeySequences(QSqlDatabase& db, QString& error)
{
    if (storage::Engine::of(db).kind() != storage::Engine::Kind::PostgreSQL) return true;
    for (const schema::Table& table : schema::tables())
        for (const schema::Column& column : table.columns) {
            if (column.type != schema::Type::Key) continue;
            const QString statement = QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', '%2'), "
                                                     "COALESCE(MAX(%2), 0) + 1, false) FROM %1")
                                          .arg(table.name.toLower(), column.name.toLower());
            if (!storage::exec(db, statement, &error)) return false;
        }
    return true;
}

// Fills the freshly made database of the named connection in one transaction.
Result fill(const QString& connection, const Options& options)
{
    Result result;
    QSqlDatabase db = QSqlDatabase::database(connection);
    const bool server = storage::Engine::of(db).kind() == storage::Engine::Kind::PostgreSQL;
    // On a file, synchronous writes are turned off, since the file is new and is rebuilt if the
    // run fails.
    if (!server) QSqlQuery(db).exec(QStringLiteral("PRAGMA synchronous=OFF"));
    if (!db.transaction()) {
        result.error = db.lastError().text();
        return result;
    }
    // The Result comes from the generator, and the later steps only add to it.
    result = Generator(db, options).run();
    if (result.ok) result.ok = writePermits(db, options.anchor, result.error);
    if (result.ok) result.ok = continueKeySequences(db, result.error);
    if (result.ok && !db.commit()) {
        result.ok = false;
        result.error = db.lastError().text();
    }
    // Any failure, including a failed commit, undoes the whole fill.
    if (!result.ok) db.rollback();
    // Statistics are gathered after the commit, so later benchmark queries are planned on the
    // filled tables.
    if (result.ok) QSqlQuery(db).exec(QStringLiteral("ANALYZE"));
    return result;
}

// Refuses more clients than firmNameCount, so that uniqueFirmName's search for a free name can
// end.
bool tooManyClients(const Options& options, Result& result)
{
    if (options.size.clients <= firmNameCount()) return false;
    result.error = QStringLiteral("at most %1 clients have distinct names").arg(firmNameCount());
    return true;
}

}  // namespace

// Writes only a new file: an existing path is refused before any connection is opened.
Result generate(const QString& path, const Options& options)
{
    Result result;
    if (QFileInfo::exists(path)) {
        result.error = QStringLiteral("%1 exists; the generator only writes new files").arg(path);
        return result;
    }
    if (tooManyClients(options, result)) return result;
    // Both generate functions use this connection name, and each removes it before returning.
    const QString connection = QStringLiteral("datagen");
    {
        const database::Outcome opened = database::open(path, connection);
        if (opened.status == database::Status::Failed) {
            result.error = opened.error;
            return result;
        }
        result = fill(connection, options);
        // Closed inside the block, so the block's handles on the connection are gone before
        // removeDatabase.
        QSqlDatabase::database(connection).close();
    }
    QSqlDatabase::removeDatabase(connection);
    return result;
}

// Fills only a server database that open reports as freshly created. A database that already has
// tables is left untouched, with an error.
Result generate(const database::ServerSettings& server, const Options& options)
{
    Result result;
    if (tooManyClients(options, result)) return result;
    const QString connection = QStringLiteral("datagen");
    {
        const database::Outcome opened = database::openServer(server, connection);
        if (opened.status == database::Status::Created) result = fill(connection, options);
        else if (opened.status == database::Status::Failed) result.error = opened.error;
        else result.error = QStringLiteral("database %1 already holds tables; the generator only fills an empty one")
                                .arg(server.database);
        // database() with false returns the connection without opening it, just to close it.
        QSqlDatabase::database(connection, false).close();
    }
    QSqlDatabase::removeDatabase(connection);
    return result;
}

}  // namespace datagen
