#pragma once
// 供应商档案维护: provider classes and the providers filed under them; the
// lease editor's provider chooser.
#include "common/Choosers.h"
#include "common/ListWindow.h"
#include "common/WindowRules.h"
#include "storage/MasterData.h"

#include <optional>

class QTreeWidget;
class QTreeWidgetItem;

class TfrmProvider : public ListDialog, public ListWindow {
    Q_OBJECT
public:
    explicit TfrmProvider(bool chooser, QWidget* parent = nullptr);
    // Builds the class tree with "全部" first and lists every provider; false
    // when the classes cannot be read.
    bool ReadyData() override;

    void addRootClass();
    void addSubClass();
    void renameClass();
    void deleteClass();

    QPushButton *addRootButton, *addSubButton, *renameClassButton, *deleteClassButton;
    QLineEdit* nameBox;
    QPushButton *addButton, *editButton, *deleteButton, *moveButton, *chooseButton, *closeButton;

private:
    void addClassButtons(QWidget* box);
    bool addProvider();
    void editProvider();
    void moveProvider();
};

// The provider window of the menu; false (nothing shown) when the classes cannot be read.
bool ShowProviders();
