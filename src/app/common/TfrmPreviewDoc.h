#pragma once
// 文档打印预览: pages of a rich-text document as they will print, with zoom,
// page buttons, printing and a PDF copy.
#include <QDialog>

class QComboBox;
class QLabel;
class QPrinter;
class QPrintPreviewWidget;
class QPushButton;
class QTextDocument;

class TfrmPreviewDoc : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPreviewDoc(QWidget* parent = nullptr);
    ~TfrmPreviewDoc() override;
    // Lays out the document's pages and shows the first; false when it has none.
    bool setDocument(const QTextDocument* document);
    int pageCount() const;
    int currentPage() const;

    // Applies the zoom box's text: a percentage 10 … 500 ("150%" or "150"),
    // "自适应页宽" or "整页显示"; anything else is refused with a message.
    void applyZoomText();
    void goToPage(int page);
    void cmdPrintClick();
    // Writes the pages to a PDF file chosen by the user.
    void cmdPdfClick();
    bool writePdf(const QString& path) const;

    QComboBox* cmb;
    QPushButton *cmdFirst, *cmdPrior, *cmdNext, *cmdLast, *cmdPrint, *cmdPdf, *cmdClose;
    QLabel* lblPage;
    QPrintPreviewWidget* preview;

private:
    void showZoom();
    void showPage();
    void paintDocument(QPrinter* printer) const;

    QPrinter* printer_;
    QTextDocument* document_ = nullptr;  // a copy, laid out for the printer
};

// Shows the document in the preview (modal); nothing when it has no pages.
void PreviewDocument(const QTextDocument* document);
