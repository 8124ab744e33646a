#include "DataGenerator.h"

#include "common/Money.h"
#include "contracts/ContractRecords.h"
#include "core/Database.h"
#include "positions/PositionCodes.h"
#include "core/Sql.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <map>
#include <vector>

namespace datagen {

Size largeSize() { return {20000, 2000, 50, 50000, 200000, 300, 3000}; }
Size smallSize() { return {400, 80, 8, 1000, 4000, 20, 80}; }

namespace {

// splitmix64: the same numbers on every platform and library, unlike the
// standard distributions.
class Rng {
public:
    explicit Rng(quint64 seed) : state_(seed) {}
    quint64 next()
    {
        quint64 z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int below(int n) { return n <= 0 ? 0 : int(next() % quint64(n)); }
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    double unit() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
    bool chance(double p) { return unit() < p; }
    template <typename T>
    const T& pick(const std::vector<T>& items) { return items[size_t(below(int(items.size())))]; }

private:
    quint64 state_;
};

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
const std::vector<QString> kTrades{"食品", "房地产", "汽车", "电器", "服饰", "医药", "通信", "酒业", "教育", "家居"};
const std::vector<QString> kSites{"物业管理", "实业", "置业", "商贸", "市政设施", "交通投资"};

QString dt(const QDateTime& t) { return sql::dbDateTime(t); }
QString day(const QDate& d) { return sql::dbDay(d); }

// One prepared insert reused for every row of a table.
class Inserter {
public:
    Inserter(QSqlDatabase& db, const QString& table, const QStringList& columns) : q_(db)
    {
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
        ok_ = q_.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(','), marks.join(',')));
        if (!ok_) error_ = table + QStringLiteral(": ") + q_.lastError().text();
        table_ = table;
    }
    bool row(const QVariantList& values)
    {
        if (!ok_) return false;
        for (int i = 0; i < values.size(); ++i) q_.bindValue(i, values[i]);
        if (!q_.exec()) {
            ok_ = false;
            error_ = table_ + QStringLiteral(": ") + q_.lastError().text();
            return false;
        }
        ++rows_;
        return true;
    }
    bool ok() const { return ok_; }
    QString error() const { return error_; }
    qint64 rows() const { return rows_; }

private:
    QSqlQuery q_;
    QString table_;
    QString error_;
    bool ok_ = false;
    qint64 rows_ = 0;
};

// Numbers letter + yyyyMMdd + 4-digit counter, counted per day in call order.
class DailyCounter {
public:
    explicit DailyCounter(QString letter) : letter_(std::move(letter)) {}
    QString next(const QDate& d)
    {
        const QString date = d.toString(QStringLiteral("yyyyMMdd"));
        return letter_ + date + QString::number(++counts_[date]).rightJustified(4, QLatin1Char('0'));
    }

private:
    QString letter_;
    std::map<QString, int> counts_;
};

struct Position {
    int id;
    QString classCode, code, type, style, district, address;
    int unit;
    double price, cost;
};

// A receipt of a contract or a payment of a lease.
struct Movement {
    QDateTime when;
    QString document;  // the contract's or lease's number
    int party;         // client or provider
    double amount;
};

struct Contract {
    QDateTime recDate;
    QDateTime pubStart, pubEnd;
    int months;
};

class Generator {
public:
    Generator(QSqlDatabase& db, const Options& o) : db_(db), o_(o), rng_(o.seed) {}

    Result run()
    {
        Result r;
        const bool ok = departmentsAndSalesmen() && classesAndPositions() && clients() && contracts() && holds()
                        && renovations() && providersAndLeases();
        r.ok = ok;
        r.error = error_;
        r.rows = rows_;
        return r;
    }

private:
    bool finish(const Inserter& ins)
    {
        rows_ += ins.rows();
        if (!ins.ok()) error_ = ins.error();
        return ins.ok();
    }

    QString personName() { return rng_.pick(kSurnames) + rng_.pick(kGiven) + (rng_.chance(0.5) ? rng_.pick(kGiven) : QString()); }

    QDateTime randomMoment(const QDate& from, const QDate& to)
    {
        const QDate d = from.addDays(rng_.below(int(from.daysTo(to)) + 1));
        // Date pickers keep the time they were opened at about a third of the time.
        const QTime t = rng_.chance(0.35) ? QTime(rng_.between(8, 19), rng_.below(60), rng_.below(60)) : QTime(0, 0);
        return QDateTime(d, t);
    }

    // Receipts of contracts and payments of leases: numbered per day in date order.
    bool writeMovements(const QString& table, const QString& letter, std::vector<Movement>& movements,
                        const QStringList& extraColumns = {}, const QVariantList& extraValues = {})
    {
        std::stable_sort(movements.begin(), movements.end(),
                         [](const Movement& a, const Movement& b) { return a.when < b.when; });
        Inserter ins(db_, table, QStringList{"BillID", "MainBillID", "BillType", "OcrTime", "ClientID", "HKTotal", "Desp",
                                             "OcrYear", "OcrMonth", "OcrDay"} + extraColumns);
        DailyCounter numbers(letter);
        for (const Movement& m : movements) {
            const auto cols = contracts::receiptDateColumns(m.when);
            ins.row(QVariantList{numbers.next(m.when.date()), m.document, 1, dt(m.when), m.party, m.amount, " ",
                                 cols.OcrYear, cols.OcrMonth, cols.OcrDay} + extraValues);
        }
        return finish(ins);
    }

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

    bool classesAndPositions()
    {
        Inserter cls(db_, "TGGPClass", {"TypeCode", "TypeName", "ParTypeCode", "nLeveal"});
        struct Leaf {
            QString code;
            int media;
        };
        std::vector<Leaf> leaves;
        const bool small = o_.size.positions < 2000;
        const int children = small ? 3 : 5, grandchildren = small ? 2 : 4;
        auto group = [](int i) { return QString::number(i).rightJustified(4, QLatin1Char('0')); };
        for (int m = 0; m < int(kMedia.size()); ++m) {
            const QString root = group(m + 1);
            cls.row({root, kMedia[size_t(m)].name, "", 0});
            for (int c = 1; c <= children; ++c) {
                const QString child = root + group(c);
                cls.row({child, kDistricts[size_t(c - 1) % kDistricts.size()] + kMedia[size_t(m)].name, root, 1});
                for (int g = 1; g <= grandchildren; ++g) {
                    const QString leaf = child + group(g);
                    cls.row({leaf, kStyles[size_t(g - 1) % kStyles.size()], child, 2});
                    leaves.push_back({leaf, m});
                }
            }
        }
        if (!finish(cls)) return false;

        Inserter pos(db_, "TGGP",
                     {"ID", "ClassCode", "GGPCode", "MideaType", "MideaStyle", "AreaClass", "AreaClassPY", "Address",
                      "AddressPY", "Size", "GWidth", "GHeight", "AreaCount", "Price", "Unit", "CBPrice", "UseStu",
                      "SalerID", "Desp", "DPosition", "DRoute", "ZMStyle", "SQ", "RLL", "CLL", "ZSTime", "ViewStep",
                      "Province", "City", "Area", "YXStart", "YXEnd", "HasBZ", "WD", "JD", "PosBandID", "SelectStu",
                      "ActStu", "XZDesp", "Livelyland"});
        std::map<QString, int> perPrefix;
        const QString unset = QString::fromLatin1(sql::kUnsetDate);
        for (int id = 1; id <= o_.size.positions; ++id) {
            const Leaf& leaf = leaves[size_t(rng_.below(int(leaves.size())))];
            const Medium& media = kMedia[size_t(leaf.media)];
            const QString& district = rng_.pick(kDistricts);
            const QString& road = rng_.pick(kRoads);
            const QString& side = rng_.pick(kSides);
            const int number = rng_.between(1, 999);
            const double w = rng_.between(2, 18), h = rng_.between(1, 8);
            const int unit = rng_.chance(0.85) ? 1 : (rng_.chance(0.5) ? 0 : 2);
            const double monthly = 1000.0 * rng_.between(3, 60);
            const double price = unit == 0 ? std::round(monthly / 30) : unit == 2 ? monthly * 12 : monthly;
            Position p{id, leaf.code, media.codePrefix + QString::number(++perPrefix[media.codePrefix]).rightJustified(4, '0'),
                       media.name, rng_.pick(kStyles), district,
                       road + QString::number(number) + QStringLiteral("号") + side, unit, price,
                       std::round(price * (0.3 + 0.3 * rng_.unit()))};
            const bool mapped = rng_.chance(0.9);
            const int band = id > 10 && rng_.chance(0.02) ? id - rng_.between(1, 10) : 0;
            const positions::FirstLetters letters = positions::firstLetters(p.district, p.address);
            pos.row({id, p.classCode, p.code, p.type, p.style, p.district, letters.AreaClassPY, p.address,
                     letters.AddressPY, QStringLiteral("%1m×%2m").arg(w).arg(h), w, h, w * h, p.price, p.unit, p.cost,
                     rng_.chance(0.97) ? 1 : 0, rng_.between(1, o_.size.salesmen), " ", side, road,
                     rng_.chance(0.6) ? "LED照明" : "无", district + "商圈", "较大", "大", "全天", "200米",
                     "浙江省", "杭州市", district, unset, unset, mapped ? 1 : 0,
                     mapped ? 30.15 + 0.25 * rng_.unit() : 0.0, mapped ? 120.0 + 0.35 * rng_.unit() : 0.0, band, 0, 0,
                     "", ""});
            positions_.push_back(std::move(p));
        }
        return finish(pos);
    }

    bool clients()
    {
        Inserter buy(db_, "TBuy", {"ID", "Name", "Code", "ClientType", "UserType", "ClientUseFor", "AreaClass", "City",
                                   "Address", "LinkName", "Tel", "Mobile", "Desp", "TrackDate", "TrackStu", "YXClass",
                                   "RecordDate", "PreHoldStart", "PreHoldEnd", "SalerID"});
        const QDate first = o_.anchor.addYears(-5).addDays(1);
        for (int id = 1; id <= o_.size.clients; ++id) {
            const bool formal = id <= o_.size.clients * 2 / 3;
            const QString name = QStringLiteral("杭州") + rng_.pick(kFirmWords) + rng_.pick(kTrades)
                                 + (rng_.chance(0.3) ? QStringLiteral("集团") : QString()) + QStringLiteral("有限公司");
            const QDateTime recorded = randomMoment(first, o_.anchor);
            const QDate holdStart = o_.anchor.addDays(rng_.between(-60, 10));
            buy.row({id, name, QStringLiteral("KH%1").arg(id, 5, 10, QLatin1Char('0')), formal ? 1 : 0, 0, rng_.below(3),
                     rng_.below(10), "杭州市", rng_.pick(kRoads) + QString::number(rng_.between(1, 500)) + "号",
                     personName(), QStringLiteral("0571-8%1").arg(rng_.between(1000000, 9999999)),
                     QStringLiteral("139%1").arg(rng_.between(10000000, 99999999)), " ",
                     dt(randomMoment(o_.anchor.addDays(-30), o_.anchor.addDays(30))), formal ? 1 : rng_.below(3),
                     rng_.below(4), dt(recorded), day(holdStart), day(holdStart.addDays(rng_.between(15, 90))),
                     rng_.between(1, o_.size.salesmen)});
            (formal ? formalClients_ : prospects_).push_back(id);
        }
        return finish(buy);
    }

    // Lines per contract between 1 and 7, adding up to exactly the wanted total.
    std::vector<int> lineCounts()
    {
        const int n = o_.size.contracts;
        std::vector<int> counts(static_cast<size_t>(n));
        long total = 0;
        for (int& c : counts) total += (c = rng_.between(1, 7));
        while (total != o_.size.lines) {
            int& c = counts[size_t(rng_.below(n))];
            if (total < o_.size.lines && c < 7) ++c, ++total;
            else if (total > o_.size.lines && c > 1) --c, --total;
        }
        return counts;
    }

    bool contracts()
    {
        const QDate first = o_.anchor.addYears(-5).addDays(1);
        std::vector<Contract> all(size_t(o_.size.contracts));
        const int durations[] = {1, 1, 3, 3, 3, 6, 6, 12};
        for (Contract& c : all) {
            c.recDate = randomMoment(first, o_.anchor);
            c.months = durations[rng_.below(8)];
            const QDate start = c.recDate.date().addDays(rng_.between(0, 30));
            c.pubStart = QDateTime(start, rng_.chance(0.3) ? c.recDate.time() : QTime(0, 0));
            c.pubEnd = QDateTime(start.addMonths(c.months).addDays(-1), c.pubStart.time());
        }
        // Signed in order: IDs and numbers rise with the signing date.
        std::stable_sort(all.begin(), all.end(), [](const Contract& a, const Contract& b) { return a.recDate < b.recDate; });
        const std::vector<int> counts = lineCounts();

        Inserter head(db_, "TContract",
                      {"ID", "BillID", "RecDate", "ClientID", "SalerID", "PubStart", "PubEnd", "PubContent", "PreTotal",
                       "OtherCust", "ZK", "Total", "Desp", "TrueContractNo", "FinStu", "NeedFP", "StoreAdd", "OcrYear",
                       "OcrQuarter", "OcrMonth", "SHHintBZ", "CBGGZJ", "CBHMZZ", "CBYWF", "CBYJJT", "CBJTF", "CBSK",
                       "CBOther", "CBTotal", "CBDesp", "CheckStu"});
        Inserter line(db_, "TContractDetail",
                      {"ID", "MainID", "GGPID", "GGPCode", "GGPName", "GGPType", "GGPStyle", "AreaClass", "Unit",
                       "SouPrice", "PriceZK", "Price", "Qty", "PubCust", "MakeCust", "Total", "IsZS"});
        Inserter plan(db_, "TContractDetailSK", {"MainID", "BillID", "SKDate", "SKTotal", "SKDesp", "DealStu"});
        Inserter change(db_, "TChgRec", {"MainBillID", "OcrTime", "ChgContent", "ChgDate", "DealStu"});
        std::vector<Movement> receipts;
        DailyCounter numbers(QStringLiteral("C"));
        int lineId = 0;
        const QStringList planNames{"定金", "首期款", "中期款", "尾款"};
        for (int i = 0; i < int(all.size()); ++i) {
            const Contract& c = all[size_t(i)];
            const int id = i + 1;
            const QString billId = numbers.next(c.recDate.date());
            const int client = rng_.pick(formalClients_);
            // Distinct positions: one line per position in a contract.
            std::vector<int> picked;
            while (int(picked.size()) < counts[size_t(i)]) {
                const int p = rng_.below(int(positions_.size()));
                if (std::find(picked.begin(), picked.end(), p) == picked.end()) picked.push_back(p);
            }
            QList<double> totals;
            for (int p : picked) {
                const Position& pos = positions_[size_t(p)];
                const double qty = pos.unit == 1 ? c.months : pos.unit == 0 ? c.months * 30 : 1;
                const double price = std::round(pos.price * (0.7 + 0.3 * rng_.unit()));
                const double makeCust = rng_.chance(0.3) ? rng_.between(5, 100) * 50 + (rng_.chance(0.1) ? 0.5 : 0.0) : 0.0;
                const double pubCust = rng_.chance(0.1) ? 100.0 * rng_.between(1, 20) : 0.0;
                const double total = contracts::lineTotal(price, qty, pubCust, makeCust);
                totals << total;
                line.row({++lineId, id, pos.id, pos.code, pos.address, pos.type, pos.style, pos.district, pos.unit,
                          pos.price, contracts::linePriceZK(price, pos.price), price, qty, pubCust, makeCust, total,
                          rng_.chance(0.03) ? 1 : 0});
            }
            const double preTotal = money::sum(totals);
            const double other = rng_.chance(0.1) ? 100.0 * rng_.between(1, 30) : 0.0;
            const double discount = rng_.chance(0.3) ? std::fmod(preTotal, 1000.0) : 0.0;
            const double total = money::roundCents(money::chargedTotal(preTotal, other, discount));

            // Payment plan: one to three instalments, the last one takes the rest.
            const int parts = rng_.between(1, 3);
            double planned = 0.0;
            bool allReceived = true;
            for (int k = 0; k < parts; ++k) {
                const double amount = k + 1 == parts ? money::roundCents(total - planned)
                                                     : money::roundCents(std::round(total / parts));
                planned += amount;
                const QDateTime due = QDateTime(c.recDate.date().addDays(k * 30 * c.months / parts), QTime(0, 0));
                const QDateTime when(due.date().addDays(rng_.below(5)), QTime(rng_.between(9, 17), rng_.below(60)));
                const bool received = when.date() <= o_.anchor && rng_.chance(0.95);
                allReceived = allReceived && received;
                plan.row({id, billId, dt(due), amount, parts == 1 ? planNames[3] : planNames[qMin(k, 3)],
                          received ? 1 : 0});
                if (received) receipts.push_back({when, billId, client, amount});
            }
            const bool started = c.pubStart.date() <= o_.anchor;
            const double rent = started ? std::round(total * 0.2) : 0.0, making = started ? std::round(total * 0.05) : 0.0;
            const auto cols = contracts::contractDateColumns(c.recDate);
            head.row({id, billId, dt(c.recDate), client, rng_.between(1, o_.size.salesmen), dt(c.pubStart), dt(c.pubEnd),
                      QStringLiteral("品牌形象广告（%1个月）").arg(c.months), preTotal, other, discount, total, " ",
                      QStringLiteral("杭工商广字%1号").arg(id), allReceived ? 1 : 0, rng_.below(2), "财务室",
                      cols.OcrYear, cols.OcrQuarter, cols.OcrMonth, started ? 1 : 0, rent, making, 0.0, 0.0, 0.0, 0.0,
                      0.0, rent + making, " ", 0});
            if (rng_.chance(0.05)) {
                const QDate chg = c.pubStart.date().addDays(c.months * 15);
                change.row({billId, dt(c.recDate), "更换为新一季画面", day(chg), chg <= o_.anchor ? 1 : 0});
            }
        }
        return finish(head) && finish(line) && finish(plan) && finish(change)
               && writeMovements("TContractHK", "I", receipts, {"ProjectStu"}, {"正常发布"});
    }

    bool holds()
    {
        Inserter hold(db_, "TPreHoldDetail", {"MainID", "GGPID", "GGPCode", "GGPName", "GGPType", "GGPStyle", "AreaClass",
                                              "Unit", "Price", "Qty", "Total", "PreHoldStart", "PreHoldEnd", "DealStu"});
        auto add = [&](int client, int dealStu) {
            const QDate start = o_.anchor.addDays(rng_.between(-90, 20));
            const QDate end = start.addDays(rng_.between(7, 60));
            for (int k = rng_.between(1, 5); k > 0; --k) {
                const Position& p = positions_[size_t(rng_.below(int(positions_.size())))];
                hold.row({client, p.id, p.code, p.address, p.type, p.style, p.district, p.unit, p.price, 1, p.price,
                          day(start), day(end), dealStu});
            }
        };
        for (int client : prospects_)
            if (rng_.chance(0.5)) add(client, 0);
        for (int client : formalClients_)
            if (rng_.chance(0.1)) add(client, 1);
        return finish(hold);
    }

    bool renovations()
    {
        Inserter xz(db_, "TXZDetail", {"GGPID", "OcrTime", "Recorder", "XZContent"});
        const QDate first = o_.anchor.addYears(-5).addDays(1);
        for (int k = o_.size.positions / 10; k > 0; --k)
            xz.row({rng_.between(1, o_.size.positions), dt(randomMoment(first, o_.anchor)), -1, "更换灯管，清洗画面"});
        return finish(xz);
    }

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
        for (int id = 1; id <= o_.size.providers; ++id)
            prov.row({id, rng_.pick(leaves), QStringLiteral("杭州") + rng_.pick(kFirmWords) + rng_.pick(kSites) + "有限公司",
                      QStringLiteral("GYS%1").arg(id, 4, 10, QLatin1Char('0')), personName(),
                      QStringLiteral("0571-8%1").arg(rng_.between(1000000, 9999999)),
                      rng_.pick(kRoads) + QString::number(rng_.between(1, 500)) + "号", " ", "0",
                      dt(randomMoment(o_.anchor.addYears(-5), o_.anchor))});
        if (!finish(cls) || !finish(prov)) return false;

        std::vector<QDateTime> signed_(size_t(o_.size.leases));
        const QDate first = o_.anchor.addYears(-5).addDays(1);
        for (QDateTime& t : signed_) t = randomMoment(first, o_.anchor);
        std::stable_sort(signed_.begin(), signed_.end());

        Inserter loan(db_, "TLoan", {"ID", "BillID", "RecDate", "ProvID", "JBRID", "LoanStart", "LoanEnd", "NeedTotal",
                                     "OtherCust", "ZKTotal", "Total", "Desp", "FinStu"});
        Inserter rows(db_, "TLoanDetailGGP", {"MainID", "GGPID", "GGPCode", "GGPName", "GGPType", "GGPStyle", "AreaClass",
                                              "Unit", "Price", "Qty", "Total"});
        Inserter zf(db_, "TLoanDetailZF", {"MainID", "BillID", "ZFDesp", "ZFDate", "ZFTotal", "DealStu"});
        std::vector<Movement> payments;
        DailyCounter numbers(QStringLiteral("L"));
        for (int i = 0; i < int(signed_.size()); ++i) {
            const int id = i + 1;
            const QDateTime& rec = signed_[size_t(i)];
            const QString billId = numbers.next(rec.date());
            const int provider = rng_.between(1, o_.size.providers);
            const int years = rng_.between(1, 3);
            const QDate start = rec.date().addDays(rng_.between(0, 20));
            QList<double> totals;
            std::vector<int> picked;
            for (int k = rng_.between(1, 5); k > 0; --k) {
                const int p = rng_.below(int(positions_.size()));
                if (std::find(picked.begin(), picked.end(), p) != picked.end()) continue;
                picked.push_back(p);
                const Position& pos = positions_[size_t(p)];
                const double price = pos.cost, qty = pos.unit == 1 ? 12.0 * years : pos.unit == 0 ? 365.0 * years : years;
                totals << price * qty;
                rows.row({id, pos.id, pos.code, pos.address, pos.type, pos.style, pos.district, pos.unit, price, qty,
                          price * qty});
            }
            const double need = money::sum(totals);
            const double discount = rng_.chance(0.3) ? std::fmod(need, 1000.0) : 0.0;
            const double total = money::roundCents(money::chargedTotal(need, 0.0, discount));
            const int parts = years * 2;
            double planned = 0.0;
            bool allPaid = true;
            for (int k = 0; k < parts; ++k) {
                const double amount = k + 1 == parts ? money::roundCents(total - planned) : money::roundCents(std::round(total / parts));
                planned += amount;
                const QDate due = start.addMonths(6 * k);
                const bool paid = due <= o_.anchor && rng_.chance(0.93);
                allPaid = allPaid && paid;
                zf.row({id, billId, k == 0 ? QStringLiteral("首期款") : QStringLiteral("第%1期").arg(k + 1),
                        dt(QDateTime(due, QTime(rng_.chance(0.3) ? 10 : 0, 0))), amount, paid ? 1 : 0});
                if (paid) payments.push_back({QDateTime(due, QTime(rng_.between(9, 17), 0)), billId, provider, amount});
            }
            loan.row({id, billId, dt(rec), provider, rng_.between(1, o_.size.salesmen), day(start),
                      day(start.addYears(years).addDays(-1)), need, 0.0, discount, total, " ", allPaid ? 1 : 0});
        }
        return finish(loan) && finish(rows) && finish(zf) && writeMovements("TLoanFK", "P", payments);
    }

    QSqlDatabase& db_;
    Options o_;
    Rng rng_;
    QString error_;
    qint64 rows_ = 0;
    std::vector<Position> positions_;
    std::vector<int> formalClients_, prospects_;
};

}  // namespace

Result generate(const QString& path, const Options& options)
{
    Result result;
    if (QFileInfo::exists(path)) {
        result.error = QStringLiteral("%1 exists; the generator only writes new files").arg(path);
        return result;
    }
    const QString connection = QStringLiteral("datagen");
    {
        const database::Outcome opened = database::open(path, connection);
        if (opened.status == database::Status::Failed) {
            result.error = opened.error;
            return result;
        }
        QSqlDatabase db = QSqlDatabase::database(connection);
        QSqlQuery(db).exec(QStringLiteral("PRAGMA synchronous=OFF"));
        if (!db.transaction()) {
            result.error = db.lastError().text();
        } else {
            result = Generator(db, options).run();
            if (result.ok && !db.commit()) {
                result.ok = false;
                result.error = db.lastError().text();
            }
            if (!result.ok) db.rollback();
        }
        if (result.ok) QSqlQuery(db).exec(QStringLiteral("ANALYZE"));
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return result;
}

}  // namespace datagen
