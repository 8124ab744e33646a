/*
 * Implements the shared print preview dialog and the fix-up applied to exported PDFs. The dialog
 * owns one high-resolution printer, and the embedded preview widget paints through it. Whenever
 * the widget needs pages it asks the subclass's paintPages, and each previewChanged refreshes the
 * page label, the orientation buttons and the zoom box. Printing reuses that printer after the
 * print dialog. PDF export paints onto a separate printer with the same page layout, then rewrites
 * radical codes in the file's character maps with same-length codes of ordinary characters.
 */
#include "common/PreviewWindow.h"

#include "common/Dialogs.h"
#include "common/EditorParts.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRawFont>
#include <QRegularExpression>
#include <QSaveFile>
#include <QVBoxLayout>

namespace {
const QString kFitWidth = QStringLiteral("自适应页宽");
const QString kWholePage = QStringLiteral("整页显示");
constexpr double kMarginMm = 15;
}  // namespace

QFont printFont(double pointSize)
{
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPointSizeF(pointSize);
    return font;
}

namespace {

bool isRadical(char32_t c) { return (c >= 0x2E80 && c <= 0x2EFF) || (c >= 0x2F00 && c <= 0x2FDF); }

// Each radical and the ordinary character the printout font shows with the
// same glyph (⼾ and 户, not the 戶 its compatibility mapping names).
const QHash<char32_t, char16_t>& radicalCharacters()
{
    static const QHash<char32_t, char16_t> characters = [] {
        const QRawFont font = QRawFont::fromFont(printFont(12));
        // Yields 0 unless the code point maps to exactly one glyph. Since 0 is never stored as a
        // key, characters the font cannot draw never match a radical in the second loop.
        auto glyphOf = [&font](char32_t c) {
            const QList<quint32> glyphs = font.glyphIndexesForString(QString::fromUcs4(&c, 1));
            return glyphs.size() == 1 ? glyphs[0] : 0u;
        };
        QHash<quint32, char32_t> radicalOfGlyph;
        for (char32_t c = 0x2E80; c <= 0x2FDF; ++c)
            if (const quint32 glyph = isRadical(c) ? glyphOf(c) : 0) radicalOfGlyph.insert(glyph, c);
        QHash<char32_t, char16_t> out;
        // Scanning upward and keeping only the first match gives each radical the lowest ordinary
        // code point drawn with its glyph. The char16_t counter reaches 0xA000 and stops without
        // wrapping.
        for (char16_t c = 0x4E00; c <= 0x9FFF; ++c) {
            const auto radical = radicalOfGlyph.constFind(glyphOf(c));
            if (radical != radicalOfGlyph.cend() && !out.contains(*radical)) out.insert(*radical, c);
        }
        return out;
    }();
    return characters;
}

// "<2F34>" becomes "<5E7F>"; any other code stays.
QByteArray ordinaryCode(const QByteArray& hex)
{
    // A token that does not parse as hex gives 0, which is not a radical, so it comes back
    // unchanged.
    const char32_t code = hex.toUInt(nullptr, 16);
    if (!isRadical(code)) return hex;
    char16_t character = radicalCharacters().value(code);
    // A radical the font does not draw like an ordinary character uses its NFKC mapping instead.
    // This only happens when that mapping is a single character outside the radical blocks;
    // otherwise the original code is kept.
    if (!character) {
        const QString compatible = QString::fromUcs4(&code, 1).normalized(QString::NormalizationForm_KC);
        if (compatible.size() != 1 || isRadical(compatible.at(0).unicode())) return hex;
        character = compatible.at(0).unicode();
    }
    // The result is padded to four uppercase hex digits, the length of the token it replaces; a
    // value of 0x3C0 would become "03C0".
    return QByteArray::number(character, 16).toUpper().rightJustified(4, '0');
}

// One line of a bfchar or bfrange section: "<glyph> <code>", "<first> <last>
// [<code> …]" or "<first> <last> <code>"; a range of several glyphs counts up
// from its code and is left alone.
QByteArray restoreLine(const QByteArray& line, bool range)
{
    static const QRegularExpression codeToken(QStringLiteral("<([0-9A-Fa-f]{4})>"));
    QList<QRegularExpressionMatch> codes;
    for (const QRegularExpressionMatch& m : codeToken.globalMatch(QString::fromLatin1(line))) codes << m;
    // On bfrange lines the first two tokens are the glyph bounds. Bracketed lists are rewritten
    // entry by entry, and so is a single-glyph range such as "<0102> <0102> <2F34>". A range like
    // "<0102> <0105> <2F34>" is returned untouched.
    const bool listed = line.contains('[');
    if (range && !listed && (codes.size() != 3 || codes[0].captured(1) != codes[1].captured(1))) return line;
    QByteArray out = line;
    // Destinations start after the source: one token for bfchar, two for bfrange. Every
    // replacement keeps the same length, so the start offsets taken from the unmodified line stay
    // valid for the later tokens. Latin-1 conversion keeps character and byte positions equal.
    for (qsizetype i = range ? 2 : 1; i < codes.size(); ++i) {
        const QByteArray hex = codes[i].captured(1).toLatin1();
        out.replace(codes[i].capturedStart(1), 4, ordinaryCode(hex));
    }
    return out;
}

}  // namespace

bool restoreCharactersInPdf(const QString& path)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) return false;
    QList<QByteArray> lines = in.readAll().split('\n');
    in.close();
    enum { Outside, Chars, Ranges } section = Outside;
    for (QByteArray& line : lines) {
        // Only lines strictly between a begin marker and the next line starting with endbf are
        // rewritten. The marker lines and everything outside them pass through. Rejoining on '\n'
        // therefore keeps the file's length and offsets.
        if (line.endsWith("beginbfchar")) section = Chars;
        else if (line.endsWith("beginbfrange")) section = Ranges;
        else if (line.startsWith("endbf")) section = Outside;
        else if (section != Outside) line = restoreLine(line, section == Ranges);
    }
    // QSaveFile writes to a temporary file and replaces the target only on a successful commit.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) return false;
    out.write(lines.join('\n'));
    return out.commit();
}

PreviewWindow::PreviewWindow(const QString& title, QWidget* parent)
    : ModalDialog(parent)
    , printer_(new QPrinter(QPrinter::HighResolution))
{
    setWindowTitle(title);
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    printer_->setPageMargins(QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter);
    auto* layout = new QVBoxLayout(this);
    auto* tools = new QHBoxLayout;
    cmb = new QComboBox(this);
    editorparts::makeEditable(cmb);
    cmb->setInsertPolicy(QComboBox::NoInsert);
    cmb->addItems({"200%", "150%", "100%", "75%", "50%", "25%", "10%", kFitWidth, kWholePage});
    firstPageButton = new QPushButton(QStringLiteral("第一页"), this);
    priorPageButton = new QPushButton(QStringLiteral("前一页"), this);
    nextPageButton = new QPushButton(QStringLiteral("下一页"), this);
    lastPageButton = new QPushButton(QStringLiteral("末页"), this);
    pageLabel = new QLabel(this);
    portraitButton = new QPushButton(QStringLiteral("纵向"), this);
    landscapeButton = new QPushButton(QStringLiteral("横向"), this);
    printButton = new QPushButton(QStringLiteral("打印"), this);
    pdfButton = new QPushButton(QStringLiteral("导出PDF"), this);
    closeButton = new QPushButton(QStringLiteral("关闭"), this);
    tools->addWidget(cmb);
    for (QWidget* w : std::initializer_list<QWidget*>{firstPageButton, priorPageButton, nextPageButton, lastPageButton, pageLabel}) tools->addWidget(w);
    tools->addSpacing(12);
    for (QWidget* w : std::initializer_list<QWidget*>{portraitButton, landscapeButton}) tools->addWidget(w);
    tools->addStretch();
    for (QWidget* w : std::initializer_list<QWidget*>{printButton, pdfButton, closeButton}) tools->addWidget(w);
    layout->addLayout(tools);
    preview = new QPrintPreviewWidget(printer_, this);
    layout->addWidget(preview, 1);
    resize(900, 700);

    // paintPages is looked up when painting happens, after the subclass is fully built.
    connect(preview, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* printer) { paintPages(printer); });
    connect(preview, &QPrintPreviewWidget::previewChanged, this, [this] {
        showPage();
        showZoom();
    });
    connect(cmb, &QComboBox::activated, this, &PreviewWindow::applyZoomText);
    editorparts::onEnter(cmb->lineEdit(), [this] { applyZoomText(); });
    // editingFinished also fires on Enter while the box keeps focus. The focus test leaves that
    // case to the Enter handler, so only leaving the box applies the text here.
    connect(cmb->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        if (!cmb->hasFocus()) applyZoomText();
    });
    connect(firstPageButton, &QPushButton::clicked, this, [this] { goToPage(1); });
    // goToPage clamps the page, so prior on page 1 and next on the last page stay where they are.
    connect(priorPageButton, &QPushButton::clicked, this, [this] { goToPage(currentPage() - 1); });
    connect(nextPageButton, &QPushButton::clicked, this, [this] { goToPage(currentPage() + 1); });
    connect(lastPageButton, &QPushButton::clicked, this, [this] { goToPage(pageCount()); });
    connect(portraitButton, &QPushButton::clicked, this, [this] { setOrientation(QPageLayout::Portrait); });
    connect(landscapeButton, &QPushButton::clicked, this, [this] { setOrientation(QPageLayout::Landscape); });
    connect(printButton, &QPushButton::clicked, this, &PreviewWindow::onPrintClicked);
    connect(pdfButton, &QPushButton::clicked, this, &PreviewWindow::onPdfClicked);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
}

PreviewWindow::~PreviewWindow()
{
    // The preview paints through this window until it is gone.
    delete preview;
    // The printer is deleted last because the preview was built on it.
    delete printer_;
}

void PreviewWindow::showFirstPage()
{
    // Repaints from the current data before fitting, so the page count goToPage clamps to is up to
    // date.
    preview->updatePreview();
    preview->setZoomMode(QPrintPreviewWidget::FitToWidth);
    goToPage(1);
}

int PreviewWindow::pageCount() const { return preview->pageCount(); }

int PreviewWindow::currentPage() const { return preview->currentPage(); }

void PreviewWindow::goToPage(int page)
{
    // With 3 pages, a request for 4 gives 3. With no pages the upper bound is still 1.
    preview->setCurrentPage(qBound(1, page, qMax(1, pageCount())));
    showPage();
}

void PreviewWindow::showPage()
{
    pageLabel->setText(QString::asprintf("%d / %d", currentPage(), pageCount()));
    portraitButton->setEnabled(printer_->pageLayout().orientation() != QPageLayout::Portrait);
    landscapeButton->setEnabled(printer_->pageLayout().orientation() != QPageLayout::Landscape);
}

void PreviewWindow::showZoom()
{
    // The blocker keeps the box's signals quiet while its text is rewritten from the widget's
    // actual factor; 0.753 shows as "75%".
    const QSignalBlocker quiet(cmb);
    cmb->setEditText(QString::number(qRound(preview->zoomFactor() * 100)) + QLatin1Char('%'));
}

void PreviewWindow::applyZoomText()
{
    const QString text = cmb->currentText().trimmed();
    if (text == kFitWidth) {
        preview->fitToWidth();
    } else if (text == kWholePage) {
        preview->fitInView();
    } else {
        // "150%" and "150" both give 150, which becomes a factor of 1.5. Non-numeric text parses
        // as 0 and is refused like "8" or "600", and the box then shows the current zoom again.
        const QString digits = text.endsWith(QLatin1Char('%')) ? text.chopped(1) : text;
        const int percent = digits.toInt();
        if (percent < 10 || percent > 500) {
            dialogs().error(QStringLiteral("请输入数值 10 到 500"));
            showZoom();
            return;
        }
        preview->setZoomFactor(percent / 100.0);
    }
    showZoom();
}

void PreviewWindow::setOrientation(QPageLayout::Orientation orientation)
{
    preview->setOrientation(orientation);
    showPage();
}

void PreviewWindow::onPrintClicked()
{
    printer_->setCopyCount(1);
    printer_->setDocName(windowTitle());
    QPrintDialog choose(printer_, this);
    if (choose.exec() == QDialog::Accepted) preview->print();
}

void PreviewWindow::onPdfClicked()
{
    QString path = dialogs().saveFileName(QStringLiteral("导出PDF"), QString(), QStringLiteral("PDF文件(*.pdf)"));
    if (path.isEmpty()) return;
    if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) path += QStringLiteral(".pdf");
    if (!writePdf(path)) dialogs().warning(QStringLiteral("写入PDF文件发生错误！"));
}

bool PreviewWindow::writePdf(const QString& path) const
{
    // A separate printer keeps settings chosen in the print dialog out of the export; only the
    // page layout is copied.
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    pdf.setOutputFileName(path);
    pdf.setPageLayout(printer_->pageLayout());
    paintPages(&pdf);
    // A missing or empty file counts as failure, and the character maps are not rewritten in that
    // case.
    return QFileInfo(path).size() > 0 && restoreCharactersInPdf(path);
}
