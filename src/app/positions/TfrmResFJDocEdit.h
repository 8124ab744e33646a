#pragma once
// 拍品文档附件编辑: a rich-text document attached to a position. The document
// is kept as HTML in the attachment folder; its pictures lie beside it as
// "<name>_p<n>.png", its background picture as "<name>_pbg.<type>". Saving
// always writes a fresh file, so the one it replaces stays until the position
// is saved.
#include "common/EditorForm.h"

class QComboBox;
class QFontComboBox;
class QLineEdit;
class QPushButton;
class QTextDocument;
class QTextEdit;
class QToolBar;

namespace positions {
// Reads a stored document (HTML with its pictures beside it) into document.
bool loadDocument(QTextDocument* document, const QString& fileName);
// Writes the document with its pictures under fileName in the attachment folder.
bool saveDocument(const QTextDocument* document, const QString& fileName);
// Writes an OpenDocument text file (.odt) that word processors open.
bool exportDocument(const QTextDocument* document, const QString& path);
// The document's background picture (the root frame's), or a null image.
void setDocumentBackground(QTextDocument* document, const QImage& picture);
}  // namespace positions

// What the form of the document editor holds; the document is the editor's own.
struct DocumentName {
    QString name;
};

class TfrmResFJDocEdit : public EditorDialog {
    Q_OBJECT
public:
    TfrmResFJDocEdit(int id, const QString& name, const QString& fileName, QWidget* parent = nullptr);
    bool ReadyData() override;
    void onSaveClicked();
    void onPrintClicked();
    void onExportWordClicked();
    void setBackgroundClick();
    // Inserts a picture file at the cursor; false (with a message) when unreadable.
    bool insertPicture(const QString& path);
    void insertPictureClick();
    void insertPageBreak();

    QString name() const;
    // The name or the document changed.
    bool hasChanges() const override;
    const QString& fileName() const { return fileName_; }

    form::EditorForm<DocumentName>* inputs;
    QLineEdit* pathBox;
    QToolBar *tools, *fontTools;
    QFontComboBox* fontBox;
    QComboBox* fontSizeBox;
    QTextEdit* RichViewEdit1;
    QPushButton *saveButton, *cancelButton, *printButton, *exportWordButton;

private:
    void buildTools();
    void showContextMenu(const QPoint& at);
    void followCursor();
    void mergeFormat(const std::function<void(class QTextCharFormat&)>& change);
    void setLineSpacing(int percent);
    void indent(int delta);

    int id_;
    QString fileName_;
    int pictureCount_ = 0;
};

// The document editor; on confirmation name and fileName are updated.
bool EditDocumentAttachment(int id, QString& name, QString& fileName);
