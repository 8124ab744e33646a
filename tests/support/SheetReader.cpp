/*
 * Maps each cell of the workbook's first sheet to its A1-style reference; an unreadable sheet
 * gives an empty map.
 */
#include "support/SheetReader.h"

#include "core/XlsxReader.h"

namespace {
QString reference(int row, int column)
{
    QString letters;
    // Bijective base 26 with 1-based digits, e.g. column 26: c=27 gives 'A', then c=1 gives
    // another 'A', so "AA"; rows get 1 added.
    for (int c = column + 1; c > 0; c = (c - 1) / 26) letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters + QString::number(row + 1);
}
}  // namespace

QMap<QString, SheetCell> readSheet(const QString& xlsx)
{
    QMap<QString, SheetCell> out;
    XlsxReader book(xlsx);
    const std::optional<QList<XlsxCell>> cells = book.cells(0);
    if (!cells) return out;
    for (const XlsxCell& c : *cells) {
        out.insert(reference(c.row, c.column), SheetCell{c.number, c.text, c.format});
    }
    return out;
}
