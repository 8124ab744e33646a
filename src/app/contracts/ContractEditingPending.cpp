// Stand-ins for the contract editor's entry points until the editor lands:
// every caller links and sees "not saved".
#include "contracts/ContractEditing.h"

#include <QString>

bool EditContract(int, int, const QString&) { return false; }

bool NewContractForClient(int, int) { return false; }

bool ViewContract(int) { return false; }
