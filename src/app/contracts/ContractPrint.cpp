/*
 * Builds the printed contract as a QTextDocument. It has a centred title, a six-column header
 * table of label-value pairs, and a lines table with one numbered row per contract line, padded
 * with empty rows. The caller owns the document.
 */
#include "contracts/ContractPrint.h"

#include "storage/contracts/ContractRecords.h"

#include <QTextCursor>
#include <QTextTable>

namespace {
QString money2(double v) { return QString::number(v, 'f', 2); }
// An unset date prints blank.
QString day(const QDateTime& d) { return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString(); }

void fill(QTextTable* table, int row, const QStringList& cells)
{
    for (int col = 0; col < cells.size(); ++col) table->cellAt(row, col).firstCursorPosition().insertText(cells[col]);
}

QTextTableFormat tableFormat()
{
    QTextTableFormat f;
    f.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    f.setBorder(0.5);
    f.setCellPadding(3);
    f.setCellSpacing(0);
    f.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    return f;
}
}  // namespace

// Fewer than 23 lines always print 24 rows, so 5 lines leave 19 blank rows; 23 or more print
// exactly one row per line.
int contractPrintRows(int lines) { return lines < 23 ? 24 : lines; }

std::unique_ptr<QTextDocument> contractDocument(const contracts::Contract& c, const QString& title)
{
    auto doc = std::make_unique<QTextDocument>();
    QTextCursor cursor(doc.get());
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    QTextCharFormat big;
    big.setFontPointSize(16);
    big.setFontWeight(QFont::Bold);
    cursor.setBlockFormat(centred);
    // An empty title prints the default contract heading.
    cursor.insertText(title.isEmpty() ? QStringLiteral("广告发布合同") : title, big);
    cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());

    const QList<QStringList> header = {
        {"业务号", c.billId, "签定日期", day(c.recDate), "工商批号", c.trueContractNo},
        {"客户名称", c.clientName, "联系人", c.linkName, "联系电话", c.tele},
        {"业务员", c.salerName, "发布时间", day(c.pubStart), "结束时间", day(c.pubEnd)},
        {"发布内容", c.pubContent, "合同存放点", c.storeAdd, "开票", contracts::valueText(contracts::kNeedFPTexts, c.needFP)},
        {"应收费用", money2(c.preTotal), "其他费用", money2(c.otherCust), "优惠金额", money2(c.zk)},
        {"实收费用", money2(c.total), "备注", c.desp, QString(), QString()},
    };
    QTextTable* head = cursor.insertTable(int(header.size()), 6, tableFormat());
    for (int r = 0; r < header.size(); ++r) fill(head, r, header[r]);
    cursor.movePosition(QTextCursor::End);
    cursor.insertBlock();

    const QStringList titles = {"序号", "广告位编号", "广告位地址", "类别", "样式", "单位", "单价", "数量", "发布费", "制作费", "总金额"};
    const int rows = contractPrintRows(int(c.lines.size()));
    QTextTableFormat linesFormat = tableFormat();
    linesFormat.setHeaderRowCount(1);
    // Only the lines table carries kContractLinesTable in its format, which marks it apart from
    // the header table.
    linesFormat.setProperty(kContractLinesTable, true);
    // One title row plus the padded row count. Rows past the contract's lines remain empty.
    QTextTable* table = cursor.insertTable(rows + 1, int(titles.size()), linesFormat);
    fill(table, 0, titles);
    for (int i = 0; i < c.lines.size(); ++i) {
        const contracts::ContractLine& l = c.lines[i];
        fill(table, i + 1,
             {QString::number(i + 1), l.code, l.address, l.type, l.style, contracts::valueText(contracts::kUnitTexts, l.unit),
              money2(l.price), QString::number(l.qty, 'f', 2), money2(l.pubCust), money2(l.makeCust),
              money2(l.total) + (l.isZS ? QStringLiteral(" (赠送)") : QString())});
    }
    return doc;
}
