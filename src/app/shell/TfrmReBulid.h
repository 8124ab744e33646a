#pragma once
// 系统重建: empties the business data, or the business data and the basic
// information, after a trial period.
#include "common/WindowRules.h"

class QCheckBox;
class QPushButton;

class TfrmReBulid : public ModalDialog {
    Q_OBJECT
public:
    explicit TfrmReBulid(QWidget* parent = nullptr);
    // The rebuild button: checks the choice, asks, empties the tables; true
    // when the data was cleared and the dialog closed.
    bool onRebuildClicked();

    QCheckBox *clearBusinessBox, *clearBasicsBox;
    QPushButton *rebuildButton, *cancelButton;
};

// The menu command: the management password, then the dialog.
void RebuildSystem();
