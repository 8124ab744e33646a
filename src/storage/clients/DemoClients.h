#pragma once
// Clients with positions to show them (NeedGLClient, NeedGLClientGGP), which
// the start-up chooser offers as the demonstration target, and the client
// analysis: what each client signed in a period.
#include "storage/Sql.h"

#include <QDate>
#include <QString>

namespace democlients {

// The clients with a demonstration list, by name.
sql::BoundQuery demoClientsSql();
// The positions listed for a client, with the position's code, type, style,
// area, address and size.
sql::BoundQuery demoPositionsSql(int clientId);

enum class AddResult { Added, Exists, Failed };
// Adds the client to the demonstration clients (once: Exists when it is there).
AddResult addDemoClient(int clientId, const QString& clientName);
// Deletes the client's demonstration list and the client from it in one
// transaction; false (nothing deleted) when it failed.
bool deleteDemoClient(int clientId);
// Lists a position for the client (the same position may be listed twice).
bool addDemoPosition(int clientId, int positionId);
bool deleteDemoPosition(int rowId);

// Clients with contracts signed from start to end (both days), with the sum
// of those contracts as Total.
sql::BoundQuery clientAnalysisSql(const QDate& start, const QDate& end);
// The contracts of one client signed in the period, newest number first.
sql::BoundQuery clientContractsSql(const QDate& start, const QDate& end, int clientId);

}  // namespace democlients
