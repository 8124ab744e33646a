#pragma once
// A site lease with its rented positions and its instalment schedule, and the
// payments made under it: loading, saving everything at once, deleting, the
// state that follows the payments, and the queries of the lease windows. The
// editor keeps a Lease in memory and hands it to saveLease; nothing reaches
// the database before that.
#include "storage/DM.h"
#include "storage/MasterData.h"
#include "storage/Sql.h"
#include "storage/contracts/ContractStore.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace leases {

// One rented position (TLoanDetailGGP).
struct LeaseLine {
    int id = -1;  // -1 until saved
    int mainId = -1;
    int positionId = -1;
    QString code, address, type, style, areaClass;  // GGPCode, GGPName, GGPType, GGPStyle, AreaClass
    int unit = 0;                                    // 0 天, 1 月, 2 年
    double price = 0, qty = 0, total = 0;
};

// One agreed instalment (TLoanDetailZF).
struct Instalment {
    int id = -1;
    int mainId = -1;
    QString billId;
    QString desp;
    QDateTime date;
    double amount = 0;
    int dealStu = 0;  // 0 未支付, 1 已支付
};

struct Lease {
    int id = -1;  // -1 for a new lease
    QString billId;
    QDateTime recDate;
    int provId = -1;
    QString provName;  // shown only
    int jbrId = -1;
    QString jbrName;   // shown only
    QDateTime start, end;  // invalid: not set (stored as the unset date)
    double needTotal = 0, otherCust = 0, zkTotal = 0, total = 0;
    QString desp;
    int finStu = 0;
    QList<LeaseLine> lines;
    QList<Instalment> schedule;  // by date
};

// The lease with its positions and schedule, the provider's and the handler's names.
LoadResult loadLease(int id, Lease& lease, QSqlDatabase db = DM().ADOLocal());
// The lease numbered billId, as loadLease (for 复制新增).
LoadResult loadLeaseByNumber(const QString& billId, Lease& lease, QSqlDatabase db = DM().ADOLocal());

// A new lease: signed now, from today for 30 days, numbered (empty when the
// number cannot be drawn; the save draws one then).
Lease newLease();
// A new lease filled from source: provider, handler, period, amounts, remark,
// positions and schedule (every instalment unpaid), signed now.
Lease copyOf(const Lease& source);
// The renewal of source: a new lease from the day after source ends, as long
// as source, with its positions and rent; the instalments move by the same
// number of days, unpaid. nullopt when source has no end date.
std::optional<Lease> renewalOf(const Lease& source);

// Number of days of the lease period: whole days end − start + 1, at least 1.
int leaseDays(const QDate& start, const QDate& end);
// The quantity of a row for the days: 天 the days, 月 days/30, 年 days/365,
// to two decimals (so a short lease never rents 0 units).
double leaseQuantity(int days, int unit);
// A row for a position, rented for qty units at the position's cost price
// (costPrice) or its list price; a missing price is 0.
LeaseLine lineFromPosition(const contracts::PositionFacts& position, double qty, bool costPrice);
// Total := Price × Qty.
void recalcLine(LeaseLine& line);
// The index of the row renting positionId, ignoring the row at except; -1 when none.
int lineOfPosition(const QList<LeaseLine>& lines, int positionId, int except = -1);
// "您选择的广告位：[code:address]已经添加！"
QString duplicateLineText(const QString& code, const QString& address);

// 应付费用 (the rows' totals) and 实付费用 (+ 其他费用 − 折扣金额).
struct LeaseTotals {
    double needTotal = 0, total = 0;
};
LeaseTotals leaseTotals(const QList<LeaseLine>& lines, double otherCust, double zkTotal);
// 实付费用 − the agreed instalments: what the schedule does not cover yet, to the cent.
double unscheduled(double total, const QList<Instalment>& schedule);

enum class SaveOutcome { Saved, Refused, Failed };
struct SaveResult {
    SaveOutcome outcome = SaveOutcome::Failed;
    QString message;  // Refused: why; Failed: "存储数据库发生错误！" and the reason
    QString renumbered;  // the number the lease got instead of one another lease holds
};
// In one transaction holding the lease series' lock: holds the provider, the
// handler and the positions (Refused when one is gone), gives the lease a
// number when it has none or another lease holds it, writes the header, its
// positions and its schedule, and sets FinStu from the payments. On success
// lease.id and every row's id are set; on failure nothing is written and
// lease is unchanged.
SaveResult saveLease(Lease& lease, QSqlDatabase db = DM().ADOLocal());

enum class DeleteOutcome { Deleted, Finished, Failed };
// Deletes the lease (refused when finished) with its positions, schedule and
// payments in one transaction.
DeleteOutcome deleteLease(int id, QString* error = nullptr, QSqlDatabase db = DM().ADOLocal());

// A payment to the provider (TLoanFK).
struct Payment {
    int id = -1;
    QString billId;  // P + yyyyMMdd + counter
    int clientId = -1;  // the lease's provider
    QString clientName;  // shown only
    QString mainBillId;  // the lease's number
    QDateTime ocrTime;
    double amount = 0;   // HKTotal
    QString desp;
};
LoadResult loadPayment(int id, Payment& payment, QSqlDatabase db = DM().ADOLocal());
// A new payment on the lease numbered leaseBillId (may be empty): its
// provider, now, and the next payment number (empty when it cannot be drawn).
Payment newPayment(const QString& leaseBillId);
// What is still owed on the lease: its total minus every payment except
// exceptPaymentId, to the cent; nullopt when the lease cannot be read.
std::optional<double> outstanding(const QString& leaseBillId, int exceptPaymentId = -1,
                                  QSqlDatabase db = DM().ADOLocal());
// "您输入的付款金额大于应付挂帐金额:" + amount + "！"
QString overpaidText(double outstanding);
// In one transaction holding the payment series' lock: refuses an amount above
// what is still owed without this payment, gives the payment a number when it
// has none or another payment holds it, writes it and sets the lease's FinStu
// (1 exactly when its payments add up to its total, in cents).
SaveResult savePayment(Payment& payment, QSqlDatabase db = DM().ADOLocal());
// Deletes the payment and sets its lease's FinStu from what remains, in one transaction.
bool deletePayment(int id, QString* error = nullptr, QSqlDatabase db = DM().ADOLocal());

// The lease list (TfrmLoanList) and the payment reminder (TfrmLoanPayHint).
struct LeaseListFilter {
    bool byDate = false;
    QDate start, end;  // RecDate from start to end, both days included
    QString billId, provider;  // "contains", as typed
    int finStu = -1;           // 0, 1; -1 every lease
    bool payNow = false;       // an unpaid instalment due from today up to the horizon
    bool endingOnly = false;   // ending within the horizon and not renewed
    QDate today = QDate::currentDate();
    int payDays = 0;   // the payment horizon (GFKHintDays)
    int endDays = 0;   // the expiry horizon (GDQHintDays)
};
// Columns: TLoan.*, JBRName, ProvName, EndsSoon (1: ends from today up to
// today + endDays and no later lease rents any of its positions); newest number first.
sql::BoundQuery leaseListSql(const LeaseListFilter& filter);
// Columns of leaseListSql plus HasRcv, NeedPay (Total − HasRcv) and the next instalment's ZFDesp,
// ZFDate, ZFTotal (its earliest unpaid one due today or later).
sql::BoundQuery payHintSql(const LeaseListFilter& filter);
// The payments of one lease, by date.
sql::BoundQuery leasePaymentsSql(const QString& leaseBillId);

// The payment history (TfrmLoanFKList).
struct PaymentListFilter {
    bool byDate = false;
    QDate start, end;
    QString leaseBillId, provider;  // "contains", as typed
};
// Columns: TLoanFK.*, ClientName; by date.
sql::BoundQuery paymentListSql(const PaymentListFilter& filter);

// The ID of the lease numbered billId; nullopt when there is none.
std::optional<int> leaseIdOf(const QString& billId);

// The select-list column LeaseBillID of a query on TGGP: the number of the
// lease holding the position's site on day (its period covers day, an unset
// end counting as open), the one ending last; NULL when none does.
QString holdingLeaseColumn(const QDate& day);
// The condition " and " + no lease holds the position's site on day.
QString noLeaseCondition(const QDate& day);

}  // namespace leases
