/*
 * Shows a rich-text document in the print preview. setDocument keeps its own clone of the
 * document, with the printout font as the default font, and paintPages prints that clone onto the
 * printer the preview window passes in.
 */
#include "common/TfrmPreviewDoc.h"

#include <QPrinter>
#include <QTextDocument>

TfrmPreviewDoc::TfrmPreviewDoc(QWidget* parent)
    : PreviewWindow(QStringLiteral("文档打印预览"), parent)
{
}

TfrmPreviewDoc::~TfrmPreviewDoc() { delete document_; }

bool TfrmPreviewDoc::setDocument(const QTextDocument* document)
{
    delete document_;
    // The clone belongs to this window and is freed on the next call or in the destructor, so the
    // caller's document keeps its own font.
    document_ = document->clone();
    // Texts without a font of their own print in the printout font.
    document_->setDefaultFont(printFont(document->defaultFont().pointSizeF()));
    showFirstPage();
    return pageCount() >= 1;
}

void TfrmPreviewDoc::paintPages(QPrinter* printer) const
{
    if (document_) document_->print(printer);
}

void PreviewDocument(const QTextDocument* document)
{
    TfrmPreviewDoc window;
    if (!window.setDocument(document)) return;
    window.exec();
}
