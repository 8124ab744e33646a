#include "support/SheetReader.h"

#include "core/ZipArchive.h"

#include <QStringList>
#include <QXmlStreamReader>

QMap<QString, SheetCell> readSheet(const QString& xlsx)
{
    ZipReader zip(xlsx);
    QMap<QString, QString> formats;  // numFmtId -> code
    QStringList xfFormats;           // cellXfs index -> code
    QXmlStreamReader styles(zip.read("xl/styles.xml").value_or(QByteArray()));
    bool inCellXfs = false;
    while (!styles.atEnd()) {
        styles.readNext();
        if (styles.isStartElement() && styles.name() == QLatin1String("numFmt"))
            formats.insert(styles.attributes().value("numFmtId").toString(),
                           styles.attributes().value("formatCode").toString());
        if (styles.isStartElement() && styles.name() == QLatin1String("cellXfs")) inCellXfs = true;
        if (styles.isEndElement() && styles.name() == QLatin1String("cellXfs")) inCellXfs = false;
        if (inCellXfs && styles.isStartElement() && styles.name() == QLatin1String("xf"))
            xfFormats << formats.value(styles.attributes().value("numFmtId").toString());
    }

    QMap<QString, SheetCell> cells;
    QXmlStreamReader sheet(zip.read("xl/worksheets/sheet1.xml").value_or(QByteArray()));
    QString ref;
    while (!sheet.atEnd()) {
        sheet.readNext();
        if (!sheet.isStartElement()) continue;
        if (sheet.name() == QLatin1String("c")) {
            ref = sheet.attributes().value("r").toString();
            SheetCell& c = cells[ref];
            c.number = sheet.attributes().value("t").isEmpty();
            c.format = xfFormats.value(sheet.attributes().value("s").toInt());
        } else if (sheet.name() == QLatin1String("v") || sheet.name() == QLatin1String("t")) {
            cells[ref].text = sheet.readElementText();
        }
    }
    return cells;
}
