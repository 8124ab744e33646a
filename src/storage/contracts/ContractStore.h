#pragma once
// A sales contract with its lines, payment plan and attachments: loading,
// the booking-conflict check, saving everything at once, deleting, and the
// contract list's query. The editor keeps a Contract in memory and hands it
// to saveContract; nothing reaches the database before that.
#include "storage/Sql.h"
#include "storage/DM.h"
#include "storage/MasterData.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

namespace contracts {

// Every booking (and every hold of a position for a prospect) is checked and
// written under this one lock, so the check of a position and the write of
// its booking are never interleaved with another clerk's. Receipts and plans
// take it too: a contract's total, its receipts and its completion state
// never change beneath one another.
inline const QString kBookingLock = QStringLiteral("contract-booking");

// One booked position (TContractDetail).
struct ContractLine {
    int id = -1;  // -1 until saved
    int mainId = -1;
    int positionId = -1;
    QString code, address, type, style, areaClass;  // GGPCode, GGPName, GGPType, GGPStyle, AreaClass
    int unit = 0;                                    // 0 天, 1 月, 2 年
    double souPrice = 0, priceZK = 1, price = 0, qty = 0, pubCust = 0, makeCust = 0, total = 0;
    int isZS = 0;  // 1: free of charge
    QDateTime pubStart, pubEnd;  // the contract's period, written by saveContract
};

// One agreed instalment (TContractDetailSK).
struct PlanRow {
    int id = -1;
    int mainId = -1;
    QString billId;
    QString desp;
    QDateTime date;
    double amount = 0;
    int dealStu = 0;  // 0 未回款, 1 已回款
};

// One attached file (TContractFJ); the file itself is DB/<fileName>.
struct AttachmentRow {
    int id = -1;
    int mainId = -1;
    QString name;      // FJName: the chosen file's name
    QString type;      // ExdNAME
    QString fileName;  // the stored name in the DB folder
};

struct Contract {
    int id = -1;  // -1 for a new contract
    QString billId, trueContractNo;
    QDateTime recDate;
    int clientId = -1;
    QString clientName, linkName, tele;  // shown only
    int salerId = -1;
    QString salerName;                   // shown only
    QDateTime pubStart, pubEnd;          // invalid: not set (stored as the unset date)
    QString pubContent, storeAdd, desp;
    int needFP = 0;
    double preTotal = 0, otherCust = 0, zk = 0, total = 0;
    int finStu = 0;
    QList<ContractLine> lines;
    QList<PlanRow> plan;  // by date
    QList<AttachmentRow> attachments;
};

// The contract with its lines, plan and attachments, the client's and the
// salesman's names, the client's contact and phones.
LoadResult loadContract(int id, Contract& c);
// The contract numbered billId, as loadContract (for 复制新增).
LoadResult loadContractByNumber(const QString& billId, Contract& c);

// What a line needs from its position (TGGP); price is empty when the
// position has no list price.
struct PositionFacts {
    int id = -1;
    QString code, address, type, style, areaClass;
    int unit = 0;
    std::optional<double> price;
    std::optional<double> costPrice;  // CBPrice: what the company pays for the site
};
LoadResult loadPositionFacts(int positionId, PositionFacts& out);
// Positions of exactly that class, by code; false when the read failed.
bool positionsOfClass(const QString& classCode, QList<PositionFacts>& out);
// Positions marked SelectStu=1, by code; false when the read failed.
bool markedPositionFacts(QList<PositionFacts>& out);

// The client's contact (LinkName) and phones ("Tel Mobile").
struct ClientContact {
    QString linkName, tele;
};
std::optional<ClientContact> clientContact(int clientId);

// The distinct stored 合同存放点 values, by pinyin.
QStringList storeAddresses();

// Number of days of a period: whole days end − start + 1, at least 1.
int contractDays(const QDate& start, const QDate& end);
// Quantity of a new line from the days and the unit: 天 the days, 月 days/30,
// 年 days/365, rounded to two decimals (never 0 for a period of a day or more).
double lineQuantity(int days, int unit);

// Another contract's booking of a position that overlaps a period.
struct Conflict {
    int positionId = -1;
    QString billId;
    QDateTime start, end;
};
// Bookings of the positions by contracts other than ownContractId (-1 for a
// contract not yet saved) whose period intersects start..end (both days
// included): the other's start is before end + 1 day and its end is on or
// after start. By position, then start and number; nullopt when the query
// failed. One statement for up to kConflictChunk positions.
std::optional<QList<Conflict>> bookingConflicts(const QList<int>& positionIds, const QDate& start, const QDate& end,
                                                int ownContractId, QSqlDatabase db = DM().ADOLocal());
inline constexpr int kConflictChunk = 500;
// The statement bookingConflicts runs for that many positions (its values
// bound in the order positions, own contract, start, end + 1 day), for looking
// at its plan.
QString bookingConflictsSql(int positions);
// The conflicts of one position among those bookingConflicts returned.
QList<Conflict> conflictsOfPosition(const QList<Conflict>& conflicts, int positionId);
// "合同：" + number + " 合同期间 " + start + "~" + end + "\r" for each conflict.
QString conflictText(const QList<Conflict>& conflicts);

enum class SaveOutcome {
    Saved,
    Conflicts,   // message lists every conflicting line
    NumberTaken, // billId is used by another contract; c.billId now holds the next free number
    Refused,     // an empty number or another rule; message says which
    Failed,      // the database failed; nothing was written
};
struct SaveResult {
    SaveOutcome outcome = SaveOutcome::Failed;
    QString message;
};
// Holds the client, the salesman and the positions (masterdata::holdRows: Refused
// when one is gone), checks the number and every line's booking again, then writes the header,
// the lines, the plan, the attachments, FinStu (1 exactly when the receipts
// add up to Total to the cent), the client signed (ClientType=1) and its holds
// closed (TPreHoldDetail DealStu=1), all in one transaction holding the
// booking lock: two clerks booking one position cannot both succeed. On
// success c.id and every row's id are set; a second save updates in place.
SaveResult saveContract(Contract& c, QSqlDatabase db = DM().ADOLocal());

// FinStu from the stored receipts of the contract numbered billId: 1 exactly
// when there are receipts and they add up to total to the cent. A contract
// nobody has paid anything on is never complete, not even one free of charge
// (it would become undeletable at once). nullopt when they cannot be read.
std::optional<int> finStuFromReceipts(const QString& billId, double total, QSqlDatabase db = DM().ADOLocal());

// Replaces the contract's payment plan by plan (rows keep their keys) under
// the contracts' lock; every row gets the contract's ID and number. False
// (error: why) when nothing was written.
bool savePlan(int contractId, QList<PlanRow>& plan, QString* error = nullptr);

enum class DeleteOutcome { Deleted, Complete, Failed };
// Deletes the contract (refused when FinStu is 1) with its lines, plan,
// receipts, picture changes and attachment rows in one transaction; the
// attachment files are removed after the commit.
DeleteOutcome deleteContract(int id, QString* error = nullptr);

// The contract list (TfrmContract).
struct ContractListFilter {
    bool byDate = false;
    QDate start, end;  // RecDate from start to end, both days included
    QString saler, billId, client, trueContractNo;  // "contains", as typed
};
// Columns: TContract.*, SalerName, ClientName; newest number first.
sql::BoundQuery contractListSql(const ContractListFilter& filter);

// The DB folder where contract attachments are kept (GAppPath + "DB/").
QString contractAttachmentPath(const QString& fileName);
// A stored name "yyyyMMddhhmmss.type" free in the DB folder (made when missing) and among the
// names already taken by the editor ("_2", "_3" … added when needed).
QString newContractAttachmentName(const QString& type, const QStringList& taken = {});

}  // namespace contracts
