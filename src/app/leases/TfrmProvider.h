#pragma once
// 供应商档案维护: provider classes and the providers filed under them; the
// lease editor's provider chooser.
#include "common/Choosers.h"
#include "storage/MasterData.h"
#include "common/WindowRules.h"

#include <memory>
#include <optional>

class ListGrid;
class MasterList;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class TfrmProvider : public ListDialog {
    Q_OBJECT
public:
    explicit TfrmProvider(bool chooser, QWidget* parent = nullptr);
    ~TfrmProvider() override;
    // Builds the class tree with "全部" first and lists every provider; false
    // when the classes cannot be read.
    bool ReadyData() override;
    // Lists the providers of the current node with the filter; false on a read error.
    bool ReadyList();
    const IdName& chosen() const { return chosen_; }

    void cmdAddRootClick();
    void cmdAddSubClick();
    void cmdEditClassClick();
    void cmdDelClassClick();
    void cmdAddClick();
    void cmdEditClick();
    void cmdDeleteClick();
    void cmdChangeClassClick();
    void cmdSelectClick();

    QTreeWidget* TreeView1;
    QPushButton *cmdAddRoot, *cmdAddSub, *cmdEditClass, *cmdDelClass;
    QLineEdit* EditName;
    QPushButton* cmdFilter;
    ListGrid* DBGridEh1;
    QPushButton *cmdAdd, *cmdEdit, *cmdDelete, *cmdChangeClass, *cmdSelect, *cmdClose;

private:
    QTreeWidgetItem* allNode() const;
    // The current node when it is a class (not "全部").
    QTreeWidgetItem* currentClass() const;
    int providerId() const;

    bool chooser_;
    std::unique_ptr<MasterList> list_;
    IdName chosen_;
};

// The provider window of the menu; false (nothing shown) when the classes cannot be read.
bool ShowProviders();
