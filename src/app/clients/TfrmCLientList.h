#pragma once
// 客户信息管理: the formal clients, kept here and chosen here by other windows.
#include "common/Choosers.h"
#include "common/ListWindow.h"
#include "common/WindowRules.h"
#include "storage/MasterData.h"
#include "storage/clients/ClientRecords.h"

#include <optional>

class TfrmCLientList : public ListDialog, public ListWindow {
    Q_OBJECT
public:
    enum Mode {
        Manage,      // 客户信息 of the menu
        Choose,      // a chooser that can still add, edit and delete
        ChooseOnly,  // a pure chooser (选择受让人信息)
    };
    explicit TfrmCLientList(Mode mode, QWidget* parent = nullptr);
    // Lists every formal client; false when they cannot be read.
    bool ReadyData() override;
    clients::ClientFilter filter() const;

    QLineEdit* nameBox;
    QComboBox *areaBox, *useBox;
    QPushButton *addButton, *editButton, *deleteButton, *statementButton, *chooseButton, *exitButton;
};

// The client list of the menu; true once it was shown.
bool OpenClientList();
