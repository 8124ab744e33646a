#pragma once
// Opening the contract editor from any window. Each call creates the editor,
// loads it, shows it modally and frees it; true only when the user saved.

class QString;

// contractId -1 opens a new contract; a positionId above 0 books that position
// as the first line of a new contract; a non-empty copyFrom fills a new
// contract from the contract with that number.
bool EditContract(int contractId, int positionId, const QString& copyFrom);
// A new contract with the client chosen already.
bool NewContractForClient(int contractId, int clientId);
// An existing contract without 保存 (printing still saves it first).
bool ViewContract(int contractId);
