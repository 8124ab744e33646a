#include "clients/TfrmCLientList.h"

#include "clients/TfrmCLient.h"
#include "common/Chooser.h"
#include "common/EditorParts.h"
#include "common/ListGrid.h"
#include "common/MasterList.h"
#include "common/Dialogs.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QStringList kAreaTypes{QStringLiteral("本市"), QStringLiteral("国内其他地区"), QStringLiteral("境外(含港、澳、台)")};
const QStringList kUses{QStringLiteral("一般顾客"), QStringLiteral("广告公司")};

// The entry "全部" after the listed kinds stands for no condition.
QComboBox* kindBox(QWidget* parent, const QStringList& kinds)
{
    auto* box = new QComboBox(parent);
    box->addItems(kinds);
    box->addItem(QStringLiteral("全部"));
    box->setCurrentIndex(kinds.size());
    return box;
}

int kindOf(const QComboBox* box) { return box->currentIndex() == box->count() - 1 ? -1 : box->currentIndex(); }
}  // namespace

TfrmCLientList::TfrmCLientList(Mode mode, QWidget* parent)
    : ListDialog(parent)
    , mode_(mode)
{
    setWindowTitle(mode == ChooseOnly ? QStringLiteral("选择受让人信息") : QStringLiteral("客户信息管理"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    EditName = new QLineEdit(this);
    cmbAreaType = kindBox(this, kAreaTypes);
    cmbClientUseFor = kindBox(this, kUses);
    cmdQuery = new QPushButton(QStringLiteral("查询(&Q)"), this);
    top->addWidget(new QLabel(QStringLiteral("客户名称/简码"), this));
    top->addWidget(EditName);
    top->addWidget(new QLabel(QStringLiteral("区域类别"), this));
    top->addWidget(cmbAreaType);
    top->addWidget(new QLabel(QStringLiteral("顾客类型"), this));
    top->addWidget(cmbClientUseFor);
    top->addWidget(cmdQuery);
    top->addStretch();
    layout->addLayout(top);

    DBGridEh1 = new ListGrid(this);
    DBGridEh1->setColumns({
        GridColumn("ID", "ID").hide(),
        GridColumn("ClientUseFor", "顾客类型", 70).pick(kUses),
        GridColumn("Name", "客户名称", 160),
        GridColumn("Code", "客户简码", 80),
        GridColumn("LinkName", "联系人", 70),
        GridColumn("Tel", "联系电话", 100),
        GridColumn("Mobile", "联系手机", 100),
        GridColumn("Address", "联系地址", 160),
        GridColumn("Email", "电子邮件", 120),
        GridColumn("HomePage", "网址", 120),
        GridColumn("City", "总部所在地", 140),
        GridColumn("AreaClass", "区域类别", 110).pick(kAreaTypes),
        GridColumn("PostCode", "邮政编码", 70),
        GridColumn("Desp", "备注", 150),
    });
    layout->addWidget(DBGridEh1);

    cmdAdd = new QPushButton(QStringLiteral("新增(&A)"), this);
    cmdEdit = new QPushButton(QStringLiteral("修改(&E)"), this);
    cmdDelete = new QPushButton(QStringLiteral("删除(&D)"), this);
    cmdSelect = new QPushButton(QStringLiteral("选中(&S)"), this);
    cmdExit = new QPushButton(QStringLiteral("退出(&X)"), this);
    editorparts::buttonRow(layout, {cmdAdd, cmdEdit, cmdDelete, cmdSelect, cmdExit});
    for (QPushButton* b : {cmdAdd, cmdEdit, cmdDelete}) b->setVisible(mode != ChooseOnly);
    cmdSelect->setVisible(mode != Manage);
    resize(1000, 560);

    list_ = std::make_unique<MasterList>(DBGridEh1, MasterList::Rules{
        .inUse = QStringLiteral("选定顾客资料已经在交易信息中使用，不能删除！"),
        .deleteFailed = QStringLiteral("删除顾客资料发生错误!"),
        .remove = [](int id) { return clients::deleteClient(id); },
        // After a change every formal client is listed again; the filter boxes keep their text.
        .reload = [this](int id) { id < 0 ? void(DBGridEh1->refresh()) : void(openList({}, id)); },
    });

    connect(cmbAreaType, &QComboBox::activated, this, &TfrmCLientList::cmdQueryClick);
    connect(cmbClientUseFor, &QComboBox::activated, this, &TfrmCLientList::cmdQueryClick);
    connect(EditName, &QLineEdit::returnPressed, this, &TfrmCLientList::cmdQueryClick);
    connect(cmdQuery, &QPushButton::clicked, this, &TfrmCLientList::cmdQueryClick);
    connect(DBGridEh1, &ListGrid::recordActivated, this, [this] { mode_ == Manage ? cmdEditClick() : cmdSelectClick(); });
    connect(cmdAdd, &QPushButton::clicked, this, &TfrmCLientList::cmdAddClick);
    connect(cmdEdit, &QPushButton::clicked, this, &TfrmCLientList::cmdEditClick);
    connect(cmdDelete, &QPushButton::clicked, this, &TfrmCLientList::cmdDeleteClick);
    connect(cmdSelect, &QPushButton::clicked, this, &TfrmCLientList::cmdSelectClick);
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmCLientList::~TfrmCLientList() = default;

bool TfrmCLientList::openList(const clients::ClientFilter& filter, int currentId)
{
    const sql::BoundQuery list = clients::clientListSql(filter);
    if (!DBGridEh1->open(list.text, list.binds)) {
        dialogs().warning(QStringLiteral("读取数据发生错误！"));
        return false;
    }
    if (currentId >= 0) DBGridEh1->locate(QStringLiteral("ID"), currentId);
    return true;
}

bool TfrmCLientList::ReadyData() { return openList({}); }

clients::ClientFilter TfrmCLientList::filter() const
{
    return {EditName->text(), kindOf(cmbAreaType), kindOf(cmbClientUseFor)};
}

bool TfrmCLientList::cmdQueryClick() { return openList(filter()); }

void TfrmCLientList::cmdAddClick()
{
    // After a change every formal client is listed again; the filter boxes keep their text.
    if (EditClient(-1)) openList({});
}

void TfrmCLientList::cmdEditClick()
{
    list_->editCurrent([](int id) { return EditClient(id); });
}

void TfrmCLientList::cmdDeleteClick() { list_->deleteCurrent(); }

void TfrmCLientList::cmdSelectClick()
{
    if (const auto choice = list_->choice()) {
        chosen_ = *choice;
        accept();
    }
}

bool OpenClientList() { return windows::ShowDialog<TfrmCLientList>(TfrmCLientList::Manage); }

std::optional<IdName> SelectClient() { return windows::RunChooser<TfrmCLientList>(TfrmCLientList::Choose); }

std::optional<IdName> SelectClientOnly() { return windows::RunChooser<TfrmCLientList>(TfrmCLientList::ChooseOnly); }
