/*
 * Runs the slide show. The constructor builds a title band, two picture areas, a facts grid and a
 * status line that together fill the primary screen. startOne or startList sets the position list
 * and shows row 1; showRow clears the slide and, for a row inside the list, loads the position's
 * facts and picture attachments. Rows outside the list show a start or end title slide, except
 * that passing the end of a single-position show closes it. With a folder, keys and clicks are
 * ignored and a timer grabs and saves each slide while advancing; without one, the user moves
 * between rows.
 */
#include "positions/TfrmGGPZS.h"

#include "common/Dialogs.h"
#include "core/Pub.h"
#include "positions/ProposalFile.h"
#include "positions/TfrmResFJ.h"
#include "storage/positions/AttachmentFiles.h"
#include "storage/positions/PositionRecords.h"
#include "storage/positions/PositionShow.h"

#include <QDir>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace {
const QColor kTitleBand(255, 102, 0);
const QColor kCodeBox(0, 204, 0);

// Makes a label that fills its own background and draws white text; used for the title band and
// the code box.
QLabel* colouredLabel(const QString& text, const QColor& background, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setAutoFillBackground(true);
    QPalette p = label->palette();
    p.setColor(QPalette::Window, background);
    p.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(p);
    return label;
}

// Formats with two decimals and shows an empty value as 0.00; example: 12.5 gives "12.50".
QString number(const std::optional<double>& value) { return QString::number(value.value_or(0), 'f', 2); }
}  // namespace

TfrmGGPZS::TfrmGGPZS(QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint)
{
    setWindowTitle(QStringLiteral("广告牌动态展示"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(buildTitleBand());
    // Pictures get stretch 3 and facts 1, so the pictures take three quarters of the height left
    // after the title band and status line.
    layout->addWidget(buildPictures(), 3);
    layout->addWidget(buildFacts(), 1);
    statusLabel = new QLabel(this);
    statusLabel->setContentsMargins(12, 4, 12, 4);
    layout->addWidget(statusLabel);
    // One second between written slides unless setOutputInterval changes it; the timer starts only
    // in showEvent, and only for a show with a folder.
    outputTimer_.setInterval(1000);
    connect(&outputTimer_, &QTimer::timeout, this, &TfrmGGPZS::writeSlide);
    // Covers the whole primary screen; with no screen the default size stays.
    if (QScreen* screen = QGuiApplication::primaryScreen()) setGeometry(screen->geometry());
}

QWidget* TfrmGGPZS::buildTitleBand()
{
    auto* band = colouredLabel(QString(), kTitleBand, this);
    auto* row = new QHBoxLayout(band);
    titleLabel = new QLabel(QStringLiteral("媒体位置"), band);
    QFont big = titleLabel->font();
    big.setPointSize(24);
    big.setBold(true);
    titleLabel->setFont(big);
    titleLabel->setStyleSheet(QStringLiteral("color: white"));
    codeLabel = colouredLabel(QStringLiteral("媒体编码"), kCodeBox, band);
    codeLabel->setFont(big);
    codeLabel->setContentsMargins(12, 4, 12, 4);
    row->addWidget(titleLabel, 1);
    row->addWidget(codeLabel);
    return band;
}

QWidget* TfrmGGPZS::buildPictures()
{
    auto* area = new QWidget(this);
    auto* row = new QHBoxLayout(area);
    placeholders_[0] = QStringLiteral("在广告位基本信息中添加类型为[实景图]的图片用于展示");
    placeholders_[1] = QStringLiteral("在广告位基本信息中添加类型为[位置图]的图片用于展示");
    sitePictureLabel = new QLabel(placeholders_[0], area);
    placePictureLabel = new QLabel(placeholders_[1], area);
    for (QLabel* paper : {sitePictureLabel, placePictureLabel}) {
        paper->setAlignment(Qt::AlignCenter);
        paper->setMinimumSize(1, 1);
        // The ignored size policy and 1-pixel minimum let the labels shrink below their pixmap's
        // size, so fitPictures can scale to whatever room the layout gives.
        paper->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        row->addWidget(paper, 1);
    }
    return area;
}

QWidget* TfrmGGPZS::buildFacts()
{
    auto* area = new QWidget(this);
    auto* grid = new QGridLayout(area);
    grid->setContentsMargins(12, 4, 12, 4);
    const QList<std::pair<QString, QLabel**>> facts{
        {QStringLiteral("媒体位置："), &placeLabel}, {QStringLiteral("媒体类型："), &typeLabel},
        {QStringLiteral("媒体规格："), &sizeLabel},  {QStringLiteral("视野距离："), &viewLabel},
        {QStringLiteral("运营时间："), &timeLabel},  {QStringLiteral("媒体价格："), &priceLabel},
        {QStringLiteral("多价格："), &multiPriceLabel}, {QStringLiteral("人流量："), &flowLabel},
    };
    for (int i = 0; i < facts.size(); ++i) {
        // Places two facts per grid row: fact i goes to row i/2, with its caption in column
        // (i%2)*2 and its value beside it. Example: fact 5, the price, lands at row 2, columns 2
        // and 3.
        grid->addWidget(new QLabel(facts[i].first, area), i / 2, (i % 2) * 2);
        *facts[i].second = new QLabel(area);
        grid->addWidget(*facts[i].second, i / 2, (i % 2) * 2 + 1);
    }
    grid->addWidget(new QLabel(QStringLiteral("媒体介绍："), area), 0, 4, Qt::AlignTop);
    introLabel = new QLabel(area);
    introLabel->setWordWrap(true);
    introLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The introduction spans rows 0 to 3 in column 5, beside all eight facts, and column 5 gets
    // twice the stretch of each value column.
    grid->addWidget(introLabel, 0, 5, 4, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setColumnStretch(5, 2);
    return area;
}

void TfrmGGPZS::startOne(int positionId)
{
    // A one-entry list; single_ makes stepping past its end close the show instead of showing the
    // end slide.
    positions_ = {positionId};
    single_ = true;
    folder_.clear();
    showRow(1);
}

void TfrmGGPZS::startList(const QList<int>& positionIds, const QString& folder)
{
    positions_ = positionIds;
    single_ = false;
    folder_ = folder;
    showRow(1);
}

void TfrmGGPZS::clearSlide(const QString& title)
{
    titleLabel->setText(title);
    for (QLabel* label : {codeLabel, placeLabel, typeLabel, sizeLabel, viewLabel, timeLabel, priceLabel, multiPriceLabel, flowLabel,
                          introLabel, statusLabel})
        label->clear();
    files_.clear();
    shown_ = 0;
    // Dropping both images makes fitPictures show the placeholder texts again until loadPictures
    // sets new pictures.
    for (int side = 0; side < 2; ++side) pictures_[side] = QImage();
    fitPictures();
}

void TfrmGGPZS::showRow(int row)
{
    // row_ keeps the requested row even when it lies outside the list, so nextRow and priorRow
    // step from there. Example with three positions: row 0 gives the start slide, rows 1 to 3 show
    // positions_[0] to positions_[2], and row 4 gives the end slide. In a single show, row 2
    // closes it.
    row_ = row;
    if (row <= 0) return clearSlide(QStringLiteral("已到开头"));
    if (row > lastRow()) {
        if (single_) {
            close();
            return;
        }
        return clearSlide(QStringLiteral("已到末尾"));
    }
    clearSlide(QString());
    loadPosition(positions_[row - 1]);
    loadPictures(positions_[row - 1]);
}

void TfrmGGPZS::loadPosition(int id)
{
    positions::Position p;
    // Any result other than Found leaves the cleared slide with an empty title.
    if (positions::loadPosition(id, p) != LoadResult::Found) return;
    titleLabel->setText(p.address);
    codeLabel->setText(p.code);
    placeLabel->setText(p.address);
    typeLabel->setText(p.mideaType + QLatin1Char(' ') + p.mideaStyle + QLatin1Char(' ') + p.zmStyle);
    // Shows the size text, then the area with two decimals and ㎡; an empty area shows 0.00㎡.
    sizeLabel->setText(p.size + QLatin1Char(' ') + number(p.areaCount) + QStringLiteral("㎡"));
    viewLabel->setText(p.viewStep);
    timeLabel->setText(p.zsTime);
    priceLabel->setText(number(p.price) + QLatin1Char('/') + positions::priceUnitText(p.unit));
    multiPriceLabel->setText(p.multiPrice);
    flowLabel->setText(p.rll + QStringLiteral("   ") + p.cll);
    introLabel->setText(p.js);
}

void TfrmGGPZS::loadPictures(int id)
{
    QList<positions::Attachment> attachments;
    // A failed read leaves both placeholders and an empty status line.
    if (!positions::loadAttachments(id, attachments)) return;
    QStringList others;
    bool placed[2] = {false, false};
    for (const positions::Attachment& a : attachments) {
        // Only attachments of type 0 are considered. Among them, mapType 1 and 2 pick the left and
        // right area, 0 marks an extra picture, and any other value is skipped.
        if (a.type != 0) continue;
        const int side = a.mapType - 1;
        // The first attachment for each side wins; a later one with the same mapType is neither
        // shown nor added to files_.
        if ((side == 0 || side == 1) && !placed[side]) {
            placed[side] = true;
            setPicture(side, a.fileName);
            // files_ begins with the pictures placed on the sides, counted by shown_, and the
            // others are appended after them, so Enter pages on from the first picture not yet
            // shown.
            files_ << a.fileName;
            ++shown_;
        } else if (a.mapType == 0) {
            others << a.fileName;
        }
    }
    statusLabel->setText(others.isEmpty()
                           ? QStringLiteral("本广告位没有其他的介绍图片了")
                           : QStringLiteral("本广告位还有 %1 张其他的介绍图片，请按 Enter(回车)切换").arg(others.size()));
    files_ << others;
    fitPictures();
}

void TfrmGGPZS::setPicture(int side, const QString& fileName)
{
    // A missing or broken file leaves the area as it was.
    QImage image(positions::attachmentPath(fileName));
    if (!image.isNull()) pictures_[side] = image;
}

void TfrmGGPZS::showMorePictures()
{
    // Example: site photo, map and three others give files_ of 5 and shown_ 2. The first Enter
    // shows files_[2] and files_[3]. The second shows files_[4] on the left, and the right keeps
    // its picture.
    for (int side = 0; side < 2; ++side)
        if (shown_ + side < files_.size()) setPicture(side, files_[shown_ + side]);
    // shown_ keeps growing past the end of the list, after which further presses change nothing.
    shown_ += 2;
    fitPictures();
}

void TfrmGGPZS::fitPictures()
{
    QLabel* papers[2] = {sitePictureLabel, placePictureLabel};
    for (int side = 0; side < 2; ++side) {
        if (pictures_[side].isNull()) {
            papers[side]->setPixmap(QPixmap());
            papers[side]->setText(placeholders_[side]);
            continue;
        }
        // Scales down to the label's room but never up. Example: a 4000×3000 photo in an 800×500
        // area uses factor min(1, 0.2, 0.1667) and becomes 667×500.
        const QSize size = fittedSize(pictures_[side].size(), papers[side]->contentsRect().size());
        papers[side]->setPixmap(QPixmap::fromImage(pictures_[side].scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    }
}

void TfrmGGPZS::nextRow()
{
    // Past the closing slide the show ends.
    if (row_ > lastRow()) {
        close();
        return;
    }
    // From the end slide, where row_ is lastRow()+1, the next step closes the show; before that
    // each step goes through showRow.
    showRow(row_ + 1);
}

// Never goes below row 0, the start slide; further backward steps stay there.
void TfrmGGPZS::priorRow() { showRow(qMax(row_ - 1, 0)); }

void TfrmGGPZS::keyPressEvent(QKeyEvent* event)
{
    if (!folder_.isEmpty()) return;  // a show writing pictures takes no keys
    switch (event->key()) {
    case Qt::Key_Escape: close(); break;
    case Qt::Key_Return:
    case Qt::Key_Enter: showMorePictures(); break;
    // F5 reloads the current row clamped to 1..lastRow; example: from the end slide of three
    // positions, row 4 becomes 3. An empty list gives row 1, which is the end slide.
    case Qt::Key_F5: showRow(qBound(1, row_, qMax(lastRow(), 1))); break;
    case Qt::Key_Space:
    case Qt::Key_Right:
    case Qt::Key_Down:
    case Qt::Key_PageDown:
    case Qt::Key_N: nextRow(); break;
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_PageUp:
    case Qt::Key_Backspace:
    case Qt::Key_P: priorRow(); break;
    case Qt::Key_Home: showRow(1); break;
    case Qt::Key_End: showRow(qMax(lastRow(), 1)); break;
    default: QDialog::keyPressEvent(event);
    }
}

void TfrmGGPZS::mousePressEvent(QMouseEvent*)
{
    // A click advances like Space, except in a show that writes pictures.
    if (folder_.isEmpty()) nextRow();
}

void TfrmGGPZS::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Fits the pictures again once the dialog has its full-screen size, since the labels may have
    // had no room before.
    fitPictures();
    // Only a show with a folder writes slides; hideEvent stops the timer, so closing ends the
    // writing.
    if (!folder_.isEmpty()) outputTimer_.start();
}

void TfrmGGPZS::hideEvent(QHideEvent* event)
{
    outputTimer_.stop();
    QDialog::hideEvent(event);
}

void TfrmGGPZS::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    fitPictures();
}

void TfrmGGPZS::writeSlide()
{
    // Two slides written within one second get distinct names.
    QDir().mkpath(folder_);
    // grab() captures the widget's current look, which is saved as JPEG at quality 80. A failed
    // save stops the timer, warns with the path and closes the show.
    const QString path = QDir(folder_).filePath(NewStampedFileName(folder_, QStringLiteral(".jpg")));
    if (!grab().save(path, "JPG", 80)) {
        outputTimer_.stop();
        dialogs().warning(QStringLiteral("写入图片文件发生错误：") + QDir::toNativeSeparators(path));
        close();
        return;
    }
    // Each tick writes the current slide and then advances. So rows 1 to N and the end slide are
    // each written once, and the tick after the end slide closes the show; the start slide is
    // never written.
    nextRow();
}

void ShowPositionSlides(int positionId)
{
    // Runs modally and returns when the show closes.
    TfrmGGPZS show;
    show.startOne(positionId);
    show.exec();
}

void ShowProposalSlides(const QString& folder)
{
    TfrmGGPZS show;
    // readProposalPositions supplies the ids; an empty folder makes the show interactive with no
    // writing.
    show.startList(readProposalPositions(), folder);
    show.exec();
}
