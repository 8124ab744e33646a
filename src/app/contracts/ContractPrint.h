#pragma once
// The printed contract: the title of the parameter row, the contract's header
// and its lines as a table. A short contract is padded with empty rows so the
// form keeps its size: fewer than 23 lines print as 24 rows.
#include "storage/contracts/ContractStore.h"

#include <QTextDocument>
#include <memory>

// The number of line rows printed for a contract of lines lines.
int contractPrintRows(int lines);
// title empty: "广告发布合同".
std::unique_ptr<QTextDocument> contractDocument(const contracts::Contract& c, const QString& title);
// The line table's property that marks it among the document's tables.
inline constexpr int kContractLinesTable = QTextFormat::UserProperty + 1;
