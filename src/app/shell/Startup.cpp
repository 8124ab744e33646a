/*
 * Prepares the application before its first window: sets a drawn icon, the Chinese locale, Qt's
 * Chinese catalogue and a small translator for texts missing from it. The icon is painted on a
 * 64-unit grid, scaled to each size. Qt asks the most recently installed translator first, and an
 * empty answer passes the question on.
 */
#include "shell/Startup.h"

#include <QApplication>
#include <QHash>
#include <QLibraryInfo>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QTranslator>

namespace {

// The few texts of Qt's dialogs that its Chinese catalogue leaves in English.
class MissingQtTexts : public QTranslator {
public:
    using QTranslator::QTranslator;
    // It claims to be non-empty: installing an empty translator reports failure, and
    // installTranslator below would then delete it.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText, const char* = nullptr, int = -1) const override
    {
        static const QHash<QString, QString> texts = {
            {QStringLiteral("QAbstractFileIconProvider|Folder"), QStringLiteral("文件夹")},
            {QStringLiteral("QAbstractFileIconProvider|Drive"), QStringLiteral("驱动器")},
        };
        // Keys are "context|source"; any other text gets an empty string, which Qt treats as
        // untranslated and passes to the next translator.
        return texts.value(QString::fromLatin1(context) + u'|' + QString::fromLatin1(sourceText));
    }
};

QPixmap drawnIcon(int side)
{
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Drawing uses 64 units per side; for side 16 everything is scaled by 0.25.
    p.scale(side / 64.0, side / 64.0);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x3a, 0x6e, 0xa5));
    p.drawRoundedRect(QRectF(0, 0, 64, 64), 12, 12);
    p.setBrush(QColor(0xe8, 0xe8, 0xe8));
    p.drawRect(QRectF(24, 40, 4, 18));
    p.drawRect(QRectF(36, 40, 4, 18));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(8, 10, 48, 32), 3, 3);
    p.setBrush(QColor(0xf5, 0xa6, 0x23));
    p.drawRect(QRectF(12, 14, 40, 24));
    QPainterPath hills;
    hills.moveTo(14, 34);
    for (const QPointF& point : {QPointF(24, 22), QPointF(31, 30), QPointF(37, 24), QPointF(50, 34)}) hills.lineTo(point);
    hills.closeSubpath();
    p.setOpacity(0.85);
    p.setBrush(Qt::white);
    p.drawPath(hills);
    p.setOpacity(1);
    p.drawEllipse(QPointF(44, 20), 3, 3);
    return pixmap;
}

void installTranslator(QTranslator* translator)
{
    // Translators that install are owned by qApp; one that fails is deleted at once.
    if (!QApplication::installTranslator(translator)) delete translator;
}

}  // namespace

namespace startup {

QIcon programIcon()
{
    QIcon icon;
    // Several sizes let each place that shows the icon pick a sharp one instead of scaling one
    // image.
    for (int side : {16, 24, 32, 48, 64, 128}) icon.addPixmap(drawnIcon(side));
    return icon;
}

void prepareApplication()
{
    QApplication::setWindowIcon(programIcon());
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    QLocale::setDefault(chinese);
    auto* qtTexts = new QTranslator(qApp);
    // Loads Qt's qtbase catalogue for the Chinese locale from Qt's translations folder; when none
    // is found, the translator is dropped.
    if (qtTexts->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(qtTexts);
    else
        delete qtTexts;
    // Installed last, so asked first; it answers only what the catalogue lacks.
    installTranslator(new MissingQtTexts(qApp));
}

}  // namespace startup
