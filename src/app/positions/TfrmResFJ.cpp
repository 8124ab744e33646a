/*
 * Edits one picture attachment and provides fittedSize, which this dialog and the slide show both
 * use to scale pictures. ReadyData loads the stored file, if any, into picture_. choosePicture and
 * loadSource replace it with a chosen file that is held in source_ until confirmation.
 * onSaveClicked requires a picture and a name, copies a chosen file into the attachment folder
 * under a fresh name and accepts. EditPictureAttachment then hands the name, file name and map
 * type back to the caller.
 */
#include "positions/TfrmResFJ.h"

#include "common/Dialogs.h"
#include "common/EditorParts.h"
#include "core/Pub.h"
#include "storage/positions/AttachmentFiles.h"

#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

QSize fittedSize(const QSize& picture, const QSize& area)
{
    // A picture size with a zero or negative side is returned unchanged, which also keeps the
    // divisions below away from zero.
    if (picture.isEmpty()) return picture;
    // The factor is capped at 1, so small pictures keep their size; example: 300×200 into 600×100
    // gives min(1, 2, 0.5) = 0.5, so 150×100.
    const double factor = std::min({1.0, double(area.width()) / picture.width(), double(area.height()) / picture.height()});
    return QSize(qRound(picture.width() * factor), qRound(picture.height() * factor));
}

TfrmResFJ::TfrmResFJ(int id, const QString& name, const QString& fileName, int mapType, QWidget* parent)
    : ModalDialog(parent)
    , id_(id)
    , fileName_(fileName)
{
    setWindowTitle(QStringLiteral("新增/修改广告牌附件"));
    auto* layout = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    pathBox = new QLineEdit(name, this);
    pathBox->setToolTip(QStringLiteral("鼠标双击选择图片文件"));
    editorparts::onDoubleClick(pathBox, [this] { choosePicture(); });
    choosePictureButton = new QToolButton(this);
    choosePictureButton->setText(QStringLiteral("..."));
    pictureLabel = new QLabel(this);
    pictureLabel->setAlignment(Qt::AlignCenter);
    pictureLabel->setMinimumSize(360, 260);
    pictureLabel->setFrameShape(QFrame::StyledPanel);
    mapTypeBox = new QComboBox(this);
    mapTypeBox->addItems({QStringLiteral("其他图片"), QStringLiteral("实景照片"), QStringLiteral("位置图")});
    // A new attachment (id < 0) starts at index 0. An existing one shows its mapType clamped to
    // 0..2, and mapType() returns the index, so the index order is the stored value.
    mapTypeBox->setCurrentIndex(id < 0 ? 0 : qBound(0, mapType, 2));
    g->addWidget(new QLabel(QStringLiteral("附件名称"), this), 0, 0);
    g->addWidget(pathBox, 0, 1);
    g->addWidget(choosePictureButton, 0, 2);
    g->addWidget(new QLabel(QStringLiteral("附件图片"), this), 1, 0, Qt::AlignTop);
    g->addWidget(pictureLabel, 1, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("应用类型"), this), 2, 0);
    g->addWidget(mapTypeBox, 2, 1, 1, 2);
    g->setRowStretch(1, 1);
    layout->addLayout(g, 1);
    saveButton = new QPushButton(QStringLiteral("确认(&E)"), this);
    cancelButton = new QPushButton(QStringLiteral("取消(&X)"), this);
    editorparts::buttonRow(layout, {saveButton, cancelButton});
    connect(choosePictureButton, &QToolButton::clicked, this, &TfrmResFJ::choosePicture);
    connect(saveButton, &QPushButton::clicked, this, &TfrmResFJ::onSaveClicked);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    resize(480, 400);
}

bool TfrmResFJ::ReadyData()
{
    // A stored file that cannot be read leaves picture_ null and the area blank; ReadyData still
    // returns true.
    if (!fileName_.isEmpty()) picture_.load(positions::attachmentPath(fileName_));
    showPicture();
    return true;
}

QString TfrmResFJ::name() const { return pathBox->text(); }

int TfrmResFJ::mapType() const { return mapTypeBox->currentIndex(); }

void TfrmResFJ::resizeEvent(QResizeEvent* event)
{
    ModalDialog::resizeEvent(event);
    // Rescales the picture to the label's new room after every resize.
    showPicture();
}

void TfrmResFJ::showPicture()
{
    if (picture_.isNull()) {
        pictureLabel->clear();
        return;
    }
    const QSize size = fittedSize(picture_.size(), pictureLabel->contentsRect().size());
    pictureLabel->setPixmap(QPixmap::fromImage(picture_.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

bool TfrmResFJ::choosePicture()
{
    const QString path = dialogs().openFileName(
        QStringLiteral("选择资源附件图片"), QString(),
        QStringLiteral("All (*.jpg *.jpeg *.JPG *.JPEG);;JPEG Image File (*.jpg);;JPEG Image File (*.jpeg)"));
    // Cancelling the file dialog returns false without a message.
    return !path.isEmpty() && loadSource(path);
}

bool TfrmResFJ::loadSource(const QString& path)
{
    QImageReader reader(path);
    const QImage image = reader.read();
    if (image.isNull()) {
        dialogs().warning(QStringLiteral("选定的文件可能不是完整的图片文件，不能打开查看！"));
        return false;
    }
    picture_ = image;
    source_ = path;
    // Overwrites the name box with the file name up to its first dot; example: "front.view.jpg"
    // gives "front".
    pathBox->setText(QFileInfo(path).fileName().section(QLatin1Char('.'), 0, 0));
    showPicture();
    return true;
}

void TfrmResFJ::onSaveClicked()
{
    // A picture is needed: either a newly chosen file, or a stored file that loaded. A stored file
    // that would not load counts as none.
    if (source_.isEmpty() && (fileName_.isEmpty() || picture_.isNull())) {
        dialogs().warning(QStringLiteral("请选择附件图片！"));
        return;
    }
    if (pathBox->text().isEmpty()) {
        dialogs().warning(QStringLiteral("请输入附件名称。"));
        pathBox->setFocus();
        return;
    }
    if (!source_.isEmpty()) {
        // Always a fresh name: the file of an existing attachment is replaced
        // only when the position is saved.
        const QString fresh = positions::replacementAttachmentName(fileName_, QStringLiteral(".JPG"));
        try {
            // A failed copy warns and keeps the dialog open with source_ unchanged, so confirming
            // again retries the copy.
            CopyFileStream(source_, positions::attachmentPath(fresh));
        } catch (const FileCopyError&) {
            dialogs().warning(QStringLiteral("从您选择的位置复制文件发生错误！"));
            return;
        }
        fileName_ = fresh;
        source_.clear();
    }
    accept();
}

bool EditPictureAttachment(int id, QString& name, QString& fileName, int& mapType)
{
    TfrmResFJ dialog(id, name, fileName, mapType);
    // A false ReadyData or a cancel leaves all three arguments untouched.
    if (!dialog.ReadyData() || dialog.exec() != QDialog::Accepted) return false;
    name = dialog.name();
    fileName = dialog.fileName();
    mapType = dialog.mapType();
    return true;
}
