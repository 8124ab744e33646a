#pragma once
// 广告位状态查询: the position browser. The one window in which positions and
// their class tree are maintained, and the chooser through which every other
// window picks positions (one, or several marked in TGGP.SelectStu).
#include "common/Choosers.h"
#include "common/ListWindow.h"
#include "common/WindowRules.h"

#include <QList>
#include <QString>
#include <optional>

class ChoicesOnUse;
class QCheckBox;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;

namespace positions {
struct BrowserFilter;
}

class TfrmGGPMain : public ListDialog, public ListWindow {
    Q_OBJECT
public:
    enum class Mode { Maintenance, SingleChooser, MultiChooser };
    explicit TfrmGGPMain(Mode mode = Mode::Maintenance, QWidget* parent = nullptr);
    // Loads the class tree and the first list; false when the tree cannot be read.
    bool ReadyData() override;
    // A tree node chosen: its districts in 区域, then the list.
    void classChanged();
    positions::BrowserFilter filter() const;
    const ChosenPosition& chosen() const { return chosen_; }

    void addRootClass();
    void addSubClass();
    void renameClass();
    void deleteClass();
    void bindToPosition();  // 指定位置绑定
    void unbind();          // 取消绑定
    // Ctrl+F9: the first-letter columns of the listed positions computed again.
    void refreshFirstLettersOfList();

    QWidget* classPanel;  // the class buttons
    QPushButton *addRootButton, *addSubButton, *renameClassButton, *deleteClassButton;
    QLineEdit* codeBox;
    QComboBox *typeBox, *styleBox, *addressBox, *sizeBox, *facingBox, *routeBox, *districtBox;
    QComboBox *statusBox, *holdBox;
    QCheckBox* noLeaseBox;  // 无租赁
    QPushButton *addButton, *editButton, *deleteButton, *exitButton, *chooseButton, *moveButton, *copyButton,
        *renovationButton, *bindButton, *slidesButton;
    QMenu* bindMenu;
    QCheckBox* tickToChoose;  // 支持打勾多选

    void done(int result) override;

private:
    ChoicesOnUse* valueChoices_;     // type, style, address, size, facing, route
    ChoicesOnUse* districtChoices_;  // follows the chosen class
    void offerStoredChoices();
    void storedValuesChanged();  // a position was added or edited
    void addClassButtons(QWidget* box);
    void buildBindMenu();
    bool listEmpty() const;
    bool addPosition();
    void editPosition();
    void deletePosition();
    void moveToClass();
    void showRenovations();
    void choosePositions();
    static QString layoutFile();

    Mode mode_;
    ChosenPosition chosen_;
};

// The browser of the menu (广告位信息维护); false when the classes cannot be read.
bool ShowPositionBrowser();
