#pragma once
// 选择部门: the department chooser.
#include "common/Choosers.h"
#include "storage/MasterData.h"
#include "common/WindowRules.h"

#include <optional>

class ListGrid;
class QPushButton;

class TfrmSelecctDepart : public ModalDialog {
    Q_OBJECT
public:
    explicit TfrmSelecctDepart(QWidget* parent = nullptr);
    bool ReadyData() override;
    void cmdSelectClick();
    const IdName& chosen() const { return chosen_; }

    ListGrid* DBGridEh1;
    QPushButton *cmdSelect, *cmdExit;

private:
    IdName chosen_;
};
