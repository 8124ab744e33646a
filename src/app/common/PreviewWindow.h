#pragma once
// The print preview every printout shares (a list's table, a contract or
// another document): the pages as they will print, under one row of labelled
// buttons: zoom, 第一页 / 前一页 / 下一页 / 末页 with "n / m", 纵向 / 横向,
// 打印, 导出PDF and 关闭.
#include "common/WindowRules.h"

#include <QFont>
#include <QPageLayout>

class QComboBox;
class QLabel;
class QPrinter;
class QPrintPreviewWidget;
class QPushButton;

// The font printouts are written in: the Simplified Chinese face of the CJK
// font (a plain font falls back to its Japanese face, whose forms differ).
QFont printFont(double pointSize);

// Makes a PDF written by Qt find and copy the characters as printed. Qt names
// for each glyph the lowest code point the font shows with it, and the CJK
// fonts show the radicals (⼴ U+2F34, ⽇ U+2F47) with the glyphs of the
// ordinary characters (广, 日): each radical in the file's character maps is
// put back to its character, in place and at its length, so the offsets the
// file lists stay right. False when the file cannot be read or written.
bool restoreCharactersInPdf(const QString& path);

class PreviewWindow : public ModalDialog {
    Q_OBJECT
public:
    explicit PreviewWindow(const QString& title, QWidget* parent = nullptr);
    ~PreviewWindow() override;

    int pageCount() const;
    int currentPage() const;
    void goToPage(int page);
    // Applies the zoom box's text: a percentage 10 … 500 ("150%" or "150"),
    // "自适应页宽" or "整页显示"; anything else is refused with a message.
    void applyZoomText();
    void setOrientation(QPageLayout::Orientation orientation);
    void onPrintClicked();
    // Writes the pages to a PDF file chosen by the user.
    void onPdfClicked();
    bool writePdf(const QString& path) const;
    QPrinter* printer() const { return printer_; }

    QComboBox* cmb;
    QPushButton *firstPageButton, *priorPageButton, *nextPageButton, *lastPageButton, *portraitButton, *landscapeButton, *printButton, *pdfButton, *closeButton;
    QLabel* pageLabel;
    QPrintPreviewWidget* preview;

protected:
    // Paints every page on printer: the preview's, a chosen printer or a PDF file.
    virtual void paintPages(QPrinter* printer) const = 0;
    // Lays the pages out again, fitted to the width, on the first page.
    void showFirstPage();

private:
    void showZoom();
    void showPage();

    QPrinter* printer_;
};
