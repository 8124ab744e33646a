/*
 * Shows one client's account for a chosen period in a grid with a summary line, and prints it or
 * sends the grid to a spreadsheet. The constructor only builds the widgets and presets the period.
 * ReadyData, also run by 查询, checks the dates, reads the statement into s_ and has showStatement
 * turn it into rows and the summary. Printing and the spreadsheet both use what was last read
 * successfully. So they follow the period of the last good query, not whatever the date boxes hold
 * now.
 */
#include "contracts/TfrmClientStatement.h"

#include "common/DateEdit.h"
#include "common/Dialogs.h"
#include "common/EditorParts.h"
#include "common/GridExport.h"
#include "common/ListGrid.h"
#include "common/TfrmPreviewDoc.h"
#include "contracts/CollectionPrint.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Gives an empty cell instead of the number when shown is false. A receipt row then leaves 应收金额
// blank and a contract row leaves 回款金额 blank, rather than showing 0.00.
QVariant amountOrBlank(double v, bool shown) { return shown ? QVariant(v) : QVariant(); }
}  // namespace

TfrmClientStatement::TfrmClientStatement(int clientId, QWidget* parent) : ModalDialog(parent), clientId_(clientId)
{
    setWindowTitle(QStringLiteral("客户对账单"));
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    fromBox = new DateEdit(this, false);
    toBox = new DateEdit(this, false);
    // The period starts as 1 January of the current year through today; nothing is read until
    // ReadyData runs.
    fromBox->setDate(QDate(QDate::currentDate().year(), 1, 1));
    toBox->setDate(QDate::currentDate());
    queryButton = new QPushButton(QStringLiteral("查询(&Q)"), this);
    bar->addWidget(new QLabel(QStringLiteral("对账期间"), this));
    bar->addWidget(fromBox);
    bar->addWidget(new QLabel(QStringLiteral("至"), this));
    bar->addWidget(toBox);
    bar->addWidget(queryButton);
    bar->addStretch(1);
    layout->addLayout(bar);
    grid = new ListGrid(this);
    grid->setColumns({
        GridColumn("OcrTime", "日期", 80).format("yyyy-MM-dd"),
        GridColumn("BillID", "合同号", 110).footerText("合计"),
        GridColumn("ReceiptID", "回款单号", 120),
        GridColumn("Text", "摘要", 180),
        GridColumn("Charged", "应收金额", 90).format("0.00").right().footerSum("0.00"),
        GridColumn("Received", "回款金额", 90).format("0.00").right().footerSum("0.00"),
        GridColumn("Balance", "余额", 90).format("0.00").right(),
    });
    // Sorting is off because the rows run in order with a running 余额, and a re-sorted grid would
    // no longer show each balance following from the row above it.
    grid->setSortable(false);
    layout->addWidget(grid, 1);
    summaryLabel = new QLabel(this);
    layout->addWidget(summaryLabel);
    printButton = new QPushButton(QStringLiteral("打印(&P)"), this);
    excelButton = new QPushButton(QStringLiteral("发送E&xcel"), this);
    closeButton = new QPushButton(QStringLiteral("退出(&X)"), this);
    editorparts::buttonRow(layout, {printButton, excelButton, closeButton});
    connect(queryButton, &QPushButton::clicked, this, &TfrmClientStatement::ReadyData);
    connect(printButton, &QPushButton::clicked, this, &TfrmClientStatement::onPrintClicked);
    connect(excelButton, &QPushButton::clicked, this, &TfrmClientStatement::onExcelClicked);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    resize(820, 520);
}

bool TfrmClientStatement::ReadyData()
{
    // Equal dates are allowed; only a reversed period is refused, and the grid keeps what it
    // showed before.
    if (toBox->date() < fromBox->date()) {
        dialogs().warning(QStringLiteral("截止日期不能早于开始日期！"));
        return false;
    }
    const std::optional<collections::Statement> s = collections::clientStatement(clientId_, fromBox->date(), toBox->date());
    if (!s) {
        dialogs().warning(QStringLiteral("读取数据发生错误！"));
        return false;
    }
    // s_ is replaced only after a successful read, so a failed query leaves the previous statement
    // for printing and export.
    s_ = *s;
    showStatement();
    return true;
}

QString TfrmClientStatement::title() const
{
    // Built from the dates stored with the statement, not from the boxes, so the title matches the
    // figures that were read; each date prints as eight digits, year first.
    return QStringLiteral("客户对账单-%1(%2~%3)")
        .arg(s_.clientName, s_.from.toString(QStringLiteral("yyyyMMdd")), s_.to.toString(QStringLiteral("yyyyMMdd")));
}

void TfrmClientStatement::showStatement()
{
    setWindowTitle(QStringLiteral("客户对账单 - ") + s_.clientName);
    std::vector<QVariantList> rows;
    // The first row is the balance carried in: dated at midnight on the first day of the period,
    // with only 摘要 and 余额 filled.
    rows.push_back({QDateTime(s_.from, QTime(0, 0)), QVariant(), QVariant(), QStringLiteral("上期结转"), QVariant(),
                    QVariant(), s_.carried});
    for (const collections::StatementRow& r : s_.rows) {
        // A row with a receipt number is a receipt and shows only its received amount; any other
        // row is a charge and shows only its charged amount.
        const bool receipt = !r.receiptId.isEmpty();
        rows.push_back({r.date, r.billId, r.receiptId, r.text, amountOrBlank(r.charged, !receipt),
                        amountOrBlank(r.received, receipt), r.balance});
    }
    grid->setRecords({"OcrTime", "BillID", "ReceiptID", "Text", "Charged", "Received", "Balance"}, std::move(rows));
    grid->setTitle(title());
    // All four figures come from the statement as read, with two decimals, so 1234.5 shows as
    // 1234.50.
    summaryLabel->setText(QStringLiteral("上期结转：%1    本期应收：%2    本期回款：%3    期末尚欠：%4")
                            .arg(QString::number(s_.carried, 'f', 2), QString::number(s_.charged, 'f', 2),
                                 QString::number(s_.received, 'f', 2), QString::number(s_.owed, 'f', 2)));
}

void TfrmClientStatement::onPrintClicked()
{
    // When the settings cannot be read, default ParaSettings are used so printing still goes
    // ahead.
    const std::unique_ptr<QTextDocument> document = statementDocument(s_, readParaSettings().value_or(ParaSettings()));
    PreviewDocument(document.get());
}

void TfrmClientStatement::onExcelClicked() { SendGridToExcel(title(), grid); }

void ShowClientStatement(int clientId) { windows::RunDialog<TfrmClientStatement>(clientId); }
