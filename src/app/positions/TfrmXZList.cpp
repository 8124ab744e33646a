#include "positions/TfrmXZList.h"

#include "common/DateEdit.h"
#include "common/Dialogs.h"
#include "common/EditorParts.h"
#include "common/GridExport.h"
#include "common/ListGrid.h"
#include "common/TfrmPreview.h"
#include "positions/TfrmXZEdit.h"

#include <QCheckBox>
#include "common/Chooser.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmXZList::TfrmXZList(int positionId, QWidget* parent)
    : ModalDialog(parent)
    , positionId_(positionId)
{
    setWindowTitle(QStringLiteral("修整情况表"));
    auto* layout = new QVBoxLayout(this);
    auto* filters = new QHBoxLayout;
    EditGGp = new QLineEdit(this);
    chkDate = new QCheckBox(QStringLiteral("登记期间"), this);
    chkDate->setChecked(true);
    dtStart = new DateEdit(this, false);
    dtStart->setDate(QDate::currentDate().addDays(-30));
    dtEnd = new DateEdit(this, false);
    dtEnd->setDate(QDate::currentDate());
    EditXDDesp = new QLineEdit(this);
    cmdQuery = new QPushButton(QStringLiteral("查询(&Q)"), this);
    filters->addWidget(new QLabel(QStringLiteral("广告位编码/名称"), this));
    filters->addWidget(EditGGp);
    filters->addWidget(chkDate);
    filters->addWidget(dtStart);
    filters->addWidget(new QLabel(QStringLiteral("~"), this));
    filters->addWidget(dtEnd);
    filters->addWidget(new QLabel(QStringLiteral("休整内容"), this));
    filters->addWidget(EditXDDesp);
    filters->addWidget(cmdQuery);
    layout->addLayout(filters);
    DBGridEh1 = new ListGrid(this);
    DBGridEh1->setColumns({
        GridColumn("ID", "ID").hide(),
        GridColumn("GGPID", "GGPID").hide(),
        GridColumn("Recorder", "Recorder").hide(),
        GridColumn("OcrTime", "登记时间", 110).format("yyyy-mm-dd hh").footerText("合计"),
        GridColumn("GGPCode", "广告位编码", 100).footerCount("0条"),
        GridColumn("Address", "广告位位置", 200),
        GridColumn("AreaClass", "所属区域", 90),
        GridColumn("XZContent", "休整说明", 300),
        GridColumn("OpName", "登记人", 70).hide(),
    });
    DBGridEh1->setRowHeight(26);
    DBGridEh1->setTitle(windowTitle());
    layout->addWidget(DBGridEh1, 1);
    Button3 = new QPushButton(QStringLiteral("退出(&X)"), this);
    cmdDel = new QPushButton(QStringLiteral("删除"), this);
    cmdEdit = new QPushButton(QStringLiteral("查看/跟踪"), this);
    cmdYS = new QPushButton(QStringLiteral("新增"), this);
    Button2 = new QPushButton(QStringLiteral("发送Excel"), this);
    Button4 = new QPushButton(QStringLiteral("打印"), this);
    editorparts::buttonRow(layout, {cmdYS, cmdEdit, cmdDel, Button2, Button4, Button3});
    resize(862, 446);
    // Enter filters the list or opens a row; it never clicks a command.
    for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);

    connect(chkDate, &QCheckBox::toggled, dtStart, &QWidget::setEnabled);
    connect(chkDate, &QCheckBox::toggled, dtEnd, &QWidget::setEnabled);
    connect(cmdQuery, &QPushButton::clicked, this, &TfrmXZList::ReadyList);
    editorparts::onEnter(EditGGp, [this] { ReadyList(); });
    editorparts::onEnter(EditXDDesp, [this] { ReadyList(); });
    connect(DBGridEh1, &ListGrid::recordActivated, this, &TfrmXZList::cmdEditClick);
    connect(cmdYS, &QPushButton::clicked, this, &TfrmXZList::cmdYSClick);
    connect(cmdEdit, &QPushButton::clicked, this, &TfrmXZList::cmdEditClick);
    connect(cmdDel, &QPushButton::clicked, this, &TfrmXZList::cmdDelClick);
    connect(Button2, &QPushButton::clicked, this, [this] { SendGridToExcel(windowTitle(), DBGridEh1); });
    connect(Button4, &QPushButton::clicked, this, [this] { PrintGridPreview(windowTitle(), DBGridEh1); });
    connect(Button3, &QPushButton::clicked, this, &QDialog::reject);
}

bool TfrmXZList::ReadyData()
{
    positions::Renovation r;
    if (positionId_ > 0 && positions::describePosition(positionId_, r)) positionCode_ = r.positionCode;
    else positionId_ = -1;
    EditGGp->setText(positionCode_);
    return ReadyList();
}

positions::RenovationFilter TfrmXZList::filter() const
{
    positions::RenovationFilter f;
    // Codes repeat: the position the list was opened for is taken by its ID
    // until another text is typed.
    if (positionId_ > 0 && EditGGp->text() == positionCode_)
        f.positionId = positionId_;
    else
        f.position = EditGGp->text();
    f.byDate = chkDate->isChecked();
    f.start = dtStart->date();
    f.end = dtEnd->date();
    f.content = EditXDDesp->text();
    return f;
}

bool TfrmXZList::ReadyList()
{
    const sql::BoundQuery list = positions::renovationListSql(filter());
    if (DBGridEh1->open(list.text, list.binds)) return true;
    dialogs().warning(QStringLiteral("导入休整情况数据列表数据失败!"));
    return false;
}

void TfrmXZList::cmdYSClick()
{
    const int position = filter().positionId;
    if (EditRenovation(-1, position)) ReadyList();
}

void TfrmXZList::cmdEditClick()
{
    if (DBGridEh1->currentRecord() < 0) return;
    const int id = DBGridEh1->value(QStringLiteral("ID")).toInt();
    if (EditRenovation(id, -1)) DBGridEh1->refresh();
}

void TfrmXZList::cmdDelClick()
{
    if (DBGridEh1->currentRecord() < 0) return;
    positions::deleteRenovation(DBGridEh1->value(QStringLiteral("ID")).toInt());
    ReadyList();
}

bool ShowRenovationList(int positionId) { return windows::ShowDialog<TfrmXZList>(positionId); }
