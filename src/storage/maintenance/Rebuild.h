#pragma once
// Emptying the data a company entered while trying the program out.
#include <QString>
#include <QStringList>

namespace rebuild {

// The tables emptied: the business data always (contracts with every row that
// hangs on them by key or by number, prospects' follow-ups and holds,
// demonstration lists, renovation records), the basic information (clients,
// staff, positions with their classes and attachments) only with basicInformation.
QStringList tablesToClear(bool basicInformation);

// Empties those tables in one transaction on the shared connection: all of
// them or, when any statement fails, none. False with the reason in *error.
bool clear(bool basicInformation, QString* error);

}  // namespace rebuild
