#pragma once
// 新增/修改广告牌附件: a picture attachment with its name and use. A chosen
// picture is copied into the attachment folder under a fresh name on
// confirmation; the file it replaces stays until the position is saved.
#include "common/WindowRules.h"

#include <QImage>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class TfrmResFJ : public ModalDialog {
    Q_OBJECT
public:
    // id -1 for a new attachment; fileName is the file in the folder (empty: none yet).
    TfrmResFJ(int id, const QString& name, const QString& fileName, int mapType, QWidget* parent = nullptr);
    bool ReadyData() override;
    // Chooses a picture file; false when none was chosen or it cannot be read.
    bool choosePicture();
    // Loads a picture file as the new source; false (with a message) when unreadable.
    bool loadSource(const QString& path);
    void onSaveClicked();

    QString name() const;
    const QString& fileName() const { return fileName_; }
    int mapType() const;

    QLineEdit* pathBox;
    QToolButton* choosePictureButton;
    QLabel* pictureLabel;
    QComboBox* mapTypeBox;
    QPushButton *saveButton, *cancelButton;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showPicture();

    int id_;
    QString fileName_;
    QString source_;  // a chosen file still to be copied in
    QImage picture_;
};

// The picture dialog; on confirmation name, fileName and mapType are updated.
bool EditPictureAttachment(int id, QString& name, QString& fileName, int& mapType);
// A picture scaled to fit area without enlarging it.
QSize fittedSize(const QSize& picture, const QSize& area);
