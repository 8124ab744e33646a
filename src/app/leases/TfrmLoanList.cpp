/*
 * Lists the leases and runs their commands. Add, change and copy go through editLoan, and renewal
 * through renewLoan; these are std::function members that start as EditLoanSaved and RenewLoan, so
 * another editor can be put in their place. After a save the list is read again and placed on the
 * saved lease. Deletion uses deleteLeaseAsked, a function shared with the payment reminder, and
 * then drops the row from the grid model instead of reading the list again. Rows whose EndsSoon is
 * 1 are drawn in red text.
 */
#include "leases/TfrmLoanList.h"

#include "common/Dialogs.h"
#include "core/Globals.h"
#include "leases/TfrmLoanEdit.h"
#include "storage/leases/LeaseRecords.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTableView>

TfrmLoanList::TfrmLoanList(QWidget* parent)
    : ChildWindow(parent)
    , ListWindow(this)
    , editLoan(EditLoanSaved)
    , renewLoan(RenewLoan)
{
    setWindowTitle(QStringLiteral("租赁管理"));
    declare({
        .filters = {
            ListFilter::dates(QStringLiteral("登记时间"), &registered, 90),
            ListFilter::text(QStringLiteral("业务号"), &billBox),
            ListFilter::text(QStringLiteral("供应商"), &clientBox),
            ListFilter::check(QStringLiteral("即将到期"), &endingOnly),
        },
        .columns = {
            GridColumn("ID", "ID").hide(),
            GridColumn("BillID", "业务号", 110).footerText("合计"),
            GridColumn("RecDate", "登记日期", 80).format("yyyy-MM-dd"),
            GridColumn("ProvName", "供应商", 160).footerCount("0条"),
            GridColumn("LoanStart", "租赁日期|开始", 80).format("yyyy-MM-dd"),
            GridColumn("LoanEnd", "租赁日期|截止", 80).format("yyyy-MM-dd"),
            GridColumn("Total", "租金", 90).format("0.00").right().footerSum("0.00"),
            GridColumn("Desp", "备注", 150),
            GridColumn("FinStu", "完成状态", 70).pick({QStringLiteral("执行中"), QStringLiteral("已完成")}),
            GridColumn("EndsSoon", "到期", 50).pick({QString(), QStringLiteral("即将到期")}),
            GridColumn("JBRName", "经办人", 70),
        },
        .query = [this] { return leases::leaseListSql(filter()); },
        .commands = {
            ListCommand::other(QStringLiteral("增加(&A)"), [this] { edit(-1, {}); }).into(&addButton),
            ListCommand::other(QStringLiteral("修改(&E)"), [this] {
                // currentKey() is negative when no row is current.
                if (currentKey() >= 0) edit(currentKey(), {});
            }).into(&editButton).doubleClick(),
            ListCommand::other(QStringLiteral("复制新增(&C)"), [this] {
                // A copy passes the row's lease number, not its ID, together with leaseId -1, so
                // the editor makes a new lease filled from that one.
                if (currentKey() < 0) dialogs().warning(QStringLiteral("没有选择可以复制的记录！"));
                else edit(-1, grid->value(QStringLiteral("BillID")).toString());
            }).into(&copyButton),
            ListCommand::other(QStringLiteral("续租(&R)"), [this] { renewLease(); }).into(&renewButton),
            ListCommand::other(QStringLiteral("删除(&D)"), [this] { deleteLease(); }).into(&deleteButton),
            ListCommand::exportSheet().into(&exportButton),
            ListCommand::exit().into(&exitButton),
        },
    });
    grid->view()->setToolTip(QStringLiteral("鼠标双击编辑客户资料"));
    // Only the text colour changes; the background is left as the grid sets it.
    grid->setRowColors([](const ListGridModel& m, int record, QColor&, QColor& text) {
        if (m.value(record, "EndsSoon").toInt() == 1) text = Qt::red;
    });
    resize(980, 520);
}

leases::LeaseListFilter TfrmLoanList::filter() const
{
    leases::LeaseListFilter f;
    f.byDate = registered.on();
    f.start = registered.from();
    f.end = registered.to();
    f.billId = billBox->text();
    f.provider = clientBox->text();
    f.endingOnly = endingOnly->isChecked();
    // The expiry notice in days comes from the global GDQHintDays, and the query uses it for 即将到期
    // and the EndsSoon column.
    f.endDays = GDQHintDays;
    return f;
}

void TfrmLoanList::edit(int leaseId, const QString& copyFrom)
{
    const int saved = editLoan(leaseId, copyFrom);
    // -1 means nothing was saved, and the list stays as it is; otherwise it is read again and the
    // saved lease becomes current.
    if (saved >= 0) read(saved);
}

void TfrmLoanList::renewLease()
{
    if (currentKey() < 0) {
        dialogs().warning(QStringLiteral("没有选择可以续租的记录！"));
        return;
    }
    const int saved = renewLoan(currentKey());
    // The new lease's ID, not the renewed one's, becomes current after the list is read again.
    if (saved >= 0) read(saved);
}

void TfrmLoanList::deleteLease()
{
    // The grid record is kept so that the same row can be removed from the model after the store
    // has deleted the lease.
    const int record = grid->currentRecord();
    if (record < 0) return;
    if (deleteLeaseAsked(currentKey(), grid->value(QStringLiteral("FinStu")).toInt()))
        grid->model()->removeRecord(record);
}

bool deleteLeaseAsked(int leaseId, int finStu)
{
    // FinStu 1 is 已完成 in the grid's pick list; this first check uses the value as the list read
    // it.
    if (finStu == 1) {
        dialogs().warning(leases::kFinishedLeaseNotDeletable);
        return false;
    }
    if (!dialogs().confirm(QStringLiteral("您确认删除选定租赁合同资料吗？\n该租赁合同对应的支付记录也将一并删除！")))
        return false;
    QString error;
    // The store checks again, so a lease finished since the list was read gets the same refusal as
    // above; Failed leaves the switch and reaches the warning below, which always adds a line
    // break before the store's error text.
    switch (leases::deleteLease(leaseId, &error)) {
    case leases::DeleteOutcome::Deleted: return true;
    case leases::DeleteOutcome::Finished:  // settled since the list was read
        dialogs().warning(leases::kFinishedLeaseNotDeletable);
        return false;
    case leases::DeleteOutcome::Failed: break;
    }
    dialogs().warning(QStringLiteral("删除租赁合同发生错误，合同没有删除！\n") + error);
    return false;
}

bool ShowLoanList() { return windows::ShowChild<TfrmLoanList>() != nullptr; }
