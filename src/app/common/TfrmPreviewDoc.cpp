#include "common/TfrmPreviewDoc.h"

#include "common/Dialogs.h"
#include "common/EditorParts.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {
const QString kFitWidth = QStringLiteral("自适应页宽");
const QString kWholePage = QStringLiteral("整页显示");
constexpr double kMarginMm = 20;
}  // namespace

TfrmPreviewDoc::TfrmPreviewDoc(QWidget* parent)
    : QDialog(parent)
    , printer_(new QPrinter(QPrinter::HighResolution))
{
    setWindowTitle(QStringLiteral("文档打印预览"));
    printer_->setPageMargins(QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter);
    auto* layout = new QVBoxLayout(this);
    auto* tools = new QHBoxLayout;
    cmb = new QComboBox(this);
    cmb->setEditable(true);
    cmb->setInsertPolicy(QComboBox::NoInsert);
    cmb->addItems({"200%", "150%", "100%", "75%", "50%", "25%", "10%", kFitWidth, kWholePage});
    cmdFirst = new QPushButton(QStringLiteral("第一页"), this);
    cmdPrior = new QPushButton(QStringLiteral("前一页"), this);
    cmdNext = new QPushButton(QStringLiteral("下一页"), this);
    cmdLast = new QPushButton(QStringLiteral("末页"), this);
    lblPage = new QLabel(this);
    cmdPrint = new QPushButton(QStringLiteral("打印"), this);
    cmdPdf = new QPushButton(QStringLiteral("导出PDF"), this);
    cmdClose = new QPushButton(QStringLiteral("关闭"), this);
    tools->addWidget(cmb);
    for (QWidget* w : std::initializer_list<QWidget*>{cmdFirst, cmdPrior, cmdNext, cmdLast, lblPage})
        tools->addWidget(w);
    tools->addStretch();
    for (QWidget* w : std::initializer_list<QWidget*>{cmdPrint, cmdPdf, cmdClose}) tools->addWidget(w);
    layout->addLayout(tools);
    preview = new QPrintPreviewWidget(printer_, this);
    layout->addWidget(preview, 1);
    resize(800, 700);

    connect(preview, &QPrintPreviewWidget::paintRequested, this, &TfrmPreviewDoc::paintDocument);
    connect(preview, &QPrintPreviewWidget::previewChanged, this, [this] {
        showPage();
        showZoom();
    });
    connect(cmb, &QComboBox::activated, this, &TfrmPreviewDoc::applyZoomText);
    editorparts::onEnter(cmb->lineEdit(), [this] { applyZoomText(); });
    connect(cmb->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        if (!cmb->hasFocus()) applyZoomText();
    });
    connect(cmdFirst, &QPushButton::clicked, this, [this] { goToPage(1); });
    connect(cmdPrior, &QPushButton::clicked, this, [this] { goToPage(currentPage() - 1); });
    connect(cmdNext, &QPushButton::clicked, this, [this] { goToPage(currentPage() + 1); });
    connect(cmdLast, &QPushButton::clicked, this, [this] { goToPage(pageCount()); });
    connect(cmdPrint, &QPushButton::clicked, this, &TfrmPreviewDoc::cmdPrintClick);
    connect(cmdPdf, &QPushButton::clicked, this, &TfrmPreviewDoc::cmdPdfClick);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::close);
}

TfrmPreviewDoc::~TfrmPreviewDoc()
{
    delete preview;
    delete printer_;
    delete document_;
}

bool TfrmPreviewDoc::setDocument(const QTextDocument* document)
{
    delete document_;
    document_ = document->clone();
    preview->updatePreview();
    if (pageCount() < 1) return false;
    preview->setZoomMode(QPrintPreviewWidget::FitToWidth);
    goToPage(1);
    return true;
}

void TfrmPreviewDoc::paintDocument(QPrinter* printer) const
{
    if (document_) document_->print(printer);
}

int TfrmPreviewDoc::pageCount() const { return preview->pageCount(); }

int TfrmPreviewDoc::currentPage() const { return preview->currentPage(); }

void TfrmPreviewDoc::goToPage(int page)
{
    preview->setCurrentPage(qBound(1, page, qMax(1, pageCount())));
    showPage();
}

void TfrmPreviewDoc::showPage()
{
    lblPage->setText(QString::asprintf("%d / %d", currentPage(), pageCount()));
}

void TfrmPreviewDoc::showZoom()
{
    const QSignalBlocker quiet(cmb);
    cmb->setEditText(QString::number(qRound(preview->zoomFactor() * 100)) + QLatin1Char('%'));
}

void TfrmPreviewDoc::applyZoomText()
{
    const QString text = cmb->currentText().trimmed();
    if (text == kFitWidth) {
        preview->fitToWidth();
    } else if (text == kWholePage) {
        preview->fitInView();
    } else {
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

void TfrmPreviewDoc::cmdPrintClick()
{
    printer_->setCopyCount(1);
    printer_->setDocName(QString());
    QPrintDialog choose(printer_, this);
    if (choose.exec() == QDialog::Accepted) preview->print();
}

void TfrmPreviewDoc::cmdPdfClick()
{
    QString path = dialogs().saveFileName(QStringLiteral("导出PDF"), QString(), QStringLiteral("PDF文件(*.pdf)"));
    if (path.isEmpty()) return;
    if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) path += QStringLiteral(".pdf");
    if (!writePdf(path)) dialogs().warning(QStringLiteral("写入PDF文件发生错误！"));
}

bool TfrmPreviewDoc::writePdf(const QString& path) const
{
    if (!document_) return false;
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    pdf.setOutputFileName(path);
    pdf.setPageLayout(printer_->pageLayout());
    document_->print(&pdf);
    return QFileInfo(path).size() > 0;
}

void PreviewDocument(const QTextDocument* document)
{
    TfrmPreviewDoc window;
    if (!window.setDocument(document)) return;
    window.exec();
}
