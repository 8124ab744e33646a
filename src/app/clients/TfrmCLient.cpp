#include "clients/TfrmCLient.h"

#include "clients/TfrmCustAreaSelect.h"
#include "clients/TfrmEditALinker.h"
#include "common/EditorParts.h"
#include "common/EnterToNextControl.h"
#include "common/ListGrid.h"
#include "common/Dialogs.h"
#include "core/Pinyin.h"
#include "storage/Transaction.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TfrmCLient::TfrmCLient(int id, QWidget* parent)
    : ModalDialog(parent)
    , id_(id)
{
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    EditName = editorparts::textBox(this, 150);
    EditCode = editorparts::textBox(this);
    cmbClientUseFor = new QComboBox(this);
    cmbClientUseFor->addItems({QStringLiteral("一般顾客"), QStringLiteral("广告公司")});
    cmbAreaClass = new QComboBox(this);
    cmbAreaClass->addItems({QStringLiteral("本省市"), QStringLiteral("其他省市"), QStringLiteral("境外(含港、澳、台)")});
    EditCity = editorparts::textBox(this);
    sbCustCity = new QToolButton(this);
    sbCustCity->setText(QStringLiteral("..."));
    sbCustCity->setToolTip(QStringLiteral("从全国区县中选择"));
    EditAddress = editorparts::textBox(this, 100);
    EditPostCode = editorparts::textBox(this);
    EditHomepage = editorparts::textBox(this);
    EditLinkName = editorparts::textBox(this);
    EditTel = editorparts::textBox(this);
    EditMobile = editorparts::textBox(this);
    EditEMail = editorparts::textBox(this);
    EditDesp = editorparts::textBox(this);

    auto label = [this](const QString& text) { return new QLabel(text, this); };
    auto* cityRow = new QHBoxLayout;
    cityRow->addWidget(EditCity);
    cityRow->addWidget(sbCustCity);
    grid->addWidget(label(QStringLiteral("客户名称")), 0, 0);
    grid->addLayout(editorparts::requiredRow(EditName), 0, 1, 1, 3);
    grid->addWidget(label(QStringLiteral("客户简码")), 1, 0);
    grid->addWidget(EditCode, 1, 1);
    grid->addWidget(label(QStringLiteral("客户类型")), 1, 2);
    grid->addWidget(cmbClientUseFor, 1, 3);
    grid->addWidget(label(QStringLiteral("区域类别")), 2, 0);
    grid->addWidget(cmbAreaClass, 2, 1);
    grid->addWidget(label(QStringLiteral("总部所在地")), 2, 2);
    grid->addLayout(cityRow, 2, 3);
    grid->addWidget(label(QStringLiteral("联系地址")), 3, 0);
    grid->addWidget(EditAddress, 3, 1, 1, 3);
    grid->addWidget(label(QStringLiteral("邮政编码")), 4, 0);
    grid->addWidget(EditPostCode, 4, 1);
    grid->addWidget(label(QStringLiteral("网      址")), 4, 2);
    grid->addWidget(EditHomepage, 4, 3);
    grid->addWidget(label(QStringLiteral("联 系 人")), 5, 0);
    grid->addWidget(EditLinkName, 5, 1);
    grid->addWidget(label(QStringLiteral("联系电话")), 5, 2);
    grid->addWidget(EditTel, 5, 3);
    grid->addWidget(label(QStringLiteral("联系手机")), 6, 0);
    grid->addWidget(EditMobile, 6, 1);
    grid->addWidget(label(QStringLiteral("电子邮件")), 6, 2);
    grid->addWidget(EditEMail, 6, 3);
    grid->addWidget(label(QStringLiteral("备    注")), 7, 0);
    grid->addWidget(EditDesp, 7, 1, 1, 3);
    layout->addLayout(grid);

    auto* contactsBox = new QGroupBox(QStringLiteral("联系人资料(至少有一条联系人记录)"), this);
    auto* contactsLayout = new QHBoxLayout(contactsBox);
    DBGridEh1 = new ListGrid(contactsBox);
    DBGridEh1->setColumns({
        GridColumn("ID", "ID").hide(),
        GridColumn("MainID", "MainID").hide(),
        GridColumn("Name", "姓名", 80),
        GridColumn("Duty", "职务", 80),
        GridColumn("Email", "电子邮件", 120),
        GridColumn("WorkTel", "办公电话", 100),
        GridColumn("Mobile", "移动电话", 100),
        GridColumn("Fax", "传真", 90),
    });
    DBGridEh1->setTitle(QStringLiteral("联系人资料"));
    contactsLayout->addWidget(DBGridEh1);
    auto* contactButtons = new QVBoxLayout;
    cmdAdd = new QPushButton(QStringLiteral("增加"), contactsBox);
    cmdEdit = new QPushButton(QStringLiteral("修改"), contactsBox);
    cmdDelete = new QPushButton(QStringLiteral("删除"), contactsBox);
    contactButtons->addWidget(cmdAdd);
    contactButtons->addWidget(cmdEdit);
    contactButtons->addWidget(cmdDelete);
    contactButtons->addStretch();
    contactsLayout->addLayout(contactButtons);
    layout->addWidget(contactsBox);

    cmdOK = new QPushButton(QStringLiteral("确认"), this);
    cmdCancel = new QPushButton(QStringLiteral("取消"), this);
    editorparts::buttonRow(layout, {cmdOK, cmdCancel});
    resize(640, 560);

    // The short code follows the name; typing in the contact boxes refreshes it too.
    for (QLineEdit* source : {EditName, EditLinkName, EditTel, EditMobile, EditEMail})
        connect(source, &QLineEdit::textChanged, this, [this] { EditCode->setText(PinyinCode(EditName->text())); });
    connect(cmbAreaClass, &QComboBox::currentIndexChanged, this, &TfrmCLient::updateAreaButton);
    connect(cmbClientUseFor, &QComboBox::currentIndexChanged, this, &TfrmCLient::updateAreaButton);
    connect(sbCustCity, &QToolButton::clicked, this, &TfrmCLient::sbCustCityClick);
    editorparts::onDoubleClick(EditCity, [this] {
        if (sbCustCity->isEnabled()) sbCustCityClick();
    });
    connect(DBGridEh1, &ListGrid::recordActivated, this, &TfrmCLient::cmdEditClick);
    connect(cmdAdd, &QPushButton::clicked, this, &TfrmCLient::cmdAddClick);
    connect(cmdEdit, &QPushButton::clicked, this, &TfrmCLient::cmdEditClick);
    connect(cmdDelete, &QPushButton::clicked, this, &TfrmCLient::cmdDeleteClick);
    connect(cmdOK, &QPushButton::clicked, this, &TfrmCLient::SaveData);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    updateAreaButton();
    EnterToNextControl::install(this);
}

bool TfrmCLient::ReadyData()
{
    const auto editing = editorparts::startEditing(this, clients::loadClient(id_, client_, contacts_),
                                                   QStringLiteral("读取数据发生错误！"), QStringLiteral("新增竟买人信息"),
                                                   QStringLiteral("查看/修改客户信息"));
    if (editing == editorparts::Editing::Failed) return false;
    if (editing == editorparts::Editing::New) {
        client_ = clients::Client();
        contacts_.clear();
        showContacts(-1);
        return true;
    }
    EditName->setText(client_.name);
    EditCode->setText(client_.code);
    EditAddress->setText(client_.address);
    EditPostCode->setText(client_.postCode);
    EditHomepage->setText(client_.homePage);
    EditLinkName->setText(client_.linkName);
    EditTel->setText(client_.tel);
    EditMobile->setText(client_.mobile);
    EditEMail->setText(client_.email);
    EditDesp->setText(client_.desp);
    cmbAreaClass->setCurrentIndex(qBound(0, client_.areaClass, 2));
    cmbClientUseFor->setCurrentIndex(qBound(0, client_.useFor, 1));
    EditCity->setText(client_.city);
    showContacts(contacts_.isEmpty() ? -1 : 0);
    return true;
}

void TfrmCLient::showContacts(int current)
{
    std::vector<QVariantList> rows;
    rows.reserve(contacts_.size());
    for (const clients::Contact& k : contacts_)
        rows.push_back({k.id, k.mainId, k.name, k.duty, k.email, k.workTel, k.mobile, k.fax});
    DBGridEh1->setRecords({QStringLiteral("ID"), QStringLiteral("MainID"), QStringLiteral("Name"), QStringLiteral("Duty"),
                           QStringLiteral("Email"), QStringLiteral("WorkTel"), QStringLiteral("Mobile"),
                           QStringLiteral("Fax")},
                          std::move(rows));
    DBGridEh1->setCurrentRecord(current);
}

void TfrmCLient::updateAreaButton() { sbCustCity->setEnabled(cmbAreaClass->currentIndex() == 1); }

void TfrmCLient::sbCustCityClick()
{
    const QString area = SelectCustArea();
    if (!area.isEmpty()) EditCity->setText(area);
}

void TfrmCLient::cmdAddClick()
{
    clients::Contact k;
    if (!EditContact(k, 0)) return;
    k.mainId = client_.id;
    contacts_ << k;
    showContacts(contacts_.size() - 1);
}

void TfrmCLient::cmdEditClick()
{
    const int row = DBGridEh1->currentRecord();
    if (row < 0 || row >= contacts_.size()) return;
    if (EditContact(contacts_[row], 1)) showContacts(row);
}

void TfrmCLient::cmdDeleteClick()
{
    const int row = DBGridEh1->currentRecord();
    if (row < 0 || row >= contacts_.size()) return;
    if (contacts_[row].id >= 0) removedContacts_ << contacts_[row].id;
    contacts_.removeAt(row);
    showContacts(qMin(row, int(contacts_.size()) - 1));
}

void TfrmCLient::SaveData()
{
    if (EditName->text().isEmpty()) {
        dialogs().warning(QStringLiteral("受让人名称不能为空！"));
        EditName->setFocus();
        return;
    }
    if (contacts_.isEmpty()) {
        dialogs().warning(QStringLiteral("至少需要录入一条联系人记录！"));
        DBGridEh1->setFocus();
        return;
    }
    clients::Client c = client_;
    c.name = EditName->text();
    c.code = EditCode->text();
    c.city = EditCity->text();
    c.address = EditAddress->text();
    c.postCode = EditPostCode->text();
    c.areaClass = cmbAreaClass->currentIndex();
    c.homePage = EditHomepage->text();
    c.linkName = EditLinkName->text();
    c.tel = EditTel->text();
    c.mobile = EditMobile->text();
    c.email = EditEMail->text();
    c.desp = EditDesp->text();
    c.useFor = cmbClientUseFor->currentIndex();
    if (!clients::saveClient(c, contacts_, removedContacts_)) {
        dialogs().warning(storage::withReason(QStringLiteral("保存数据发生错误，可能与服务器的连接已经断开！")));
        return;
    }
    client_ = c;
    removedContacts_.clear();
    accept();
}

bool EditClient(int id) { return windows::RunDialog<TfrmCLient>(id); }
