/*
 * Writes the dated rows the reminder queries read: enabled or disabled positions with optional
 * permits, clients, contracts together with one line per position, holds, collections, follow-ups,
 * picture changes, and leases with their payments. Every helper goes through insert or
 * DM().execute with bound values, so names, codes and dates reach the database as given. Rows that
 * refer to others take a key returned earlier, such as a contract's lines taking its ID or a loan
 * taking its provider's ID, or else a bill ID string, so the referenced row is written first.
 */
#pragma once
// Positions, contracts and the other dated rows the reminders read, written
// through the engine with bound values, at moments relative to a day.
#include "support/storage/Rows.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace fixture {

// Formats the day at a whole hour through sql::dbDateTime; hour 0 gives midnight, the start of
// that day.
inline QString at(const QDate& day, int hour = 0) { return sql::dbDateTime(QDateTime(day, QTime(hour, 0))); }

inline int client(const QString& name)
{
    // The name serves as both Name and Code; ClientType 1 sets a client apart from the follow-up
    // prospects written by followUp.
    return insert(QStringLiteral("INSERT INTO TBuy (Name, Code, ClientType, UserType) VALUES (?, ?, 1, 0)"), {name, name});
}

inline int position(const QString& code, int useStu = 1)
{
    // Passing useStu 0 makes a disabled position, which the reminder tests expect never to be
    // listed or counted.
    return insert(QStringLiteral("INSERT INTO TGGP (ClassCode, GGPCode, Address, UseStu, AreaClass) VALUES ('0001', ?, ?, ?, ' ')"),
                  {code, code + QStringLiteral("路"), useStu});
}

inline void permit(int positionId, const QString& end)
{
    // Only PermitEnd varies; the permit number and office are fixed. The execute result is
    // ignored, so an unknown ID silently updates nothing.
    DM().execute(QStringLiteral("UPDATE TGGP SET PermitNo='XK-1', PermitOffice='规划局', PermitEnd=? WHERE ID=?"),
                 {end, positionId});
}

// A contract booking the positions from start to end; its key.
inline int contract(const QString& billId, const QList<int>& positionIds, const QString& start, const QString& end,
                    int clientId = 0, int paintedUp = 0, int finStu = 0)
{
    // paintedUp is written to SHHintBZ and finStu to FinStu. With an empty positionIds the
    // contract has no lines, which suits collections that only need the bill ID.
    const int id = insert(QStringLiteral("INSERT INTO TContract (BillID, ClientID, PubStart, PubEnd, SHHintBZ, FinStu, PubContent)"
                                         " VALUES (?, ?, ?, ?, ?, ?, '内容')"),
                          {billId, clientId, start, end, paintedUp, finStu});
    // Each line copies the contract's own period, which is how the position lists see the booking.
    for (int p : positionIds)
        insert(QStringLiteral("INSERT INTO TContractDetail (MainID, GGPID, PubStart, PubEnd) VALUES (?, ?, ?, ?)"),
               {id, p, start, end});
    return id;
}

inline void hold(int positionId, const QString& end, int dealStu = 0)
{
    // Start and end are both set to end, so the hold lasts a single moment and only its end
    // matters to the idle list.
    insert(QStringLiteral("INSERT INTO TPreHoldDetail (MainID, GGPID, PreHoldStart, PreHoldEnd, DealStu) VALUES (0, ?, ?, ?, ?)"),
           {positionId, end, end, dealStu});
}

inline void collection(const QString& billId, const QString& day, int dealStu = 0)
{
    // Collections are keyed by the contract's BillID, not its ID; MainID is left at 0 and SKTotal
    // at 1.
    insert(QStringLiteral("INSERT INTO TContractDetailSK (MainID, BillID, SKDate, SKTotal, DealStu) VALUES (0, ?, ?, 1, ?)"),
           {billId, day, dealStu});
}

inline int followUp(const QString& name, const QString& day, int trackStu = 0)
{
    // A follow-up is a TBuy row with ClientType 0 and a TrackDate; trackStu 1 marks it closed.
    return insert(QStringLiteral("INSERT INTO TBuy (Name, Code, ClientType, UserType, TrackDate, TrackStu) VALUES (?, ?, 0, 0, ?, ?)"),
                  {name, name, day, trackStu});
}

inline int pictureChange(const QString& billId, const QString& day, int dealStu = 0)
{
    return insert(QStringLiteral("INSERT INTO TChgRec (MainBillID, ChgDate, ChgContent, DealStu) VALUES (?, ?, '新画面', ?)"),
                  {billId, day, dealStu});
}

inline int lease(const QString& billId, int finStu = 0, const QString& provider = QStringLiteral("房东"))
{
    // The provider's code is the bill ID, which keeps it unique per lease; the loan then refers to
    // the provider by its new key.
    const int prov = insert(QStringLiteral("INSERT INTO TProvider (ClientName, ClientCode, TypeCode) VALUES (?, ?, '0001')"),
                            {provider, billId});
    return insert(QStringLiteral("INSERT INTO TLoan (BillID, ProvID, FinStu) VALUES (?, ?, ?)"), {billId, prov, finStu});
}

inline void leasePayment(const QString& billId, const QString& day, int dealStu = 0)
{
    insert(QStringLiteral("INSERT INTO TLoanDetailZF (MainID, BillID, ZFDate, ZFTotal, DealStu) VALUES (0, ?, ?, 1, ?)"),
           {billId, day, dealStu});
}

}  // namespace fixture
