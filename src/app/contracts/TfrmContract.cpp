#include "contracts/TfrmContract.h"

#include "common/Choosers.h"
#include "common/DateEdit.h"
#include "common/Dialogs.h"
#include "common/EditorParts.h"
#include "common/GridExport.h"
#include "common/ListGrid.h"
#include "contracts/ContractEditing.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QString kCompleted = QStringLiteral("已经完成的合同不能删除！");
}

TfrmContract::TfrmContract(QWidget* parent)
    : ChildWindow(parent)
    , editContract(EditContractWritten)
{
    setWindowTitle(QStringLiteral("合同登记与管理"));
    auto* layout = new QVBoxLayout(this);
    auto* filters = new QHBoxLayout;
    chkDate = new QCheckBox(QStringLiteral("登记时间"), this);
    dtStart = new DateEdit(this, false);
    dtStart->setDate(QDate::currentDate().addDays(-90));
    dtEnd = new DateEdit(this, false);
    dtEnd->setDate(QDate::currentDate());
    EditYWYName = new QLineEdit(this);
    cmdSaler = new QToolButton(this);
    cmdSaler->setText(QStringLiteral("..."));
    EditBillID = new QLineEdit(this);
    EditClientName = new QLineEdit(this);
    EditTrueContractNo = new QLineEdit(this);
    cmdQuery = new QPushButton(QStringLiteral("查询(&Q)"), this);
    filters->addWidget(chkDate);
    filters->addWidget(dtStart);
    filters->addWidget(new QLabel(QStringLiteral("~"), this));
    filters->addWidget(dtEnd);
    filters->addWidget(new QLabel(QStringLiteral("业务员"), this));
    filters->addWidget(EditYWYName);
    filters->addWidget(cmdSaler);
    filters->addWidget(new QLabel(QStringLiteral("业务号"), this));
    filters->addWidget(EditBillID);
    filters->addWidget(new QLabel(QStringLiteral("客户名称"), this));
    filters->addWidget(EditClientName);
    filters->addWidget(new QLabel(QStringLiteral("工商批号"), this));
    filters->addWidget(EditTrueContractNo);
    filters->addWidget(cmdQuery);
    filters->addStretch();
    layout->addLayout(filters);

    DBGridEh1 = new ListGrid(this);
    DBGridEh1->setColumns({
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
    });
    DBGridEh1->view()->setToolTip(QStringLiteral("鼠标双击编辑客户资料"));
    DBGridEh1->setTitle(windowTitle());
    layout->addWidget(DBGridEh1, 1);

    cmdAdd = new QPushButton(QStringLiteral("增加(&A)"), this);
    cmdEdit = new QPushButton(QStringLiteral("修改(&E)"), this);
    cmdCopy = new QPushButton(QStringLiteral("复制新增(&C)"), this);
    cmdDelete = new QPushButton(QStringLiteral("删除(&D)"), this);
    cmdExcel = new QPushButton(QStringLiteral("发送Excel"), this);
    cmdExit = new QPushButton(QStringLiteral("退出(&X)"), this);
    editorparts::buttonRow(layout, {cmdAdd, cmdEdit, cmdCopy, cmdDelete, cmdExcel, cmdExit});
    resize(980, 520);

    connect(chkDate, &QCheckBox::toggled, this, &TfrmContract::cmdQueryClick);
    connect(cmdQuery, &QPushButton::clicked, this, &TfrmContract::cmdQueryClick);
    connect(cmdSaler, &QToolButton::clicked, this, &TfrmContract::chooseSaler);
    for (QLineEdit* box : {EditYWYName, EditBillID, EditClientName, EditTrueContractNo}) {
        editorparts::onEnter(box, [this] { cmdQueryClick(); });
        // A double-click in any filter box picks a salesman.
        editorparts::onDoubleClick(box, [this] { chooseSaler(); });
    }
    connect(DBGridEh1, &ListGrid::recordActivated, this, &TfrmContract::cmdEditClick);
    connect(cmdAdd, &QPushButton::clicked, this, &TfrmContract::cmdAddClick);
    connect(cmdEdit, &QPushButton::clicked, this, &TfrmContract::cmdEditClick);
    connect(cmdCopy, &QPushButton::clicked, this, &TfrmContract::cmdCopyClick);
    connect(cmdDelete, &QPushButton::clicked, this, &TfrmContract::cmdDeleteClick);
    connect(cmdExcel, &QPushButton::clicked, this, [this] { SendGridToExcel(windowTitle(), DBGridEh1); });
    connect(cmdExit, &QPushButton::clicked, this, &TfrmContract::closeWindow);
}

bool TfrmContract::ReadyData() { return cmdQueryClick(); }

contracts::ContractListFilter TfrmContract::filter() const
{
    contracts::ContractListFilter f;
    f.byDate = chkDate->isChecked();
    f.start = dtStart->date();
    f.end = dtEnd->date();
    f.saler = EditYWYName->text();
    f.billId = EditBillID->text();
    f.client = EditClientName->text();
    f.trueContractNo = EditTrueContractNo->text();
    return f;
}

bool TfrmContract::openList(const QString& sql)
{
    if (DBGridEh1->open(sql)) return true;
    // An empty list would read as "no such contracts".
    dialogs().warning(QStringLiteral("读取数据发生错误！"));
    return false;
}

bool TfrmContract::cmdQueryClick() { return openList(contracts::contractListSql(filter())); }

void TfrmContract::edit(int contractId, const QString& copyFrom)
{
    const int saved = editContract(contractId, -1, copyFrom);
    if (saved < 0) return;
    if (!DBGridEh1->refresh()) {
        dialogs().warning(QStringLiteral("读取数据发生错误！"));
        return;
    }
    // A contract the filters leave out is not listed: the row stays where it was.
    DBGridEh1->locate(QStringLiteral("ID"), saved);
}

void TfrmContract::cmdAddClick() { edit(-1, {}); }

void TfrmContract::cmdEditClick()
{
    if (DBGridEh1->currentRecord() < 0) return;
    edit(DBGridEh1->value(QStringLiteral("ID")).toInt(), {});
}

void TfrmContract::cmdCopyClick()
{
    if (DBGridEh1->currentRecord() < 0) {
        dialogs().warning(QStringLiteral("没有选择可以复制的记录！"));
        return;
    }
    edit(-1, DBGridEh1->value(QStringLiteral("BillID")).toString());
}

void TfrmContract::cmdDeleteClick()
{
    const int record = DBGridEh1->currentRecord();
    if (record < 0) return;
    if (DBGridEh1->value(QStringLiteral("FinStu")).toInt() == 1) {
        dialogs().warning(kCompleted);
        return;
    }
    if (!dialogs().confirm(QStringLiteral("您确认删除选定合同资料吗？\n该合同对应的回款记录也将一并删除！"))) return;
    QString error;
    switch (contracts::deleteContract(DBGridEh1->value(QStringLiteral("ID")).toInt(), &error)) {
    case contracts::DeleteOutcome::Deleted:
        DBGridEh1->model()->removeRecord(record);
        break;
    case contracts::DeleteOutcome::Complete:  // settled since the list was read
        dialogs().warning(kCompleted);
        break;
    case contracts::DeleteOutcome::Failed:
        dialogs().warning(QStringLiteral("删除合同资料发生错误，合同没有删除！\n") + error);
        break;
    }
}

void TfrmContract::chooseSaler()
{
    const std::optional<IdName> saler = SelectSaler();
    if (!saler) return;
    EditYWYName->setText(saler->name);
    cmdQueryClick();
}

bool ShowContractList() { return windows::ShowChild<TfrmContract>() != nullptr; }
