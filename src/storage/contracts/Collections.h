#pragma once
// The money of contracts: what was received and what is still owed
// (collection tracking and receipts), the costs and margin of each contract,
// and a client's statement of account. Every decision on money is taken in
// whole cents; receipts are written, and the contract's completion state with
// them, under the contracts' lock, so two clerks can never over-pay a contract.
#include "storage/DM.h"
#include "storage/MasterData.h"
#include "storage/Sql.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace collections {

// The collection list (合同回款跟踪).
struct TrackFilter {
    bool byDate = false;
    QDate start, end;                 // RecDate, both days included
    QString saler, billId, client;   // "contains", as typed
    int finStu = 0;                   // 0 执行中, 1 已完成, any other: all
    bool payNow = false;              // only contracts with an open instalment due by horizon
    QDate horizon;                    // the last day of the notice period, included whole
};
// ID, BillID, RecDate, ClientID, ClientName, SalerName, Total, PubStart, PubEnd,
// PubContent, FinStu, Desp, HasRcv (NULL without receipts), NeedRcv
// (Total − received, to the cent), ProjectStu (of the latest receipt), and the
// earliest unconfirmed instalment SKDesp, SKDate, SKTotal; newest number first.
sql::BoundQuery trackListSql(const TrackFilter& filter);
// The last day the collection notice reaches: today + GSKHintDays.
QDate payNowHorizon(const QDate& today);
// The receipts of one contract, by date: TContractHK.*.
sql::BoundQuery receiptsOfContractSql(const QString& contractBillId);

// The receipt list (合同回款历程).
struct ReceiptFilter {
    bool byDate = false;
    QDate start, end;         // OcrTime, both days included
    QString contract, client;  // "contains", as typed
};
// ID, BillID, MainBillID, BillType, OcrTime, HKTotal, Desp of TContractHK and
// ClientName (the contract's client); by date.
sql::BoundQuery receiptListSql(const ReceiptFilter& filter);

// One received payment (TContractHK).
struct Receipt {
    int id = -1;           // -1: a new receipt
    QString billId;        // its number; drawn when a new receipt is saved
    QString contractBillId;  // MainBillID
    int billType = 1;      // 1 应收回款: what the receipt dialog writes
    QDateTime ocrTime;
    int clientId = -1;
    QString clientName;    // the contract's client, shown only
    double amount = 0;     // HKTotal
    QString projectStu, desp;
};
LoadResult loadReceipt(int id, Receipt& r);

// What a receipt needs of its contract.
struct ContractMoney {
    int id = -1;
    QString billId, clientName, pubContent, salerName;
    int clientId = -1;
    double total = 0;
    double received = 0;  // all receipts
    // What is still owed by the contract, to the cent.
    double owed() const;
};
LoadResult loadContractMoney(const QString& billId, ContractMoney& out, QSqlDatabase db = DM().ADOLocal());

// The most a receipt may take: the total less every other receipt of the
// contract (the receipt's own old amount does not count), to the cent.
double receiptLimit(double total, double otherReceipts);
// "您输入的回款金额大于应收挂帐金额:" + limit as "0.00" + "！".
QString overLimitMessage(double limit);
inline const QString kNoAmount = QStringLiteral("请输入回款仅额！");
inline const QString kContractGone = QStringLiteral("该合同已不存在！");

enum class ReceiptOutcome { Saved, NoAmount, OverLimit, Gone, Failed };
struct ReceiptResult {
    ReceiptOutcome outcome = ReceiptOutcome::Failed;
    QString message;  // what the user is told when it is not Saved
};
// Under the contracts' lock: checks the amount against what the other
// receipts leave of the contract's total, writes the receipt (a new one draws
// its number from the day's series, so numbers never repeat) and sets the
// contract's FinStu (1 exactly when all its receipts add up to its total, in
// cents), in one transaction. On Saved, r holds its key and number; on
// anything else nothing was written.
ReceiptResult saveReceipt(Receipt& r, QSqlDatabase db = DM().ADOLocal());
// Deletes the receipt and sets its contract's FinStu again, in one transaction
// under the contracts' lock. False (error: why) when nothing was deleted.
bool deleteReceipt(int id, QString* error = nullptr, QSqlDatabase db = DM().ADOLocal());

// Contract costs (合同成本登记与核算).
struct ContractCost {
    int id = -1;
    QString billId, desp;  // CBDesp
    // CBGGZJ 租金, CBHMZZ 画面制作, CBYWF 业务开支, CBYJJT 佣金计提, CBJTF 交通费用, CBSK 税款, CBOther 其他
    double rent = 0, making = 0, business = 0, commission = 0, transport = 0, tax = 0, other = 0;
    // The seven added up to the cent (成本合计).
    double total() const;
};
LoadResult loadContractCost(int contractId, ContractCost& c);
// Writes the seven costs, their total and the remark into the contract row.
bool saveContractCost(const ContractCost& c);
struct CostFilter {
    bool byDate = false;
    QDate start, end;
    QString saler, billId, client;
};
// ID, BillID, RecDate, ClientID, ClientName, SalerName, Total, the seven costs
// CBGGZJ…CBOther, CBTotal, CBDesp, ML1 (Total − CBTotal, to the cent).
sql::BoundQuery costListSql(const CostFilter& filter);

// A client's statement of account (客户对账单) over a period: the balance
// carried in from before it, the contracts signed in it and the receipts
// received in it, and what is owed at its end.
struct StatementRow {
    QDateTime date;
    QString billId;          // the contract's number
    QString receiptId;       // the receipt's number; empty on a contract's row
    QString text;            // 发布内容 of a contract, 备注 of a receipt
    double charged = 0;      // a contract's total
    double received = 0;     // a receipt's amount
    double balance = 0;      // owed after this row
};
struct Statement {
    int clientId = -1;
    QString clientName;
    QDate from, to;
    double carried = 0;       // owed before from
    QList<StatementRow> rows;  // by date: contracts by RecDate, receipts by OcrTime
    double charged = 0, received = 0;
    double owed = 0;          // carried + charged − received
};
std::optional<Statement> clientStatement(int clientId, const QDate& from, const QDate& to);

}  // namespace collections
