#pragma once
// Documents of the collections, built in code for the shared preview (print,
// PDF): the receipt handed to a client and a client's statement of account.
#include "storage/ParaSettings.h"
#include "storage/contracts/Collections.h"

#include <QTextDocument>
#include <memory>

// What a printed receipt shows besides the receipt itself.
struct ReceiptPrintout {
    collections::Receipt receipt;
    QString capitals;     // the amount in capitals, as the dialog shows it
    QString pubContent;   // the contract's 发布内容简述
    QString salerName;    // the contract's salesman
    ParaSettings company;
};
std::unique_ptr<QTextDocument> receiptDocument(const ReceiptPrintout& p);

std::unique_ptr<QTextDocument> statementDocument(const collections::Statement& s, const ParaSettings& company);
