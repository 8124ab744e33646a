/*
 * Builds a sales proposal for a list of positions. readProposalPages loads each position with its
 * first photo and first map attachment, its bookings within the period and its marker status.
 * addPlaceMaps adds small street maps for positions with coordinates. paintProposal draws a cover,
 * one page per position and a summary table; writeProposalPdf renders this to an A4 PDF and
 * ProposalPreview to the preview window. WriteProposalDocument chains these steps: read, choose
 * the file, fetch maps with progress, write and then preview.
 */
#include "positions/ProposalDocument.h"

#include "common/Dialogs.h"
#include "common/PreviewWindow.h"
#include "core/Globals.h"
#include "core/Pub.h"
#include "positions/PositionColors.h"
#include "storage/positions/PositionStatus.h"
#include "storage/positions/AttachmentFiles.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QPainter>
#include <QPrinter>
#include <QProgressDialog>

namespace {
// Pictures are kept at about 150 dots per inch of the boxes they print in.
constexpr int kPictureMaxWidth = 1000;
// With 70 positions the table pages start at rows 0, 32 and 64, giving three table pages.
constexpr int kTableRowsPerPage = 32;

// Only images wider than 1000 px are scaled down, keeping their aspect ratio; an unreadable file
// yields a null image, and drawPicture then prints its placeholder text.
QImage printablePicture(const QString& fileName)
{
    QImage image(positions::attachmentPath(fileName));
    if (image.width() > kPictureMaxWidth) image = image.scaledToWidth(kPictureMaxWidth, Qt::SmoothTransformation);
    return image;
}

QString day(const QDate& d) { return d.toString(QStringLiteral("yyyy年M月d日")); }
QString shortDay(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

// A missing price prints "未定价". A price of 1200.5 with a known unit prints "1200.50 元/" followed
// by the unit text; with no unit text the slash is left out.
QString priceText(const positions::Position& p)
{
    if (!p.price) return QStringLiteral("未定价");
    const QString unit = positions::priceUnitText(p.unit);
    return QString::number(*p.price, 'f', 2) + QStringLiteral(" 元") + (unit.isEmpty() ? QString() : QLatin1Char('/') + unit);
}

// A position counts as placed only with hasBZ equal to 1 and at least one non-zero coordinate; a
// missing coordinate counts as 0.
bool isPlaced(const positions::Position& p)
{
    return p.hasBZ == 1 && (p.jd.value_or(0) != 0 || p.wd.value_or(0) != 0);
}

QString placeText(const positions::Position& p)
{
    if (!isPlaced(p)) return QStringLiteral("尚未在地图上标注");
    return QStringLiteral("经度 %1，纬度 %2").arg(p.jd.value_or(0), 0, 'f', 7).arg(p.wd.value_or(0), 0, 'f', 7);
}

// Draws lines of text from the top of area downwards; returns the height used.
double drawText(QPainter& painter, const QRectF& area, const QString& text, const QFont& font, int flags = Qt::AlignLeft)
{
    painter.setFont(font);
    // The bounding rectangle is measured with the same flags used for drawing, so the height
    // returned matches the wrapped lines actually drawn.
    const QRectF used = painter.boundingRect(area, flags | Qt::TextWordWrap, text);
    painter.drawText(area, flags | Qt::TextWordWrap, text);
    return used.height();
}

void drawPicture(QPainter& painter, const QRectF& box, const QImage& image, const QString& missing)
{
    painter.setPen(Qt::gray);
    painter.drawRect(box);
    painter.setPen(Qt::black);
    if (image.isNull()) {
        drawText(painter, box, missing, printFont(10), Qt::AlignCenter);
        return;
    }
    QSizeF size = image.size();
    // The image is fitted inside the box and centred: a 1000×500 image in a 400×300 box is drawn
    // 400×200, with 50 px above and below.
    size.scale(box.size(), Qt::KeepAspectRatio);
    const QRectF target(box.center() - QPointF(size.width() / 2, size.height() / 2), size);
    painter.drawImage(target, image);
}

class Pages {
public:
    explicit Pages(QPrinter* printer)
        : printer_(printer)
        , mm_(printer->resolution() / 25.4)
        , page_(QPointF(0, 0), QSizeF(printer->pageLayout().paintRectPixels(printer->resolution()).size()))
    {
    }
    double mm(double n) const { return n * mm_; }
    const QRectF& page() const { return page_; }
    // Every page after the first must call next before anything is drawn on it.
    void next() { printer_->newPage(); }

private:
    QPrinter* printer_;
    double mm_;
    QRectF page_;
};

void paintCover(QPainter& painter, const Pages& pages, const ProposalCover& cover, int count)
{
    const QRectF page = pages.page();
    // The title starts a quarter of the way down the cover page.
    double y = page.height() / 4;
    y += drawText(painter, QRectF(0, y, page.width(), page.height()), QStringLiteral("广告位销售提案书"), printFont(28),
                  Qt::AlignHCenter);
    y += pages.mm(20);
    const QStringList lines{
        QStringLiteral("致：") + cover.client,
        QStringLiteral("业务员：") + cover.saler,
        QStringLiteral("提案日期：") + day(cover.date),
        QStringLiteral("提案期间：%1 至 %2").arg(day(cover.start), day(cover.end)),
        QStringLiteral("推荐广告位：%1 个").arg(count),
    };
    for (const QString& line : lines)
        y += drawText(painter, QRectF(pages.mm(40), y, page.width() - pages.mm(80), page.height()), line, printFont(14))
             + pages.mm(4);
}

// 地图位置: the small map (when its tiles came), the coordinates under it.
void paintPlace(QPainter& painter, const Pages& pages, const ProposalPage& item, const QRectF& area, double labelWidth)
{
    drawText(painter, QRectF(0, area.top(), labelWidth, area.height()), QStringLiteral("地图位置："), printFont(11));
    double y = area.top();
    const double lineRoom = pages.mm(8);
    // The map is drawn only when the remaining area can take the coordinates line plus at least 30
    // mm; otherwise only the coordinates are printed.
    if (!item.place.isNull() && area.height() > lineRoom + pages.mm(30)) {
        // The map is sized to three quarters of the width at its own aspect ratio, then shrunk to
        // leave room for the line below it. For an area 160 mm wide and 80 mm high, a 512×384 map
        // becomes 120×90 mm and then 96×72 mm.
        QSizeF box(area.width() * 0.75, area.width() * 0.75 * item.place.height() / item.place.width());
        box.scale(QSizeF(box.width(), area.height() - lineRoom), Qt::KeepAspectRatio);
        painter.drawImage(QRectF(QPointF(area.left(), y), box), item.place);
        painter.setPen(Qt::gray);
        painter.drawRect(QRectF(QPointF(area.left(), y), box));
        painter.setPen(Qt::black);
        y += box.height() + pages.mm(1.5);
    }
    drawText(painter, QRectF(area.left(), y, area.width(), lineRoom), placeText(item.position), printFont(11));
}

void paintPosition(QPainter& painter, const Pages& pages, const ProposalPage& item, const ProposalCover& cover)
{
    const positions::Position& p = item.position;
    const QRectF page = pages.page();
    double y = drawText(painter, QRectF(0, 0, page.width(), page.height()), p.code + QStringLiteral("  ") + p.address,
                        printFont(16));
    y += pages.mm(4);
    // The photo and the map sit side by side with a 6 mm gap, each box in a 4:3 ratio.
    const double half = (page.width() - pages.mm(6)) / 2;
    const double pictureHeight = half * 0.75;
    drawPicture(painter, QRectF(0, y, half, pictureHeight), item.photo, QStringLiteral("（没有实景照）"));
    drawPicture(painter, QRectF(half + pages.mm(6), y, half, pictureHeight), item.map, QStringLiteral("（没有位置图）"));
    y += pictureHeight + pages.mm(6);
    const QList<std::pair<QString, QString>> facts{
        {QStringLiteral("广告位编码"), p.code},
        {QStringLiteral("详细地址"), p.address},
        {QStringLiteral("区域"), p.areaClass},
        {QStringLiteral("媒体类型"), (p.mideaType + QLatin1Char(' ') + p.mideaStyle).trimmed()},
        {QStringLiteral("规格尺寸"), p.size + QStringLiteral("  ") + QString::number(p.areaCount.value_or(0), 'f', 2)
                                           + QStringLiteral("㎡")},
        {QStringLiteral("照明方式"), p.zmStyle},
        {QStringLiteral("刊例价"), priceText(p)},
        {QStringLiteral("提案期间"), QStringLiteral("%1 至 %2").arg(day(cover.start), day(cover.end))},
        {QStringLiteral("档期情况"), availabilityText(item, cover)},
    };
    const double labelWidth = pages.mm(32);
    for (const auto& [label, value] : facts) {
        drawText(painter, QRectF(0, y, labelWidth, page.height()), label + QStringLiteral("："), printFont(11));
        y += drawText(painter, QRectF(labelWidth, y, page.width() - labelWidth, page.height()), value, printFont(11))
             + pages.mm(2.5);
    }
    // The map block gets whatever page height is left below the facts.
    paintPlace(painter, pages, item, QRectF(labelWidth, y, page.width() - labelWidth, page.height() - y), labelWidth);
}

void paintTable(QPainter& painter, Pages& pages, const QList<ProposalPage>& items)
{
    const QRectF page = pages.page();
    const QList<double> widths{0.08, 0.17, 0.45, 0.12, 0.18};
    const QStringList titles{QStringLiteral("序号"), QStringLiteral("编码"), QStringLiteral("详细地址"),
                             QStringLiteral("规格尺寸"), QStringLiteral("刊例价")};
    const double rowHeight = pages.mm(7);
    const auto drawRow = [&](double y, const QStringList& cells, const QFont& font) {
        double x = 0;
        painter.setFont(font);
        for (int c = 0; c < cells.size(); ++c) {
            const QRectF cell(x, y, page.width() * widths[c], rowHeight);
            painter.drawRect(cell);
            painter.drawText(cell.adjusted(pages.mm(1), 0, -pages.mm(1), 0), Qt::AlignVCenter | Qt::AlignLeft,
                             painter.fontMetrics().elidedText(cells[c], Qt::ElideRight, int(cell.width() - pages.mm(2))));
            x += cell.width();
        }
    };
    // The `first == 0` test makes the loop run once even with no items, so the table page with its
    // header and total is always printed; each pass starts a new page.
    for (int first = 0; first < items.size() || first == 0; first += kTableRowsPerPage) {
        pages.next();
        double y = drawText(painter, QRectF(0, 0, page.width(), page.height()), QStringLiteral("推荐广告位一览"),
                            printFont(16)) + pages.mm(4);
        drawRow(y, titles, printFont(10));
        for (int i = first; i < items.size() && i < first + kTableRowsPerPage; ++i) {
            y += rowHeight;
            const positions::Position& p = items[i].position;
            drawRow(y, {QString::number(i + 1), p.code, p.address, p.size, priceText(p)}, printFont(10));
        }
        // The total is printed only under the last rows, and the loop then ends.
        if (first + kTableRowsPerPage >= items.size()) {
            y += rowHeight + pages.mm(4);
            drawText(painter, QRectF(0, y, page.width(), page.height()),
                     QStringLiteral("刊例价合计：") + listPriceTotal(items), printFont(12));
            break;
        }
    }
}
}  // namespace

QList<ProposalPage> readProposalPages(const QList<int>& positionIds, const QDate& start, const QDate& end)
{
    QList<ProposalPage> pages;
    for (const int id : positionIds) {
        ProposalPage page;
        // A position that does not load is skipped, so there may be fewer pages than ids, and the
        // table numbers follow the loaded pages.
        if (positions::loadPosition(id, page.position) != LoadResult::Found) continue;
        QList<positions::Attachment> attachments;
        positions::loadAttachments(id, attachments);
        // Only attachments of type 0 are used. The first one with mapType 1 becomes the photo and
        // the first with mapType 2 the map; later ones are ignored.
        for (const positions::Attachment& a : attachments) {
            if (a.type != 0) continue;
            if (a.mapType == 1 && page.photo.isNull()) page.photo = printablePicture(a.fileName);
            if (a.mapType == 2 && page.map.isNull()) page.map = printablePicture(a.fileName);
        }
        page.bookings = positions::bookingsWithin(id, start, end);
        // A position with no marker status is treated as Idle, which colours its map marker white.
        page.status = positions::markerStatus(id).value_or(positions::Idle);
        pages << page;
    }
    return pages;
}

void addPlaceMaps(QList<ProposalPage>& pages, const emap::MapSettings& settings, const PlaceMapOptions& options)
{
    // placed records the page index of each request, so the pictures returned in request order can
    // be put back on their pages; pages without coordinates keep a null place picture.
    QList<qsizetype> placed;
    QList<PlaceMapRequest> requests;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        const positions::Position& p = pages[i].position;
        if (!isPlaced(p)) continue;
        placed << i;
        requests << PlaceMapRequest{{p.wd.value_or(0), p.jd.value_or(0)}, positions::bookingStatusColor(pages[i].status)};
    }
    const QList<QImage> pictures = drawPlaceMaps(requests, settings, options);
    for (qsizetype n = 0; n < placed.size(); ++n) pages[placed[n]].place = pictures[n];
}

QString availabilityText(const ProposalPage& page, const ProposalCover& cover)
{
    // When the bookings could not be read, the text says so instead of claiming the position is
    // free.
    if (!page.bookings) return QStringLiteral("档期读取失败，请向业务员确认");
    if (page.bookings->isEmpty()) return QStringLiteral("提案期间全部空闲");
    QStringList booked;
    // coveredTo holds the last period day already counted. With bookings in start order,
    // overlapping days are counted once: for a period from day 1 to day 10 with bookings 2–5 and
    // 4–7, the first adds 4 days, the second starts at day 6 and adds 2, leaving 4 free days.
    QDate coveredTo = cover.start.addDays(-1);
    qint64 bookedDays = 0;
    for (const positions::BookedDays& b : *page.bookings) {
        booked << QStringLiteral("%1 至 %2").arg(shortDay(b.start), shortDay(b.end));
        // Days of the period covered, overlapping bookings counted once.
        const QDate from = std::max({b.start, cover.start, coveredTo.addDays(1)});
        const QDate to = std::min(b.end, cover.end);
        if (from <= to) bookedDays += from.daysTo(to) + 1;
        coveredTo = std::max(coveredTo, to);
    }
    // Both ends count, so a period from day 1 to day 10 has 10 days.
    const qint64 freeDays = cover.start.daysTo(cover.end) + 1 - bookedDays;
    const QString rest = freeDays > 0 ? QStringLiteral("，其余 %1 天空闲").arg(freeDays) : QStringLiteral("，提案期间已无空闲");
    return QStringLiteral("已预定 ") + booked.join(QStringLiteral("；")) + rest;
}

QString listPriceTotal(const QList<ProposalPage>& pages)
{
    // Sums are kept per unit in fen as integers, so 1200.5 plus 99.99 adds 120050 and 9999 to give
    // 130049, printed as 1300.49. QMap lists the units in key order.
    QMap<int, qint64> fenByUnit;
    int unpriced = 0;
    for (const ProposalPage& page : pages) {
        const positions::Position& p = page.position;
        // A position without a price, or with a unit that has no text, is counted as unpriced
        // rather than added to any sum.
        if (!p.price || positions::priceUnitText(p.unit).isEmpty()) {
            ++unpriced;
            continue;
        }
        fenByUnit[p.unit] += qRound64(*p.price * 100);
    }
    QStringList parts;
    for (auto it = fenByUnit.cbegin(); it != fenByUnit.cend(); ++it)
        parts << QString::number(it.value() / 100.0, 'f', 2) + QStringLiteral(" 元/") + positions::priceUnitText(it.key());
    if (unpriced > 0) parts << QStringLiteral("另有 %1 个广告位未定价").arg(unpriced);
    // With nothing priced and nothing unpriced, the total reads "0.00 元".
    return parts.isEmpty() ? QStringLiteral("0.00 元") : parts.join(QStringLiteral("，"));
}

void paintProposal(QPrinter* printer, const ProposalCover& cover, const QList<ProposalPage>& items)
{
    QPainter painter(printer);
    Pages pages(printer);
    // The cover uses the printer's first page without calling next; every later page calls next
    // first.
    paintCover(painter, pages, cover, int(items.size()));
    for (const ProposalPage& item : items) {
        pages.next();
        paintPosition(painter, pages, item, cover);
    }
    paintTable(painter, pages, items);
}

bool writeProposalPdf(const QString& path, const ProposalCover& cover, const QList<ProposalPage>& pages)
{
    {
        QPrinter pdf(QPrinter::HighResolution);
        pdf.setOutputFormat(QPrinter::PdfFormat);
        pdf.setOutputFileName(path);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageMargins(QMarginsF(18, 18, 18, 18), QPageLayout::Millimeter);
        pdf.setDocName(QStringLiteral("广告位销售提案书"));
        paintProposal(&pdf, cover, pages);
    }
    return QFileInfo(path).size() > 0 && restoreCharactersInPdf(path);
}

namespace {
// Keeps its own copies of the cover and the pages, so every repaint draws the same document as the
// PDF, on the same A4 page with the same margins.
class ProposalPreview : public PreviewWindow {
public:
    ProposalPreview(const ProposalCover& cover, const QList<ProposalPage>& pages)
        : PreviewWindow(QStringLiteral("广告位销售提案书"))
        , cover_(cover)
        , pages_(pages)
    {
        printer()->setPageSize(QPageSize(QPageSize::A4));
        printer()->setPageMargins(QMarginsF(18, 18, 18, 18), QPageLayout::Millimeter);
        showFirstPage();
    }

protected:
    void paintPages(QPrinter* printer) const override { paintProposal(printer, cover_, pages_); }

private:
    ProposalCover cover_;
    QList<ProposalPage> pages_;
};

// The tiles come while a box says so; 取消 leaves the pages with their coordinates alone.
void addPlaceMapsShowingProgress(QList<ProposalPage>& pages)
{
    // A range of 0 to 0 shows a busy bar until the first progress call sets the maximum, and the
    // box appears only after 300 ms. With auto-reset and auto-close off, reaching the maximum does
    // not close the box or clear wasCanceled.
    QProgressDialog box(QStringLiteral("正在取得地图…"), QStringLiteral("取消"), 0, 0, QApplication::activeWindow());
    box.setWindowTitle(QStringLiteral("广告位销售提案书"));
    box.setWindowModality(Qt::ApplicationModal);
    box.setAutoReset(false);
    box.setAutoClose(false);
    box.setMinimumDuration(300);
    PlaceMapOptions options;
    // After a cancel the callback returns false, which stops the fetch; places whose tiles had not
    // all arrived get no map.
    options.progress = [&box](int done, int total) {
        box.setMaximum(total);
        box.setValue(done);
        return !box.wasCanceled();
    };
    addPlaceMaps(pages, emap::readMapSettings(GAppPath + QStringLiteral("MapPara.Ini")), options);
}

// Control characters are removed and characters not allowed in file names become '_';
// LeftUtf8Bytes then cuts the name to 200 before ".pdf" is added.
QString proposedFileName(const QString& client)
{
    QString name = RemoveControlChars(client, false);
    for (const QChar c : QStringLiteral("/\\:*?\"<>|")) name.replace(c, QLatin1Char('_'));
    return LeftUtf8Bytes(QStringLiteral("提案书_") + name, 200) + QStringLiteral(".pdf");
}
}  // namespace

void WriteProposalDocument(const ProposalCover& cover, const QList<int>& positionIds)
{
    QList<ProposalPage> pages = readProposalPages(positionIds, cover.start, cover.end);
    // Nothing is written when no position loaded.
    if (pages.isEmpty()) return dialogs().warning(QStringLiteral("读取数据发生错误！"));
    QString path = dialogs().saveFileName(QStringLiteral("保存提案书"), GAppPath + proposedFileName(cover.client),
                                          QStringLiteral("PDF文件(*.pdf)"));
    if (path.isEmpty()) return;
    // The check ignores letter case, so a name ending in ".PDF" is kept as it is.
    if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) path += QStringLiteral(".pdf");
    // Maps are fetched only after a file is chosen, so cancelling the save dialog costs no network
    // requests.
    addPlaceMapsShowingProgress(pages);
    if (!writeProposalPdf(path, cover, pages))
        return dialogs().warning(QStringLiteral("写入提案书文件发生错误：") + QDir::toNativeSeparators(path));
    // The preview opens only after the PDF was written successfully.
    ProposalPreview preview(cover, pages);
    preview.exec();
}
