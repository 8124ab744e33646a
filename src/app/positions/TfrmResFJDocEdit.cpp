/*
 * Stores document attachments as HTML files in the attachment folder and edits them in a rich-text
 * dialog. loadDocument reads the HTML with the folder as base address and restores a background
 * named in a leading comment. saveDocument writes each embedded picture as a PNG named after the
 * document, points the image sources at those names, prepends the background comment and commits
 * the HTML. The dialog's toolbars merge formats into the selection and follow the cursor's format.
 * On save the dialog writes the document under a fresh name and accepts; EditDocumentAttachment
 * returns the name and file name.
 */
#include "positions/TfrmResFJDocEdit.h"

#include "common/Dialogs.h"
#include "common/EditorParts.h"
#include "common/TfrmPreviewDoc.h"
#include "core/Globals.h"
#include "storage/positions/AttachmentFiles.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QTextEdit>
#include <QTextFrame>
#include <QTextList>
#include <QToolBar>
#include <QVBoxLayout>

namespace positions {

namespace {
// The background travels in a comment at the start of the file.
const QRegularExpression kBackgroundMark(QStringLiteral("^<!--background:([^>]*)-->"));
// setDocumentBackground keeps the picture under this property so saveDocument can write it; the
// frame brush only paints it.
const char* const kBackgroundProperty = "backgroundPicture";

QImage imageOf(const QVariant& resource)
{
    // Document resources can come back as QImage, QPixmap or raw bytes, and each becomes a QImage.
    // Anything else gives a null image, which makes saveDocument fail.
    if (resource.canConvert<QImage>() && resource.typeId() == QMetaType::QImage) return resource.value<QImage>();
    if (resource.typeId() == QMetaType::QPixmap) return resource.value<QPixmap>().toImage();
    if (resource.typeId() == QMetaType::QByteArray) return QImage::fromData(resource.toByteArray());
    return {};
}

QStringList pictureNames(const QTextDocument* document)
{
    QStringList names;
    // Walks every fragment of every block in document order and keeps each image name once, so a
    // picture used twice is stored once, and order of first use decides the _pN numbers.
    for (QTextBlock b = document->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (f.isImageFormat() && !names.contains(f.toImageFormat().name())) names << f.toImageFormat().name();
        }
    return names;
}
}  // namespace

void setDocumentBackground(QTextDocument* document, const QImage& picture)
{
    QTextFrameFormat f = document->rootFrame()->frameFormat();
    // A null picture clears the background. The property is set either way, so a null property
    // means saveDocument writes no background.
    if (picture.isNull())
        f.clearBackground();
    else
        f.setBackground(QBrush(picture));
    document->rootFrame()->setFrameFormat(f);
    document->setProperty(kBackgroundProperty, picture);
}

bool loadDocument(QTextDocument* document, const QString& fileName)
{
    QFile file(attachmentPath(fileName));
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QString html = QString::fromUtf8(file.readAll());
    // The base address is set before setHtml so that relative src names, the stored PNGs, resolve
    // inside the attachment folder.
    document->setBaseUrl(QUrl::fromLocalFile(attachmentFolder()));
    document->setHtml(html);
    // For a document saved as X.HTM the mark names X_pbg.png, which is reloaded from the folder as
    // the background; without the mark there is none.
    const QRegularExpressionMatch background = kBackgroundMark.match(html);
    if (background.hasMatch()) setDocumentBackground(document, QImage(attachmentPath(background.captured(1))));
    return true;
}

bool saveDocument(const QTextDocument* document, const QString& fileName)
{
    // Example: for "A.HTM" the base is "A", so pictures become "A_p1.png", "A_p2.png" in order of
    // first appearance, and the background becomes "A_pbg.png".
    const QString base = QFileInfo(fileName).completeBaseName();
    QString html = document->toHtml();
    const QStringList names = pictureNames(document);
    for (int i = 0; i < names.size(); ++i) {
        // A picture that cannot be found or saved makes the whole save return false, and any PNGs
        // already written stay in the folder.
        const QImage picture = imageOf(document->resource(QTextDocument::ImageResource, QUrl(names[i])));
        const QString stored = base + QStringLiteral("_p%1.png").arg(i + 1);
        if (picture.isNull() || !picture.save(attachmentPath(stored), "PNG")) return false;
        // Replaces every src attribute that carries the escaped name, so the saved HTML refers to
        // the stored PNG.
        html.replace(QStringLiteral("src=\"%1\"").arg(names[i].toHtmlEscaped()), QStringLiteral("src=\"%1\"").arg(stored));
    }
    const QImage background = document->property(kBackgroundProperty).value<QImage>();
    if (!background.isNull()) {
        const QString stored = base + QStringLiteral("_pbg.png");
        if (!background.save(attachmentPath(stored), "PNG")) return false;
        // Prepended because kBackgroundMark is anchored at the start of the file and would not
        // find the mark anywhere else on load.
        html.prepend(QStringLiteral("<!--background:%1-->").arg(stored));
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any earlier file as it was.
    QSaveFile file(attachmentPath(fileName));
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(html.toUtf8());
    return file.commit();
}

bool exportDocument(const QTextDocument* document, const QString& path)
{
    // Writes in ODF format; the caller makes sure the path ends in .odt.
    QTextDocumentWriter writer(path, "odf");
    return writer.write(document);
}

}  // namespace positions

namespace {
// One required field, the name, with its message when empty; onSaveClicked reads it back into
// DocumentName.
form::Fields<DocumentName> nameFields()
{
    return {form::text("附件名称", &DocumentName::name).required("请输入附件名称。")};
}
}  // namespace

TfrmResFJDocEdit::TfrmResFJDocEdit(int id, const QString& name, const QString& fileName, QWidget* parent)
    : EditorDialog(parent)
    , id_(id)
    , fileName_(fileName)
{
    setWindowTitle(QStringLiteral("拍品文档附件编辑"));
    auto* layout = new QVBoxLayout(this);
    inputs = new form::EditorForm<DocumentName>(this, nameFields());
    inputs->fill({name});
    // The name box is taken from the form so that name() reads its current text.
    pathBox = inputs->box<QLineEdit>("附件名称");
    layout->addWidget(inputs);
    auto* group = new QGroupBox(QStringLiteral("附件文档内容："), this);
    auto* groupLayout = new QVBoxLayout(group);
    tools = new QToolBar(group);
    fontTools = new QToolBar(group);
    // The custom context menu lets showContextMenu supply the editing, line spacing and picture
    // items.
    RichViewEdit1 = new QTextEdit(group);
    RichViewEdit1->setAcceptRichText(true);
    RichViewEdit1->setContextMenuPolicy(Qt::CustomContextMenu);
    groupLayout->addWidget(tools);
    groupLayout->addWidget(fontTools);
    groupLayout->addWidget(RichViewEdit1, 1);
    layout->addWidget(group, 1);
    saveButton = new QPushButton(QStringLiteral("保存(&S)"), this);
    cancelButton = new QPushButton(QStringLiteral("取消(&X)"), this);
    printButton = new QPushButton(QStringLiteral("打印"), this);
    exportWordButton = new QPushButton(QStringLiteral("导出为Doc"), this);
    QHBoxLayout* buttons = editorparts::buttonRow(layout, {saveButton, cancelButton});
    buttons->insertWidget(0, exportWordButton);
    buttons->insertWidget(0, printButton);
    buildTools();
    connect(saveButton, &QPushButton::clicked, this, &TfrmResFJDocEdit::onSaveClicked);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(printButton, &QPushButton::clicked, this, &TfrmResFJDocEdit::onPrintClicked);
    connect(exportWordButton, &QPushButton::clicked, this, &TfrmResFJDocEdit::onExportWordClicked);
    connect(RichViewEdit1, &QTextEdit::customContextMenuRequested, this, &TfrmResFJDocEdit::showContextMenu);
    connect(RichViewEdit1, &QTextEdit::currentCharFormatChanged, this, &TfrmResFJDocEdit::followCursor);
    resize(760, 600);
}

void TfrmResFJDocEdit::buildTools()
{
    // Each toggle is checkable, and apply receives its new checked state.
    auto toggle = [this](const QString& text, auto apply) {
        QAction* a = tools->addAction(text);
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, apply);
        return a;
    };
    toggle(QStringLiteral("粗体"), [this](bool on) {
        mergeFormat([on](QTextCharFormat& f) { f.setFontWeight(on ? QFont::Bold : QFont::Normal); });
    })->setObjectName(QStringLiteral("bold"));
    toggle(QStringLiteral("斜体"), [this](bool on) {
        mergeFormat([on](QTextCharFormat& f) { f.setFontItalic(on); });
    })->setObjectName(QStringLiteral("italic"));
    toggle(QStringLiteral("下划线"), [this](bool on) {
        mergeFormat([on](QTextCharFormat& f) { f.setFontUnderline(on); });
    })->setObjectName(QStringLiteral("underline"));
    tools->addSeparator();
    const QList<std::pair<QString, Qt::Alignment>> aligns = {{QStringLiteral("左停靠"), Qt::AlignLeft},
                                                             {QStringLiteral("居中"), Qt::AlignHCenter},
                                                             {QStringLiteral("右停靠"), Qt::AlignRight},
                                                             {QStringLiteral("两端对齐"), Qt::AlignJustify}};
    for (const auto& [text, alignment] : aligns)
        connect(tools->addAction(text), &QAction::triggered, this,
                [this, alignment] { RichViewEdit1->setAlignment(alignment); });
    connect(tools->addAction(QStringLiteral("增加缩进量")), &QAction::triggered, this, [this] { indent(1); });
    connect(tools->addAction(QStringLiteral("减少缩进量")), &QAction::triggered, this, [this] { indent(-1); });
    tools->addSeparator();
    connect(tools->addAction(QStringLiteral("文本颜色")), &QAction::triggered, this, [this] {
        const QColor c = dialogs().color(RichViewEdit1->textColor());
        // An invalid colour changes nothing.
        if (c.isValid()) mergeFormat([c](QTextCharFormat& f) { f.setForeground(c); });
    });
    connect(tools->addAction(QStringLiteral("插入分页符号")), &QAction::triggered, this,
            &TfrmResFJDocEdit::insertPageBreak);
    // The font row below the tool row.
    fontBox = new QFontComboBox(fontTools);
    fontBox->setToolTip(QStringLiteral("字体"));
    fontTools->addWidget(new QLabel(QStringLiteral("字体"), fontTools));
    fontTools->addWidget(fontBox);
    fontSizeBox = new QComboBox(fontTools);
    fontSizeBox->setToolTip(QStringLiteral("字体大小"));
    editorparts::makeEditable(fontSizeBox);
    for (int size : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
        fontSizeBox->addItem(QString::number(size));
    // Starts with the editor's default point size; followCursor updates it as the cursor moves.
    fontSizeBox->setEditText(QString::number(RichViewEdit1->font().pointSize()));
    fontTools->addWidget(new QLabel(QStringLiteral("字体大小"), fontTools));
    fontTools->addWidget(fontSizeBox);
    fontTools->addSeparator();
    connect(fontTools->addAction(QStringLiteral("设置背景图")), &QAction::triggered, this,
            &TfrmResFJDocEdit::setBackgroundClick);
    connect(fontBox, &QFontComboBox::currentFontChanged, this, [this](const QFont& font) {
        // Only the family is merged, so the text keeps its size and style.
        mergeFormat([&font](QTextCharFormat& f) { f.setFontFamilies({font.family()}); });
    });
    connect(fontSizeBox, &QComboBox::textActivated, this, [this](const QString& text) {
        const double size = text.toDouble();
        // Typed text that is not a positive number is ignored; example: "10.5" sets 10.5 pt, while
        // "abc" converts to 0 and changes nothing.
        if (size > 0) mergeFormat([size](QTextCharFormat& f) { f.setFontPointSize(size); });
    });
}

bool TfrmResFJDocEdit::ReadyData()
{
    // insertPicture resolves resource names against this address, so it must be set before any
    // picture is inserted, even in a new document with no file.
    RichViewEdit1->document()->setBaseUrl(QUrl::fromLocalFile(positions::attachmentFolder()));
    // A missing file leaves the editor empty; a failed read is not reported.
    if (!fileName_.isEmpty() && QFileInfo::exists(positions::attachmentPath(fileName_)))
        positions::loadDocument(RichViewEdit1->document(), fileName_);
    // Clears the modified flag after loading so that hasChanges counts only the user's edits.
    RichViewEdit1->document()->setModified(false);
    return true;
}

QString TfrmResFJDocEdit::name() const { return pathBox->text(); }

bool TfrmResFJDocEdit::hasChanges() const
{
    return EditorDialog::hasChanges() || RichViewEdit1->document()->isModified();
}

void TfrmResFJDocEdit::mergeFormat(const std::function<void(QTextCharFormat&)>& change)
{
    QTextCharFormat f;
    change(f);
    QTextCursor cursor = RichViewEdit1->textCursor();
    // With no selection the word under the cursor changes, and mergeCurrentCharFormat makes the
    // same format apply to text typed next.
    if (!cursor.hasSelection()) cursor.select(QTextCursor::WordUnderCursor);
    cursor.mergeCharFormat(f);
    RichViewEdit1->mergeCurrentCharFormat(f);
}

void TfrmResFJDocEdit::followCursor()
{
    const QTextCharFormat f = RichViewEdit1->currentCharFormat();
    for (QAction* a : tools->actions()) {
        if (a->objectName() == QLatin1String("bold")) a->setChecked(f.fontWeight() >= QFont::Bold);
        if (a->objectName() == QLatin1String("italic")) a->setChecked(f.fontItalic());
        if (a->objectName() == QLatin1String("underline")) a->setChecked(f.fontUnderline());
    }
    // Blocking signals keeps the boxes from merging the format they merely display back into the
    // text.
    const QSignalBlocker quietFont(fontBox), quietSize(fontSizeBox);
    if (!f.fontFamilies().toStringList().isEmpty()) fontBox->setCurrentFont(QFont(f.fontFamilies().toStringList().first()));
    if (f.fontPointSize() > 0) fontSizeBox->setEditText(QString::number(f.fontPointSize()));
}

void TfrmResFJDocEdit::indent(int delta)
{
    QTextCursor cursor = RichViewEdit1->textCursor();
    QTextBlockFormat f = cursor.blockFormat();
    // Changes the indent of the block or blocks under the cursor, never below 0.
    f.setIndent(qMax(0, f.indent() + delta));
    cursor.setBlockFormat(f);
}

void TfrmResFJDocEdit::setLineSpacing(int percent)
{
    QTextCursor cursor = RichViewEdit1->textCursor();
    QTextBlockFormat f = cursor.blockFormat();
    // Proportional height, so 150 means one and a half lines.
    f.setLineHeight(percent, QTextBlockFormat::ProportionalHeight);
    cursor.setBlockFormat(f);
}

void TfrmResFJDocEdit::insertPageBreak()
{
    QTextCursor cursor = RichViewEdit1->textCursor();
    QTextBlockFormat f = cursor.blockFormat();
    f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    // Starts a new paragraph that begins on a new page when printed, and moves the cursor into it.
    cursor.insertBlock(f);
    RichViewEdit1->setTextCursor(cursor);
}

void TfrmResFJDocEdit::showContextMenu(const QPoint& at)
{
    QMenu menu(this);
    connect(menu.addAction(QStringLiteral("撤消")), &QAction::triggered, RichViewEdit1, &QTextEdit::undo);
    connect(menu.addAction(QStringLiteral("恢复")), &QAction::triggered, RichViewEdit1, &QTextEdit::redo);
    menu.addSeparator();
    connect(menu.addAction(QStringLiteral("剪切")), &QAction::triggered, RichViewEdit1, &QTextEdit::cut);
    connect(menu.addAction(QStringLiteral("拷贝")), &QAction::triggered, RichViewEdit1, &QTextEdit::copy);
    connect(menu.addAction(QStringLiteral("粘贴")), &QAction::triggered, RichViewEdit1, &QTextEdit::paste);
    connect(menu.addAction(QStringLiteral("删除")), &QAction::triggered, this,
            [this] { RichViewEdit1->textCursor().removeSelectedText(); });
    menu.addSeparator();
    QMenu* spacing = menu.addMenu(QStringLiteral("行距"));
    for (int percent : {100, 150, 200})
        connect(spacing->addAction(QString::number(percent / 100.0, 'f', 1) + QStringLiteral(" 倍")), &QAction::triggered,
                this, [this, percent] { setLineSpacing(percent); });
    menu.addSeparator();
    connect(menu.addAction(QStringLiteral("插入图片")), &QAction::triggered, this, &TfrmResFJDocEdit::insertPictureClick);
    menu.exec(RichViewEdit1->mapToGlobal(at));
}

void TfrmResFJDocEdit::insertPictureClick()
{
    const QString path = dialogs().openFileName(
        QStringLiteral("插入图片"), QString(),
        QStringLiteral("图片文件(*.bmp *.wmf *.emf *.ico *.jpg *.jpeg *.png *.gif);;All(*.*)"));
    if (!path.isEmpty()) insertPicture(path);
}

bool TfrmResFJDocEdit::insertPicture(const QString& path)
{
    const QImage picture = QImageReader(path).read();
    if (picture.isNull()) {
        dialogs().error(QStringLiteral("不能读取图片文件：") + path);
        return false;
    }
    // Each insert gets a new name from a running count, so pictures inserted in one session never
    // share a resource.
    const QString resource = QStringLiteral("inserted-picture-%1").arg(++pictureCount_);
    // Looked up against the document's base address (the attachment folder).
    QTextDocument* document = RichViewEdit1->document();
    document->addResource(QTextDocument::ImageResource, document->baseUrl().resolved(QUrl(resource)), picture);
    QTextImageFormat f;
    f.setName(resource);
    // The size is set to the picture's pixels, so it shows at full size.
    f.setWidth(picture.width());
    f.setHeight(picture.height());
    RichViewEdit1->textCursor().insertImage(f);
    return true;
}

void TfrmResFJDocEdit::setBackgroundClick()
{
    const QString path = dialogs().openFileName(QStringLiteral("选择背景文件"), GAppPath + QStringLiteral("BasicBackImg"),
                                                QStringLiteral("图片文件(*.bmp *.jpg *.jpeg *.png *.gif);;All(*.*)"));
    if (path.isEmpty()) return;
    const QImage picture = QImageReader(path).read();
    if (picture.isNull()) {
        dialogs().error(QStringLiteral("不能读取图片文件：") + path);
        return;
    }
    // Only the document changes here; the picture reaches the folder when the document is saved.
    positions::setDocumentBackground(RichViewEdit1->document(), picture);
}

void TfrmResFJDocEdit::onSaveClicked()
{
    DocumentName named;
    // Stops when the name check fails.
    if (!inputs->readChecked(named)) return;
    // Every save writes a new file and leaves the earlier one untouched. If writing fails, the new
    // HTML file is removed and the dialog stays open.
    const QString fresh = positions::newAttachmentName(QStringLiteral(".HTM"));
    if (!positions::saveDocument(RichViewEdit1->document(), fresh)) {
        positions::removeAttachmentFiles({fresh});
        dialogs().warning(QStringLiteral("存储数据发生错误！"));
        return;
    }
    fileName_ = fresh;
    accept();
}

void TfrmResFJDocEdit::onPrintClicked() { PreviewDocument(RichViewEdit1->document()); }

void TfrmResFJDocEdit::onExportWordClicked()
{
    QString path = dialogs().saveFileName(QStringLiteral("导出公告为Word文档"), QString(),
                                          QStringLiteral("OpenDocument文本(*.odt)"));
    if (path.isEmpty()) return;
    // Adds the ending when it is missing; example: "plan" becomes "plan.odt".
    if (!path.endsWith(QStringLiteral(".odt"), Qt::CaseInsensitive)) path += QStringLiteral(".odt");
    if (!positions::exportDocument(RichViewEdit1->document(), path))
        dialogs().warning(QStringLiteral("导出文档发生错误！"));
}

bool EditDocumentAttachment(int id, QString& name, QString& fileName)
{
    TfrmResFJDocEdit dialog(id, name, fileName);
    // A cancel leaves name and fileName as they were passed.
    if (!dialog.ReadyData() || dialog.exec() != QDialog::Accepted) return false;
    name = dialog.name();
    fileName = dialog.fileName();
    return true;
}
