/*
 * Builds the collection printouts as QTextDocuments for the shared preview: a receipt and a client
 * statement. Both begin with a heading of company name and title, lay their data out in full-width
 * bordered tables through fill, and end with the company's address and phone line. Callers own the
 * returned document.
 */
#include "contracts/CollectionPrint.h"

#include <QTextCursor>
#include <QTextTable>

namespace {
// Two fixed decimals, so 1234.5 prints as "1234.50".
QString money2(double v) { return QString::number(v, 'f', 2); }

QTextTableFormat tableFormat()
{
    QTextTableFormat f;
    f.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    f.setBorder(0.5);
    f.setCellPadding(4);
    f.setCellSpacing(0);
    f.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    return f;
}

void fill(QTextTable* table, int row, const QStringList& cells)
{
    // Writes the given texts into the first cells.size() columns of the row, each at the start of
    // its cell.
    for (int col = 0; col < cells.size(); ++col) table->cellAt(row, col).firstCursorPosition().insertText(cells[col]);
}

// The company's name as the heading, the document's title below it.
void heading(QTextCursor& cursor, const ParaSettings& company, const QString& title)
{
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    QTextCharFormat big;
    big.setFontPointSize(16);
    big.setFontWeight(QFont::Bold);
    // The current block is centred so the company name and title lines both centre.
    cursor.setBlockFormat(centred);
    if (!company.entName.isEmpty()) {
        cursor.insertText(company.entName, big);
        cursor.insertBlock(centred);
    }
    cursor.insertText(title, big);
    // The new block gets empty formats, so the text after the heading is left-aligned and not
    // bold.
    cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
}

void footerLine(QTextCursor& cursor, const ParaSettings& company)
{
    // Moves past any table the cursor is in, because after insertTable the cursor sits inside the
    // first cell.
    cursor.movePosition(QTextCursor::End);
    cursor.insertBlock();
    QStringList parts;
    if (!company.entAddress.isEmpty()) parts << QStringLiteral("地址：") + company.entAddress;
    if (!company.entTele.isEmpty()) parts << QStringLiteral("电话：") + company.entTele;
    // The parts are joined by four spaces. With neither address nor phone, the line stays empty.
    cursor.insertText(parts.join(QStringLiteral("    ")));
}
}  // namespace

std::unique_ptr<QTextDocument> receiptDocument(const ReceiptPrintout& p)
{
    auto doc = std::make_unique<QTextDocument>();
    QTextCursor cursor(doc.get());
    heading(cursor, p.company, QStringLiteral("收  款  收  据"));
    const collections::Receipt& r = p.receipt;
    const QList<QStringList> rows = {
        {QStringLiteral("回款单号"), r.billId, QStringLiteral("回款日期"), r.ocrTime.toString(QStringLiteral("yyyy-MM-dd"))},
        {QStringLiteral("客户名称"), r.clientName, QStringLiteral("合同号"), r.contractBillId},
        {QStringLiteral("发布内容"), p.pubContent, QStringLiteral("业务员"), p.salerName},
        {QStringLiteral("金额大写"), p.capitals, QStringLiteral("回款金额"), money2(r.amount)},
        {QStringLiteral("工程情况"), r.projectStu, QStringLiteral("备注"), r.desp},
    };
    // Five rows of four columns, each row holding two label-value pairs.
    QTextTable* table = cursor.insertTable(int(rows.size()), 4, tableFormat());
    for (int i = 0; i < rows.size(); ++i) fill(table, i, rows[i]);
    footerLine(cursor, p.company);
    cursor.insertBlock();
    // A text line with blanks left for the payee's and handler's names and the seal.
    cursor.insertText(QStringLiteral("收款人：                    经办人：                    （盖章）"));
    return doc;
}

std::unique_ptr<QTextDocument> statementDocument(const collections::Statement& s, const ParaSettings& company)
{
    auto doc = std::make_unique<QTextDocument>();
    QTextCursor cursor(doc.get());
    heading(cursor, company, QStringLiteral("客户对账单"));
    cursor.insertText(QStringLiteral("客户名称：%1    对账期间：%2 ~ %3")
                          .arg(s.clientName, s.from.toString(QStringLiteral("yyyy-MM-dd")),
                               s.to.toString(QStringLiteral("yyyy-MM-dd"))));
    cursor.insertBlock();
    const QStringList titles = {"日期", "合同号", "回款单号", "摘要", "应收金额", "回款金额", "余额"};
    QTextTableFormat format = tableFormat();
    format.setHeaderRowCount(1);
    // Table rows: titles, the carried-forward line, one per statement row and the total. For
    // example, 2 rows give 5 table rows (0 titles, 1 carried, 2–3 data, 4 total).
    QTextTable* table = cursor.insertTable(int(s.rows.size()) + 3, int(titles.size()), format);
    fill(table, 0, titles);
    fill(table, 1, {s.from.toString(QStringLiteral("yyyy-MM-dd")), QString(), QString(), QStringLiteral("上期结转"),
                    QString(), QString(), money2(s.carried)});
    for (int i = 0; i < s.rows.size(); ++i) {
        const collections::StatementRow& r = s.rows[i];
        // A row with a receipt number shows only the received amount; any other row shows only the
        // charged amount. The balance always shows.
        const bool receipt = !r.receiptId.isEmpty();
        fill(table, i + 2,
             {r.date.toString(QStringLiteral("yyyy-MM-dd")), r.billId, r.receiptId, r.text,
              receipt ? QString() : money2(r.charged), receipt ? money2(r.received) : QString(), money2(r.balance)});
    }
    fill(table, int(s.rows.size()) + 2,
         {QStringLiteral("合计"), QString(), QString(), QString(), money2(s.charged), money2(s.received), money2(s.owed)});
    // Leaves the table so the closing sentence follows it.
    cursor.movePosition(QTextCursor::End);
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("截至 %1 尚欠金额：%2 元").arg(s.to.toString(QStringLiteral("yyyy-MM-dd")), money2(s.owed)));
    footerLine(cursor, company);
    return doc;
}
