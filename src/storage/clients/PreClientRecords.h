#pragma once
// Prospects: TBuy rows followed up by salesmen (TPreClientDetail) with the
// positions held for them (TPreHoldDetail). The list query, reading a prospect
// with its follow-ups and holds, the follow-up state, and saving all three in
// one transaction with the holds checked against other holds and bookings.
#include "storage/DM.h"
#include "storage/MasterData.h"
#include "storage/Sql.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace contracts {
struct PositionFacts;
}

namespace prospects {

// 跟踪状态 of a prospect (TrackStu) and 下一步跟踪措施 of a follow-up (TrackResult).
enum TrackState { Tracking = 0, Closed = 1, GivenUp = 2 };
inline const QStringList kTrackStates{QStringLiteral("正在跟踪"), QStringLiteral("已成交"), QStringLiteral("已放弃")};
inline const QStringList kNextSteps{QStringLiteral("继续跟踪"), QStringLiteral("已成交"), QStringLiteral("放弃跟踪")};
// TrackResultDesp as stored for each next step.
QString storedStepText(int step);
// The intention levels of the parameter row, one per line (GYXClass).
QStringList intentionLevels(const QString& stored);
// Writes the intention levels into the parameter row; false when it failed.
bool saveIntentionLevels(const QString& levels);

// The list's filters; -1 stands for "全部".
struct ProspectFilter {
    QString saler;   // part of the salesman's name
    QString client;  // part of the name or the code
    int trackStu = Tracking;
    int yxClass = -1;
    bool needTrack = false;  // state 正在跟踪 and the next follow-up before tomorrow
    bool byDate = false;     // registered from start to end (both days); ignored with needTrack
    QDate start, end;
};
// Prospects and formal clients with LastTrackDesp (the latest follow-up by
// date, then ID) and SalerName.
sql::BoundQuery prospectListSql(const ProspectFilter& filter, const QDate& today = QDate::currentDate());
// The follow-ups of a prospect by date.
sql::BoundQuery followUpListSql(int prospectId);

struct Prospect {
    int id = -1;
    QString name, code;
    int sex = 0;  // 0 男, 1 女, 2 组织
    int yxClass = 0;
    int clientType = 0;  // 0 意向, 1 正式
    QString tel, mobile, fax, address, postCode, email, taxCode, bank, bankNo, desp;
    QDateTime recordDate, trackDate, preHoldStart, preHoldEnd;
    int salerId = -1;
    QString salerName;  // shown only
    QString sfSn, jgSn, linkName, linkTel;
    int trackStu = Tracking;
};
// A new prospect as the editor starts it: dates now, the first level, 正在跟踪.
Prospect newProspect(const QDateTime& now = QDateTime::currentDateTime());

struct FollowUp {
    int id = -1;  // -1 until saved
    int mainId = -1;
    QString trackerName;
    QString desp;
    QDateTime date;
    int step = 0;  // TrackResult
};

struct Hold {
    int id = -1;
    int mainId = -1;
    int positionId = -1;
    QString code, address, type, style, areaClass;
    int unit = 0;
    double price = 0, qty = 1, total = 0;
    QDateTime start, end;  // the prospect's hold period, written on every save
    int dealStu = 0;       // 0 预留, 1 成交, 3 取消
};
// A new hold of a position as the editor adds it.
Hold holdOf(const contracts::PositionFacts& position);

// The prospect with SalerName, its follow-ups by date and its holds by code.
LoadResult loadProspect(int id, Prospect& p, QList<FollowUp>& followUps, QList<Hold>& holds);
// The party with that exact name (-1: none, or the read failed).
int partyNamed(const QString& name);

// The latest follow-up (by date, then by ID, rows not yet saved after saved
// ones in their order); -1 when there is none.
int latestFollowUp(const QList<FollowUp>& followUps);
// The state the follow-ups give: the next step of the latest one; current
// when there is none left.
int stateFrom(const QList<FollowUp>& followUps, int current);

// The first rule a save breaks, in the order the editor checks them.
enum class Refusal { None, Name, Mobile, NextDate, HoldPeriod, DuplicateHold };
struct Check {
    Refusal refusal = Refusal::None;
    QString message;
};
Check checkProspect(const Prospect& p, const QList<FollowUp>& followUps, const QList<Hold>& holds,
                    const QDate& today = QDate::currentDate());

enum class SaveOutcome { Saved, Refused, Conflicts, Failed };
struct SaveResult {
    SaveOutcome outcome = SaveOutcome::Failed;
    QString message;  // Refused, Conflicts: for the user; Failed: the database's reason
    Refusal refusal = Refusal::None;
};
// Checks (checkProspect), then, under the booking lock, that the prospect,
// its salesman and its newly held positions still exist and that no open hold
// of another party nor a contract takes one of its open holds' positions in
// the hold period; then writes the party (ClientType 1 when closed), its
// follow-ups and its holds (each with the hold period's days) in one
// transaction. On success the keys are filled in.
SaveResult saveProspect(Prospect& p, QList<FollowUp>& followUps, QList<Hold>& holds,
                        QSqlDatabase db = DM().ADOLocal());

}  // namespace prospects
