#pragma once
// 选择演示目标客户: at start-up, the client whose demonstration positions the
// map shows.
#include "common/WindowRules.h"
#include "storage/MasterData.h"

#include <optional>

class ListGrid;
class QPushButton;

class TfrmSelectYSClient : public ModalDialog {
    Q_OBJECT
public:
    explicit TfrmSelectYSClient(QWidget* parent = nullptr);
    bool ReadyData() override;
    // Takes the current row (nothing on an empty list).
    void chooseClick();
    const IdName& chosen() const { return chosen_; }

    ListGrid* grid;
    QPushButton *chooseButton, *exitButton;

private:
    IdName chosen_;
};

// The demonstration client; nullopt when none was chosen.
std::optional<IdName> SelectDemoClient();
// Asks for the demonstration client and makes it the target (GDemoClientID).
void ChooseDemoTarget();
