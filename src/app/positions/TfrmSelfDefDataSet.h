#pragma once
// 自定义数据列设置: names, list widths and shown state of the five custom
// columns of positions.
#include "common/WindowRules.h"

class ListGrid;
class QCheckBox;
class QLineEdit;
class QPushButton;

class TfrmSelfDefDataSet : public ModalDialog {
    Q_OBJECT
public:
    explicit TfrmSelfDefDataSet(QWidget* parent = nullptr);
    bool ReadyData() override;
    void onOkClicked();

    QLineEdit* nameBox[5];
    QLineEdit* EditWidth[5];
    QCheckBox* CheckBox[5];
    QPushButton *okButton, *cancelButton;
};

// The settings dialog; true when saved. The browser and the editor take the
// new settings the next time they open.
bool EditCustomColumns();
// Shows, titles and sizes the grid's columns SelfDField1 … SelfDField5 by the
// settings; without settings they stay as declared (hidden).
void ApplyCustomColumns(ListGrid* grid);
