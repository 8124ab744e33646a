#pragma once
// 参数设置: the editable settings of the parameter row.
#include "storage/ParaSettings.h"
#include "common/WindowRules.h"

class QComboBox;
class QLineEdit;
class QSpinBox;
class QPushButton;

class TfrmParaSet : public ModalDialog {
    Q_OBJECT
public:
    explicit TfrmParaSet(QWidget* parent = nullptr);
    bool ReadyData() override;
    // Writes the controls to the row; closes with "saved" on success.
    void SaveData();
    // Asks for a new colour for a swatch.
    void chooseColor(QLineEdit* swatch);

    QLineEdit *EditEntName, *EditEntAddress, *EditEntTele, *EditSysTitle, *EditContractTitle, *EditGetBillID;
    QComboBox *cmbGGPGL, *cmbMapVer, *cmbGGPShowMapType;
    QSpinBox *EditSHHintDays, *EditDQHintDays, *EditSKHintDays, *EditFKHintDays, *EditChgHintDays;
    QLineEdit *EditFontColor, *EditBackColor;  // read-only colour swatches
    QPushButton *cmdSave, *cmdCancel;

private:
    void setSwatch(QLineEdit* swatch, int stored);
    static int swatchColor(const QLineEdit* swatch);
};
