#pragma once
// 广告位状态查询: the position browser. The one window in which positions and
// their class tree are maintained, and the chooser through which every other
// window picks positions (one, or several marked in TGGP.SelectStu).
#include "common/Choosers.h"
#include "common/WindowRules.h"

#include <QList>
#include <QString>
#include <optional>

class ListGrid;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace positions {
struct BrowserFilter;
}

class TfrmGGPMain : public ModalDialog {
    Q_OBJECT
public:
    enum class Mode { Maintenance, SingleChooser, MultiChooser };
    explicit TfrmGGPMain(Mode mode = Mode::Maintenance, QWidget* parent = nullptr);
    // Loads the class tree and the first list; false when the tree cannot be read.
    bool ReadyData() override;
    // A tree node chosen: its districts in 区域, then the list.
    void TreeChange();
    // Runs the list query of the current node and filters.
    void ReadyList();
    positions::BrowserFilter filter() const;
    const ChosenPosition& chosen() const { return chosen_; }

    void cmdAddRootClick();
    void cndAddSonClick();
    void cmdEditClick();
    void cmdDeleteClick();
    void cmdAddClientClick();
    void cmdEditClientClick();
    void cmdDeleteClientClick();
    void Button3Click();   // 变更分类
    void Button6Click();   // 复制新增
    void cmdXZClick();     // 休整情况
    void N1Click();        // 指定位置绑定
    void N2Click();        // 取消绑定
    void cmdSelectClick();
    // Ctrl+F9: the first-letter columns of the listed positions computed again.
    void refreshFirstLettersOfList();

    QTreeWidget* Tree;
    QWidget* Panel8;  // the class buttons
    QPushButton *cmdAddRoot, *cndAddSon, *cmdEdit, *cmdDelete;
    QLineEdit* EditGGPCode;
    QComboBox *cmbMideaType, *cmbMideaStyle, *cmbAddress, *cmbSize, *cmbDPosition, *cmbDRoute, *cmbArea;
    QComboBox *cmbStu, *cmbYL;
    QPushButton* Button2;  // 过滤(&F)
    ListGrid* DBGridEh2;
    QPushButton *cmdAddClient, *cmdEditClient, *cmdDeleteClient, *Button1, *cmdSelect, *Button3, *Button6, *cmdXZ,
        *cmdPosBand;
    QMenu* bandMenu;
    QCheckBox* CheckBox1;

    void done(int result) override;

private:
    QStringList allDistricts_;  // the districts of every position, for the node "全部"
    QWidget* buildFilters();
    QWidget* buildTree();
    void buildCommands(class QBoxLayout* layout);
    void fillDropDowns();
    QTreeWidgetItem* allNode() const;
    QTreeWidgetItem* currentClass() const;
    int currentId() const;
    bool listEmpty() const;
    void rebuildAndReturnTo(int id);
    static QString layoutFile();

    Mode mode_;
    ChosenPosition chosen_;
};

// The browser of the menu (广告位信息维护); false when the classes cannot be read.
bool ShowPositionBrowser();
