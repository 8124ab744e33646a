#pragma once
// 客户信息管理: the formal clients, kept here and chosen here by other windows.
#include "common/Choosers.h"
#include "storage/clients/ClientRecords.h"
#include "storage/MasterData.h"
#include "common/WindowRules.h"

#include <memory>
#include <optional>

class ListGrid;
class MasterList;
class QComboBox;
class QLineEdit;
class QPushButton;

class TfrmCLientList : public ListDialog {
    Q_OBJECT
public:
    enum Mode {
        Manage,      // 客户信息 of the menu
        Choose,      // a chooser that can still add, edit and delete
        ChooseOnly,  // a pure chooser (选择受让人信息)
    };
    explicit TfrmCLientList(Mode mode, QWidget* parent = nullptr);
    ~TfrmCLientList() override;
    // Lists every formal client; false when they cannot be read.
    bool ReadyData() override;
    // Runs the list with the filters as the controls show them.
    bool cmdQueryClick();
    void cmdAddClick();
    void cmdEditClick();
    void cmdDeleteClick();
    void cmdSelectClick();
    const IdName& chosen() const { return chosen_; }
    clients::ClientFilter filter() const;

    QLineEdit* EditName;
    QComboBox *cmbAreaType, *cmbClientUseFor;
    ListGrid* DBGridEh1;
    QPushButton *cmdQuery, *cmdAdd, *cmdEdit, *cmdDelete, *cmdSelect, *cmdExit;

private:
    bool openList(const clients::ClientFilter& filter, int currentId = -1);

    Mode mode_;
    std::unique_ptr<MasterList> list_;
    IdName chosen_;
};

// The client list of the menu; true once it was shown.
bool OpenClientList();
