#pragma once
// 文档打印预览: pages of a rich-text document as they will print, in the
// shared preview window.
#include "common/PreviewWindow.h"

class QTextDocument;

class TfrmPreviewDoc : public PreviewWindow {
    Q_OBJECT
public:
    explicit TfrmPreviewDoc(QWidget* parent = nullptr);
    ~TfrmPreviewDoc() override;
    // Lays out the document's pages and shows the first; false when it has none.
    bool setDocument(const QTextDocument* document);

protected:
    void paintPages(QPrinter* printer) const override;

private:
    QTextDocument* document_ = nullptr;  // a copy, laid out for the printer
};

// Shows the document in the preview (modal); nothing when it has no pages.
void PreviewDocument(const QTextDocument* document);
