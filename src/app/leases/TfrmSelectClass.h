#pragma once
// 选择分类: the provider class chooser; only a class without sub-classes can
// be chosen.
#include "storage/MasterData.h"
#include "storage/leases/ProviderRecords.h"
#include "shell/WindowRules.h"

#include <optional>

class QPushButton;
class QTreeWidget;

class TfrmSelectClass : public ModalDialog {
    Q_OBJECT
public:
    explicit TfrmSelectClass(QWidget* parent = nullptr);
    bool ReadyData() override;
    // Takes the current class if it has no sub-classes.
    void cmdSelectClick();
    const CodeName& chosen() const { return chosen_; }

    QTreeWidget* TreeView1;
    QPushButton *cmdSelect, *cmdExit;

private:
    CodeName chosen_;
};

// A provider class without sub-classes; nullopt when none was chosen.
std::optional<CodeName> SelectProviderClass();
