/*
 * Binds every command id to the function it runs, for the menu bar, the tool bar and the windows
 * that trigger commands by name. bind takes functions without arguments and bindForKey takes
 * functions of one integer key; lambdas adapt the calls that need templates, fixed arguments or
 * the cursor position. The main window's actions only carry an id and call commands::trigger with
 * it, so registerCommands must have run before they are used. The few local helpers gather steps
 * that a single call does not cover, such as reloading parameters after their dialog.
 */
#include "shell/Commands.h"

#include "shell/BackupCommands.h"
#include "shell/HelpPage.h"
#include "shell/TfrmReBulid.h"

#include "clients/TfrmCLientList.h"
#include "contracts/TfrmContract.h"
#include "staff/TfrmOperator.h"
#include "storage/DM.h"
#include "common/UiRoutines.h"
#include "common/Dialogs.h"
#include "core/Globals.h"
#include "storage/ParaSettings.h"
#include "core/ProgramFolder.h"
#include "core/Pub.h"
#include "leases/TfrmProvider.h"
#include "positions/TfrmExcelLoadIn.h"
#include "positions/TfrmGGPMain.h"
#include "positions/TfrmSelfDefDataSet.h"
#include "shell/TfrmAbout.h"
#include "shell/TfrmHWGGMain.h"
#include "shell/TfrmParaSet.h"
#include "shell/TfrmPassSet.h"
#include "common/WindowRules.h"
#include "reminders/PositionReminder.h"
#include "reminders/TfrmHint.h"
#include "reminders/TfrmRCTable.h"
#include "positions/TfrmGGPPQStu.h"
#include "positions/TfrmGGPStu.h"
#include "statistics/TfrmSaleCountGGP.h"
#include "statistics/TfrmSaleCountSaler.h"
#include "statistics/TfrmSaleCountTime.h"
#include "statistics/TfrmFBLCount.h"
#include "statistics/TfrmFBLCountCls.h"

#include "clients/TfrmPreClientList.h"
#include "clients/TfrmClientTrackEdit.h"
#include "clients/TfrmYXClassBase.h"
#include "clients/TfrmClientAly.h"
#include "clients/TfrmClientGGP.h"
#include "clients/TfrmSelectYSClient.h"
#include "contracts/TfrmClientStatement.h"
#include "contracts/TfrmContractHKList.h"
#include "contracts/TfrmContractTrack.h"
#include "contracts/TfrmContractCB.h"
#include "contracts/TfrmHHHint.h"
#include "contracts/TfrmHHHIntEdit.h"
#include "leases/TfrmLoanEdit.h"
#include "leases/TfrmLoanList.h"
#include "leases/TfrmLoanFKList.h"
#include "leases/TfrmLoanPayHint.h"
#include "positions/TfrmGGPView.h"
#include "positions/TfrmSaleTA.h"
#include "positions/TfrmGGPZS.h"
#include "statistics/PositionProfitWindow.h"
#include "statistics/RevenueForecastWindow.h"
#include "statistics/LeaseCommitmentWindow.h"
#include "positions/TfrmEMap.h"

#include <QCoreApplication>
#include <QCursor>
#include <QUrl>

namespace commands {

namespace {

// instance() is null before the main window exists and after it is destroyed, so closing then does
// nothing.
void closeMainWindow()
{
    if (TfrmHWGGMain* main = TfrmHWGGMain::instance()) main->close();
}

void editParameters()
{
    // The dialog is modal, so the reload below runs only after it closes.
    windows::RunDialog<TfrmParaSet>();
    // Reloaded whatever the outcome, as the parameter row may have changed.
    DM().closePara();
    DM().openPara();
    // showSysTitle reads GSysTitle, so the title is refreshed last, after the parameters have been
    // reloaded.
    LoadRegPara();
    if (TfrmHWGGMain* main = TfrmHWGGMain::instance()) main->showSysTitle();
}
void startUpdateProgram()
{
    // Files of a package belong to the package tool: replacing them would
    // break the next package upgrade.
    if (IsPackagedInstall(QCoreApplication::applicationDirPath())) {
        dialogs().information(QStringLiteral("本程序由系统软件包安装，请使用系统的软件更新（例如 sudo apt upgrade）升级。"));
        return;
    }
    // The updater is started from the program folder; only unpackaged installs get here.
    dialogs().startProgram(GAppPath + QStringLiteral("AdDeskUpdate"));
}
}  // namespace

// Ids are grouped by subject; the menu and tool bar tables in TfrmHWGGMain.cpp use the same names,
// so renaming an id here means renaming it there too.
void registerCommands()
{
    bind(QStringLiteral("Exit"), closeMainWindow);
    bind(QStringLiteral("Backup"), BackupDatabase);
    bind(QStringLiteral("Restore"), RestoreDatabase);
    bind(QStringLiteral("Rebuild"), RebuildSystem);
    bind(QStringLiteral("ParaSet"), editParameters);
    // Lambdas wrap the template calls, which cannot be passed as plain functions.
    bind(QStringLiteral("PassSet"), [] { windows::RunDialog<TfrmPassSet>(); });
    bind(QStringLiteral("About"), [] { windows::RunDialog<TfrmAbout>(); });
    // The manual opens the help file in the browser, while the tutorial and the product page go to
    // sections of the same file through helpPage.
    bind(QStringLiteral("Manual"), [] { OpenInBrowser(GAppPath + QStringLiteral("Help/Help.htm")); });
    bind(QStringLiteral("Tutorial"), [] { dialogs().openUrl(helpPage(QStringLiteral("tutorial"))); });
    // The product notice is shown first, and the editions section opens only after it is
    // dismissed.
    bind(QStringLiteral("Advert"), [] {
        dialogs().information(QStringLiteral("需要财务、多用户或更多功能？请在使用说明中查看本系统的完整功能介绍与联系方式。"));
        dialogs().openUrl(helpPage(QStringLiteral("editions")));
    });
    bind(QStringLiteral("Operator"), OpenSalerList);
    bind(QStringLiteral("ClientList"), OpenClientList);
    bind(QStringLiteral("Provider"), ShowProviders);
    bind(QStringLiteral("GGPMain"), ShowPositionBrowser);
    bind(QStringLiteral("Contract"), ShowContractList);
    bind(QStringLiteral("SelfDefDataSet"), EditCustomColumns);
    bind(QStringLiteral("ExcelImport"), ImportPositionsFromExcel);
    bind(QStringLiteral("Update"), startUpdateProgram);

    // Occupancy, reminders and the schedule.
    bind(QStringLiteral("IdleHint"), [] { windows::ShowChild<TfrmIdleHint>(); });
    bind(QStringLiteral("SHHint"), [] { windows::ShowChild<TfrmSHHint>(); });
    bind(QStringLiteral("DQHint"), [] { windows::ShowChild<TfrmDQHint>(); });
    bind(QStringLiteral("PermitHint"), [] { windows::ShowChild<TfrmPermitHint>(); });
    // The New ids open their window through ShowNewChild rather than ShowChild.
    bind(QStringLiteral("IdleHintNew"), [] { windows::ShowNewChild<TfrmIdleHint>(); });
    bind(QStringLiteral("SHHintNew"), [] { windows::ShowNewChild<TfrmSHHint>(); });
    bind(QStringLiteral("DQHintNew"), [] { windows::ShowNewChild<TfrmDQHint>(); });
    // HintAuto is what the main window's start-up timer triggers and HintPopup is the menu entry;
    // both show the same combined reminder.
    bind(QStringLiteral("HintAuto"), [] { ShowCombinedReminder(); });
    bind(QStringLiteral("HintPopup"), [] { ShowCombinedReminder(); });
    bind(QStringLiteral("Schedule"), ShowSchedule);
    bind(QStringLiteral("GGPStu"), ShowOccupancyView);
    // bindForKey commands take an integer key, here the record the caller wants shown.
    bindForKey(QStringLiteral("ShowPositionSchedule"), ShowPositionSchedule);

    // Collections, costs and picture changes.
    bind(QStringLiteral("ContractTrack"), ShowContractTrack);
    bind(QStringLiteral("ContractTrackPayNow"), ShowContractTrackPayNow);
    bind(QStringLiteral("ContractHKList"), ShowContractReceiptList);
    bindForKey(QStringLiteral("ClientStatement"), ShowClientStatement);
    bind(QStringLiteral("ContractCB"), ShowContractCostList);
    bind(QStringLiteral("HHHint"), ShowPictureChangeList);
    bind(QStringLiteral("HHHintDue"), ShowPictureChangesDue);
    bindForKey(QStringLiteral("EditPictureChange"), EditPictureChangeById);

    // Site leases.
    bind(QStringLiteral("LoanList"), ShowLoanList);
    // The lambda fits EditLoan into the one-int form that bindForKey takes.
    bindForKey(QStringLiteral("EditLoan"), [](int id) { EditLoan(id); });
    // The PayNow variant passes true to the same lease payment reminder.
    bind(QStringLiteral("LoanPayHint"), [] { ShowLoanPayHint(false); });
    bind(QStringLiteral("LoanPayHintPayNow"), [] { ShowLoanPayHint(true); });
    bind(QStringLiteral("LoanFKList"), ShowLoanPayList);

    // Prospects and client analysis.
    bind(QStringLiteral("PreClientList"), ShowProspectList);
    bind(QStringLiteral("PreClientListNew"), ShowNewProspectList);
    // The prospect editor always gets 0 as its second argument from this command.
    bindForKey(QStringLiteral("EditProspect"), [](int id) { EditProspect(id, 0); });
    bind(QStringLiteral("YXClassBase"), EditYXClasses);
    bind(QStringLiteral("ClientAly"), ShowClientAnalysis);
    bind(QStringLiteral("ClientGGP"), ShowDemoPositions);
    // The main window also triggers this at start-up when GClientFilterMode is 1.
    bind(QStringLiteral("SelectDemoClient"), ChooseDemoTarget);

    // Statistics.
    bind(QStringLiteral("SaleCountSaler"), ShowSalesBySaler);
    bind(QStringLiteral("SaleCountGGP"), ShowSalesByPosition);
    bind(QStringLiteral("SaleCountTime"), ShowSalesByPeriod);
    bind(QStringLiteral("FBLCount"), ShowReleaseRate);
    bind(QStringLiteral("FBLCountCls"), ShowReleaseRateByClass);

    // Position display and the sales proposal.
    bind(QStringLiteral("SaleTA"), ShowSalesProposal);
    // The popup is placed at the mouse pointer, read at the moment the command runs, and the
    // position id is passed as text.
    bindForKey(QStringLiteral("ShowPositionPopup"), [](int id) {
        const QPoint at = QCursor::pos();
        ShowPositionPopup(QString::number(id), at.x(), at.y());
    });
    bindForKey(QStringLiteral("ShowPositionSlides"), ShowPositionSlides);

    // Money over time.
    bind(QStringLiteral("ProfitByPosition"), ShowPositionProfit);
    bind(QStringLiteral("RevenueForecast"), ShowRevenueForecast);
    bind(QStringLiteral("LeaseCommitments"), ShowLeaseCommitments);

    // The map.
    bind(QStringLiteral("EMap"), [] { ShowMap(); });
    bindForKey(QStringLiteral("MapLocate"), LocateOnMap);
}

}  // namespace commands
