/*
 * The program's main window: an MDI area that holds every child window, with a menu bar and a tool
 * bar built from static tables. Each menu or tool bar action carries only a command id and calls
 * commands::trigger, so the actions depend on the bindings made in Commands.cpp. A single-shot
 * timer set up at construction fires five seconds after FormCreate starts it and triggers the
 * combined reminder. If the login password has not yet been accepted, the reminder is held back
 * until FormShow accepts it. One instance is reachable through instance(). The 窗口 menu is rebuilt
 * each time it opens, so it lists the windows open at that moment.
 */
#include "shell/TfrmHWGGMain.h"

#include "storage/DM.h"
#include "common/Dialogs.h"
#include "core/Globals.h"
#include "storage/ParaSettings.h"
#include "storage/PasswordStore.h"
#include "shell/TfrmPassSet.h"
#include "shell/Commands.h"
#include "common/WindowRules.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>
#include <QStyle>
#include <QToolBar>

namespace {

// Set by the constructor and cleared by the destructor only if it still points at that window;
// instance() returns it.
TfrmHWGGMain* gMain = nullptr;

// An entry with visible false still gets an action and is registered under its id, but is hidden
// in the menu.
struct MenuEntry {
    const char* caption;
    const char* id;       // command id; empty for a separator
    bool visible = true;
    const char* shortcut = nullptr;
};

struct Menu {
    const char* caption;
    // A menu with visible false, such as 财务管理, is hidden as a whole, entries included.
    bool visible;
    std::vector<MenuEntry> entries;
};

// The menu bar as users know it; ids are the command names of Commands.cpp.
const std::vector<Menu>& menuBar()
{
    static const std::vector<Menu> menus = {
        {"系统(&S)", true,
         {{"日程表", "Schedule"}, {"弹出综合提醒", "HintPopup"}, {"", ""}, {"备份数据库(&B)", "Backup"},
          {"还原数据库(&R)", "Restore"}, {"", ""}, {"设置登陆密码", "PassSet"}, {"期初媒体Excel导入", "ExcelImport"},
          {"系统参数设置", "ParaSet"}, {"系统重建", "Rebuild"}, {"", ""}, {"打印设置(&P)", "PrintSetup", false},
          {"退出(&X)", "Exit"}}},
        {"媒体资源管理(&G)", true,
         {{"广告位状态查询", "GGPStu"}, {"", ""}, {"上画提醒", "SHHint"}, {"空闲报警", "IdleHint"},
          {"到期提醒", "DQHint"}, {"许可到期提醒", "PermitHint"}, {"", ""}, {"为顾客指定演示介绍广告位", "ClientGGP"}}},
        {"销售管理(&S)", true,
         {{"销售提案筛选->展示与输出", "SaleTA"}, {"潜在顾客跟踪", "PreClientList"}, {"", ""}, {"合同管理", "Contract"},
          {"合同回款跟踪", "ContractTrack"}, {"合同成本登记与核算", "ContractCB"}, {"结算查询", "Settlement", false},
          {"合同回款历程", "ContractHKList"}, {"", ""}, {"换画登记提醒", "HHHint"}}},
        {"租赁管理(&L)", true,
         {{"租赁合同登记", "LoanList"}, {"付款提醒与登记", "LoanPayHint"}, {"租赁付款历程", "LoanFKList"}}},
        {"财务管理(&C)", false,
         {{"收款管理", "FinReceipts"}, {"收预收款", "FinAdvanceIn"}, {"退预收款", "FinAdvanceOut"},
          {"预收款总帐", "FinAdvanceLedger"}, {"应收总帐", "FinReceivableLedger"},
          {"应收明细帐", "FinReceivableDetail"}, {"应收调帐", "FinReceivableAdjust"},
          {"应收回款开单", "FinReceivableBill"}}},
        {"统计报表(&C)", true,
         {{"财务日报", "FinDaily", false}, {"销售日报", "SaleDaily", false}, {"发布率统计-按时间", "FBLCount"},
          {"发布率统计-按广告位分类", "FBLCountCls"}, {"", ""}, {"客户分析", "ClientAly"}, {"", ""},
          {"业务员业绩统计", "SaleCountSaler"}, {"广告位业绩统计", "SaleCountGGP"}, {"时间段业绩统计", "SaleCountTime"},
          {"", ""}, {"广告位盈亏", "ProfitByPosition"}, {"收入与回款预测", "RevenueForecast"},
          {"租赁承诺", "LeaseCommitments"}}},
        {"基本信息(&B)", true,
         {{"业务员信息", "Operator"}, {"客户信息", "ClientList"}, {"供应商档案", "Provider"}, {"", ""},
          {"广告位信息维护", "GGPMain"}, {"广告位自定义列设置", "SelfDefDataSet"}, {"", ""},
          {"意向等级设置", "YXClassBase"}}},
    };
    return menus;
}

// Kept apart from the main table so that it is added after the 窗口 menu, as the last menu.
const std::vector<Menu>& helpMenu()
{
    static const std::vector<Menu> menus = {
        {"帮助(&H)", true,
         {{"动画教程", "Tutorial"}, {"使用说明(&H)", "Manual"}, {"", ""}, {"在线升级", "Update"},
          {"功能不够用？没有财务功能？", "Advert"}, {"", ""}, {"关于(&A)...", "About"}}},
    };
    return menus;
}

struct ToolButton {
    const char* caption;
    const char* id;
    QStyle::StandardPixmap icon;
    // separatorAfter puts a tool bar separator after this button, closing a group.
    bool separatorAfter = false;
};

const std::vector<ToolButton>& toolBar()
{
    static const std::vector<ToolButton> buttons = {
        {"广告位状态查询", "GGPStu", QStyle::SP_FileDialogDetailedView},
        {"合同登记", "Contract", QStyle::SP_FileDialogNewFolder, true},
        {"潜在顾客跟踪", "PreClientList", QStyle::SP_FileDialogContentsView},
        {"合同回款跟踪", "ContractTrack", QStyle::SP_DialogApplyButton},
        {"成本核算", "ContractCB", QStyle::SP_FileDialogInfoView, true},
        {"空闲报警", "IdleHint", QStyle::SP_MessageBoxWarning},
        {"上画提醒", "SHHint", QStyle::SP_MessageBoxInformation},
        {"到期提醒", "DQHint", QStyle::SP_MessageBoxQuestion},
        {"换画提醒", "HHHint", QStyle::SP_BrowserReload, true},
        {"租赁合同登记", "LoanList", QStyle::SP_DirHomeIcon},
        {"付款提醒与登记", "LoanPayHint", QStyle::SP_DialogSaveButton, true},
        {"在线升级", "Update", QStyle::SP_ArrowUp, true},
        {"退出", "Exit", QStyle::SP_DialogCloseButton},
    };
    return buttons;
}

// Minimised windows stay as icons and are left out of tiling.
QList<QMdiSubWindow*> restoredWindows(QMdiArea* area)
{
    QList<QMdiSubWindow*> out;
    for (QMdiSubWindow* sub : area->subWindowList())
        if (!sub->isMinimized()) out << sub;
    return out;
}

}  // namespace

TfrmHWGGMain::TfrmHWGGMain(QWidget* parent)
    : QMainWindow(parent)
{
    // Set first, so instance() already answers during the rest of construction, including
    // FormCreate.
    gMain = this;
    setObjectName(QStringLiteral("frmHWGGMain"));
    mdi_ = new QMdiArea(this);
    mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(mdi_);
    // Registers the area as the home of child windows; windows::childArea, used for example by the
    // restore command, returns it.
    windows::setChildArea(mdi_);
    windows::deleteOnlyWithoutModal(this);
    buildMenus();
    buildToolBar();
    // Single shot: the reminder is offered once per run, five seconds after FormCreate starts the
    // timer.
    TimerCheck.setSingleShot(true);
    TimerCheck.setInterval(5000);
    connect(&TimerCheck, &QTimer::timeout, this, &TfrmHWGGMain::TimerCheckTimer);
    // Runs last, once the menus, the tool bar and the timer connection exist.
    FormCreate();
}

TfrmHWGGMain::~TfrmHWGGMain()
{
    // Child windows go first, in the order they are listed.
    for (QMdiSubWindow* sub : mdi_->subWindowList()) sub->close();
    if (gMain == this) gMain = nullptr;
}

TfrmHWGGMain* TfrmHWGGMain::instance() { return gMain; }

void TfrmHWGGMain::showAtLastPlace()
{
    // Without a window manager "maximised" means nothing: first at the screen's size.
    if (windows::placeOnScreen(this, screen()->availableGeometry()) && !isMaximized()) show();
    else showMaximized();
}

void TfrmHWGGMain::closeEvent(QCloseEvent* event)
{
    // The place is remembered before the close is handled.
    windows::rememberPlace(this, nullptr);
    QMainWindow::closeEvent(event);
}

// Unknown ids give a null action.
QAction* TfrmHWGGMain::action(const QString& id) const { return actions_.value(id); }

void TfrmHWGGMain::buildMenus()
{
    auto addMenus = [this](const std::vector<Menu>& menus) {
        for (const Menu& m : menus) {
            QMenu* menu = menuBar()->addMenu(QString::fromUtf8(m.caption));
            menu->menuAction()->setVisible(m.visible);
            for (const MenuEntry& e : m.entries) {
                // An empty id string marks a separator; only its first character is tested.
                if (!*e.id) {
                    menu->addSeparator();
                    continue;
                }
                // A command shared by menu and tool bar keeps the menu's caption
                // on the menu; the tool bar gets its own action below.
                QAction* a = new QAction(QString::fromUtf8(e.caption), this);
                // Object names are "mnu" plus the id, for example "mnuBackup".
                a->setObjectName(QStringLiteral("mnu") + QString::fromLatin1(e.id));
                a->setVisible(e.visible);
                if (e.shortcut) a->setShortcut(QKeySequence(QString::fromLatin1(e.shortcut)));
                const QString id = QString::fromLatin1(e.id);
                connect(a, &QAction::triggered, this, [id] { commands::trigger(id); });
                // Should an id appear twice, action() returns the first action made for it.
                if (!actions_.contains(id)) actions_.insert(id, a);
                menu->addAction(a);
            }
        }
    };
    addMenus(::menuBar());

    QMenu* window = menuBar()->addMenu(QStringLiteral("窗口(&W)"));
    window->setObjectName(QStringLiteral("mnuWindow"));
    // Refilled on every opening, so the window list is current.
    connect(window, &QMenu::aboutToShow, this, [this, window] { fillWindowMenu(window); });
    fillWindowMenu(window);

    addMenus(helpMenu());
}

void TfrmHWGGMain::fillWindowMenu(QMenu* menu)
{
    menu->clear();
    menu->addAction(QStringLiteral("层叠平铺(&C)"), mdi_, &QMdiArea::cascadeSubWindows);
    menu->addAction(QStringLiteral("水平排列(&H)"), this, &TfrmHWGGMain::tileHorizontally);
    menu->addAction(QStringLiteral("垂直排列(&V)"), this, &TfrmHWGGMain::tileVertically);
    menu->addAction(QStringLiteral("全部最小化(&M)"), this, &TfrmHWGGMain::minimiseAll);
    QAction* close = menu->addAction(QStringLiteral("关闭活动窗口"), mdi_, &QMdiArea::closeActiveSubWindow);
    // F10 is an application shortcut, so it works while focus is inside a child window.
    close->setShortcut(QKeySequence(Qt::Key_F10));
    close->setShortcutContext(Qt::ApplicationShortcut);
    const QList<QMdiSubWindow*> open = mdi_->subWindowList();
    if (!open.isEmpty()) menu->addSeparator();
    int n = 1;
    for (QMdiSubWindow* sub : open) {
        // The leading number, from 1, becomes the entry's Alt key.
        QAction* a = menu->addAction(QStringLiteral("&%1 %2").arg(n++).arg(sub->windowTitle()));
        a->setCheckable(true);
        a->setChecked(sub == mdi_->activeSubWindow());
        connect(a, &QAction::triggered, this, [this, sub] {
            // A minimised window is restored before it is activated, or it would stay an icon.
            if (sub->isMinimized()) sub->showNormal();
            mdi_->setActiveSubWindow(sub);
        });
    }
}

void TfrmHWGGMain::buildToolBar()
{
    QToolBar* bar = addToolBar(QStringLiteral("工具栏"));
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    for (const ToolButton& b : toolBar()) {
        const QString id = QString::fromLatin1(b.id);
        QAction* a = bar->addAction(style()->standardIcon(b.icon), QString::fromUtf8(b.caption));
        // Tool bar actions are named "tb" plus the id, for example "tbGGPStu"; action() returns
        // only the menu actions.
        a->setObjectName(QStringLiteral("tb") + id);
        connect(a, &QAction::triggered, this, [id] { commands::trigger(id); });
        if (b.separatorAfter) bar->addSeparator();
    }
}

void TfrmHWGGMain::FormCreate()
{
    LoadBuiltInDefaults();
    LoadRegPara();
    showSysTitle();
    TimerCheck.start();
    GGGPDateView = QStringLiteral("V_GGPDate");
    GMapLocateQueue.clear();
    // In this filter mode the demo client is chosen right at start-up.
    if (GClientFilterMode == 1) commands::trigger(QStringLiteral("SelectDemoClient"));
}

void TfrmHWGGMain::showSysTitle()
{
    // A blank or whitespace-only title falls back to the default.
    setWindowTitle(GSysTitle.trimmed().isEmpty() ? kDefaultSysTitle : GSysTitle);
}

bool TfrmHWGGMain::FormShow()
{
    const QString marker = GAppPath + QStringLiteral("NotFirst.txt");
    // The marker file's absence means a first run; only its existence is checked, so creating it
    // empty is enough.
    if (!QFile::exists(marker)) {
        dialogs().information(QStringLiteral("您是首次运行本软件，点击确认按钮然后查看软件使用动画说明！"));
        commands::trigger(QStringLiteral("Tutorial"));
        QFile f(marker);
        f.open(QIODevice::WriteOnly);
    }
    // The password is asked on the first run too: deleting the marker file must
    // not open the program without it.
    if (passwordAccepted(QStringLiteral("请输入登陆密码："))) {
        loginPassed_ = true;
        // If the timer fired while the password was being asked, the reminder runs now instead.
        if (reminderDue_) TimerCheckTimer();
        return true;
    }
    // A failed login disconnects the database before telling listeners through loginFailed.
    DM().disconnect();
    emit loginFailed();
    return false;
}

// The same check as the login, with its own prompt, used before the restore.
bool TfrmHWGGMain::PasswordGate() { return passwordAccepted(QStringLiteral("请输入登陆/管理密码：")); }

bool TfrmHWGGMain::passwordAccepted(const QString& prompt)
{
    // With no password set, no question is asked.
    if (password::isNoPassword(GLogPass)) return true;
    // The prompt is used as both the box's caption and its text.
    switch (password::checkLogin(dialogs().inputPassword(prompt, prompt))) {
    case password::Check::Match:
        return true;
    case password::Check::Mismatch:
        dialogs().warning(QStringLiteral("密码错误！"));
        return false;
    case password::Check::Unusable:
        dialogs().warning(kUnusablePasswordMessage);
        return false;
    }
    // Reached only for a result outside the listed cases, which is refused.
    return false;
}

void TfrmHWGGMain::TimerCheckTimer()
{
    TimerCheck.stop();
    // Example: the timer fires at five seconds while the login box is still open, so reminderDue_
    // is set. FormShow then calls this again after login, and HintAuto runs.
    reminderDue_ = !loginPassed_;
    if (!reminderDue_) commands::trigger(QStringLiteral("HintAuto"));
}

void TfrmHWGGMain::tileHorizontally() { tile(Qt::Vertical); }

void TfrmHWGGMain::tileVertically() { tile(Qt::Horizontal); }

void TfrmHWGGMain::tile(Qt::Orientation direction)
{
    // Horizontal tiling stacks the windows, each the full width; vertical tiling
    // puts them side by side, each the full height.
    const QList<QMdiSubWindow*> shown = restoredWindows(mdi_);
    if (shown.isEmpty()) return;
    const QSize area = mdi_->viewport()->size();
    const bool stacked = direction == Qt::Vertical;
    // Integer division: three windows in a 600-pixel-high viewport get 200 pixels each, at y 0,
    // 200 and 400; any remainder stays uncovered at the end.
    const int step = (stacked ? area.height() : area.width()) / int(shown.size());
    for (int i = 0; i < shown.size(); ++i) {
        // showNormal first, so a maximised window takes the new geometry.
        shown[i]->showNormal();
        shown[i]->setGeometry(stacked ? QRect(0, i * step, area.width(), step)
                                      : QRect(i * step, 0, step, area.height()));
    }
}

void TfrmHWGGMain::minimiseAll()
{
    // Minimises every child window, including any already minimised.
    for (QMdiSubWindow* sub : mdi_->subWindowList()) sub->showMinimized();
}
