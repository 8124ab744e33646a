#pragma once
// 参数设置: the editable settings of the parameter row.
#include "storage/ParaSettings.h"
#include "common/EditorForm.h"

class QComboBox;
class QLineEdit;
class QSpinBox;
class QPushButton;

class TfrmParaSet : public EditorDialog {
    Q_OBJECT
public:
    explicit TfrmParaSet(QWidget* parent = nullptr);
    bool ReadyData() override;
    // Writes the controls to the row; closes with "saved" on success.
    void SaveData();
    // Asks for a new colour for a swatch.
    void chooseColor(QLineEdit* swatch);

    // 企业信息, 提醒设置 and 地图设置, each a form over the same settings.
    QList<form::EditorForm<ParaSettings>*> parts;
    QLineEdit *systemTitleBox, *billFormatBox;
    QComboBox* mapVersionBox;
    QSpinBox *startHintDaysBox, *dueHintDaysBox;
    QLineEdit *fontColorBox, *backColorBox;  // read-only colour swatches
    QPushButton *saveButton, *cancelButton;

private:
    void setSwatch(QLineEdit* swatch, int stored);
    static int swatchColor(const QLineEdit* swatch);
};
