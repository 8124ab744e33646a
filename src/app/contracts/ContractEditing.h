#pragma once
// Opening the contract editor from any window. Each call creates the editor,
// loads it, shows it modally and frees it; true only when the user saved.

class QString;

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
