/*
 * Lists contracts filtered by registration date, salesman, business number, client name and
 * approval number, and adds, changes, copies, deletes or exports them. The declared query builds
 * its SQL from filter(), which reads the filter widgets anew at each read. Add, change and copy go
 * through editContract. After a write the list is read again and the written contract selected. A
 * deletion goes through the store and removes only that one row from the grid, without reading
 * again.
 */
#include "contracts/TfrmContract.h"

#include "common/Choosers.h"
#include "common/Dialogs.h"
#include "common/EditorParts.h"

#include <QLineEdit>
#include <QTableView>
#include <QToolButton>

namespace {
// Shared by the check on the list's own copy of the row and by the store's answer when the
// contract turned out to be completed.
const QString kCompleted = QStringLiteral("已经完成的合同不能删除！");
}  // namespace

TfrmContract::TfrmContract(QWidget* parent)
    : ChildWindow(parent)
    , ListWindow(this)
    , editContract(EditContractWritten)
{
    setWindowTitle(QStringLiteral("合同登记与管理"));
    declare({
        .filters = {
            ListFilter::dates(QStringLiteral("登记时间"), &registered, 90),
            ListFilter::chooser(QStringLiteral("业务员"), &salerBox, SelectSalerName, &salerButton),
            ListFilter::text(QStringLiteral("业务号"), &billBox),
            ListFilter::text(QStringLiteral("客户名称"), &clientBox),
            ListFilter::text(QStringLiteral("工商批号"), &approvalBox),
        },
        .columns = {
            GridColumn("ID", "ID").hide(),
            GridColumn("BillID", "业务号", 110).footerText("合计"),
            GridColumn("TrueContractNo", "工商批号", 90),
            GridColumn("RecDate", "登记日期", 80).format("yyyy-MM-dd"),
            GridColumn("ClientName", "客户名称", 160).footerCount("0条"),
            GridColumn("SalerName", "业务员", 70),
            GridColumn("PubStart", "发布日期|开始", 80).format("yyyy-MM-dd"),
            GridColumn("PubEnd", "发布日期|截止", 80).format("yyyy-MM-dd"),
            GridColumn("PubContent", "发布内容简述", 200),
            GridColumn("Total", "营业额", 90).format("0.00").right().footerSum("0.00"),
        },
        .query = [this] { return contracts::contractListSql(filter()); },
        .commands = {
            ListCommand::other(QStringLiteral("增加(&A)"), [this] { edit(-1, {}); }).into(&addButton),
            ListCommand::other(QStringLiteral("修改(&E)"), [this] {
                // A negative key means no row is selected, so 修改 or a double-click on an empty
                // list does nothing.
                if (currentKey() >= 0) edit(currentKey(), {});
            }).into(&editButton).doubleClick(),
            ListCommand::other(QStringLiteral("复制新增(&C)"), [this] {
                // A copy opens a new contract (-1) seeded from the selected row's business number;
                // the editor takes the header and lines from that contract.
                if (currentKey() < 0) dialogs().warning(QStringLiteral("没有选择可以复制的记录！"));
                else edit(-1, grid->value(QStringLiteral("BillID")).toString());
            }).into(&copyButton),
            ListCommand::other(QStringLiteral("删除(&D)"), [this] { deleteContract(); }).into(&deleteButton),
            ListCommand::exportSheet().into(&exportButton),
            ListCommand::exit().into(&exitButton),
        },
    });
    grid->view()->setToolTip(QStringLiteral("鼠标双击编辑客户资料"));
    // A double-click in any filter box picks a salesman.
    for (QLineEdit* box : {billBox, clientBox, approvalBox})
        editorparts::onDoubleClick(box, [this] { salerButton->click(); });
    resize(980, 520);
}

contracts::ContractListFilter TfrmContract::filter() const
{
    contracts::ContractListFilter f;
    // The dates are copied even when the date filter is off; byDate says whether they apply.
    f.byDate = registered.on();
    f.start = registered.from();
    f.end = registered.to();
    f.saler = salerBox->text();
    f.billId = billBox->text();
    f.client = clientBox->text();
    f.trueContractNo = approvalBox->text();
    return f;
}

void TfrmContract::edit(int contractId, const QString& copyFrom)
{
    // Position -1: the list never presets an advertising position for the editor.
    const int saved = editContract(contractId, -1, copyFrom);
    // A written contract is listed again and selected; -1 means nothing was written and the list
    // stays as it is.
    if (saved >= 0) read(saved);
}

void TfrmContract::deleteContract()
{
    const int record = grid->currentRecord();
    if (record < 0) return;
    // FinStu 1 marks a completed contract; checking the list's value first spares the user a
    // question that would only be refused.
    if (grid->value(QStringLiteral("FinStu")).toInt() == 1) {
        dialogs().warning(kCompleted);
        return;
    }
    if (!dialogs().confirm(QStringLiteral("您确认删除选定合同资料吗？\n该合同对应的回款记录也将一并删除！"))) return;
    QString error;
    // On success only the grid row is removed, so the rest of the list and its scroll position
    // stay without a new query.
    switch (contracts::deleteContract(currentKey(), &error)) {
    case contracts::DeleteOutcome::Deleted:
        grid->model()->removeRecord(record);
        break;
    case contracts::DeleteOutcome::Complete:  // settled since the list was read
        dialogs().warning(kCompleted);
        break;
    case contracts::DeleteOutcome::Failed:
        dialogs().warning(QStringLiteral("删除合同资料发生错误，合同没有删除！\n") + error);
        break;
    }
}

bool ShowContractList() { return windows::ShowChild<TfrmContract>() != nullptr; }
