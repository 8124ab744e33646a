#pragma once
// Formal clients (TBuy rows with ClientType 1) and their contacts: the list
// query with its filters, reading and saving a client with its contacts as one
// unit, and the delete with its in-use check.
#include "storage/Sql.h"
#include "storage/MasterData.h"

#include <QList>
#include <QString>

namespace clients {

// The list's filters; -1 stands for "全部".
struct ClientFilter {
    QString text;        // part of the name or the code
    int areaClass = -1;  // 0 本市, 1 国内其他地区, 2 境外
    int useFor = -1;     // 0 一般顾客, 1 广告公司
};
// Formal clients only: prospects and rows of other user types never show.
sql::BoundQuery clientListSql(const ClientFilter& filter = {});

struct Client {
    int id = -1;
    QString name;
    QString code;
    int useFor = 0;
    int areaClass = 0;
    QString city;
    QString address;
    QString postCode;
    QString homePage;
    QString linkName;
    QString tel;
    QString mobile;
    QString email;
    QString desp;
};

struct Contact {
    int id = -1;  // -1 until saved
    int mainId = -1;
    QString name;
    QString duty;
    QString email;
    QString workTel;
    QString mobile;
    QString fax;
    QString sfCode;  // a single blank when empty
};

LoadResult loadClient(int id, Client& client, QList<Contact>& contacts);

// Writes the client as a formal client, then its contacts, in one transaction:
// contacts in removedContactIds are deleted, the others inserted or updated
// under the client's ID. Nothing is written when any statement fails. On
// success the IDs of a new client and of new contacts are filled in.
bool saveClient(Client& client, QList<Contact>& contacts, const QList<int>& removedContactIds);

// Deletes the client with its contacts, tracking rows, holds and demo
// selections together; a client with contracts stays (checked under the
// client's lock, which every contract save takes too).
DeleteResult deleteClient(int id, QSqlDatabase db = DM().ADOLocal());

}  // namespace clients
