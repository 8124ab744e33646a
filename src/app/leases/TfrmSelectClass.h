#pragma once
// 选择分类: the provider class chooser; only a class without sub-classes can
// be chosen.
#include "storage/MasterData.h"
#include "storage/leases/ProviderRecords.h"
#include "shell/WindowRules.h"

#include <optional>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace providers {
// Item data roles of a class node.
enum ClassRole { CodeRole = Qt::UserRole, ParentCodeRole, NameRole, LevelRole };
// A node for a class, with the icon of its level.
QTreeWidgetItem* classNode(const ProviderClass& c);
// Fills the tree in code order: main classes at the top, every sub-class under
// the main class read last before it.
void fillClassTree(QTreeWidget* tree, const QList<ProviderClass>& classes);
}  // namespace providers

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
