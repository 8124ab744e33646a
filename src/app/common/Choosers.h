#pragma once
// The choosers and entry operations one subsystem's windows call in another's.
// Declared here so that no window includes another subsystem's window header;
// each is defined beside its window (clients/, staff/, leases/, positions/,
// contracts/).
#include "storage/MasterData.h"

#include <QList>
#include <QString>
#include <optional>

// clients/
// A formal client, from the list with its add, edit and delete.
std::optional<IdName> SelectClient();
// A formal client, from the list as a pure chooser.
std::optional<IdName> SelectClientOnly();
// A province, "province\city" or "province\city\county"; empty when nothing was chosen.
QString SelectCustArea();
// The client editor for one client; true when saved.
bool EditClient(int id);

// staff/
// An employee on duty; nullopt when none was chosen.
std::optional<IdName> SelectSaler();
// The name of an employee on duty (a list's salesman filter); nullopt when none was chosen.
std::optional<QString> SelectSalerName();
// A department; nullopt when none was chosen.
std::optional<IdName> SelectDepart();

// leases/
// A provider; nullopt when none was chosen.
std::optional<IdName> SelectProvider();
// A provider class without sub-classes; nullopt when none was chosen.
std::optional<CodeName> SelectProviderClass();

// positions/
// A position as a chooser returns it.
struct ChosenPosition {
    int id = -1;
    QString code;
    QString address;
};
// One enabled position, the list preset to idle ones; nullopt when none was chosen.
std::optional<ChosenPosition> SelectPosition();
// Several enabled positions: the IDs ordered by code, empty when none were
// chosen. The chosen positions are also marked with SelectStu=1 (every other
// mark cleared) for callers that read the marks.
QList<int> SelectPositionsMarked();
// The position editor on a position of classCode (id -1: a new one, copyId
// above 0: copied from that position); true when saved.
bool EditPosition(const QString& classCode, int id, int copyId);
// A position class without sub-classes; false when none was chosen.
bool SelectPositionClass(QString& classCode);
// Any position class; false when none was chosen.
bool SelectPositionClassAny(QString& classCode);

// contracts/
// Opening the contract editor from any window. Each call creates the editor,
// loads it, shows it modally and frees it; true only when the user saved.
// contractId -1 opens a new contract; a positionId above 0 books that position
// as the first line of a new contract; a non-empty copyFrom fills a new
// contract from the contract with that number.
bool EditContract(int contractId, int positionId, const QString& copyFrom);
// As EditContract, for a list that shows the contract: its ID once the editor
// wrote it (by 保存, or by 打印, which saves first and keeps the editor open,
// so a user may still leave with 取消), -1 when nothing was written.
int EditContractWritten(int contractId, int positionId, const QString& copyFrom);
// A new contract with the client chosen already.
bool NewContractForClient(int contractId, int clientId);
// An existing contract without 保存 (printing still saves it first).
bool ViewContract(int contractId);
// Asks for a number (the batch tools of the contract and lease editors); value
// holds what the box shows afterwards whether or not the user confirmed. True
// only for 确认.
bool InputAFloat(const QString& prompt, const QString& mask, double& value);
