/*
 * Edits one formal client and its contacts in a modal dialog, and saves them together. ReadyData
 * fills client_ and contacts_, or blanks them for a new client, and then fills the form. The add,
 * edit and delete handlers change only the in-memory contacts_ list, and each one redraws the grid
 * through showContacts. Deleted contacts that were already stored are collected in
 * removedContacts_. SaveData reads the form into a copy and insists on at least one contact. It
 * then hands the client, the contacts and the removals to saveClient, and adopts the copy only
 * when that succeeds.
 */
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

namespace {
// The labels double as the keys the constructor passes to box() and button(), so a label changed
// here must be changed there too.
form::Fields<clients::Client> clientFields()
{
    using clients::Client;
    using namespace form;
    return {
        // The name first: filling it rewrites the code box, which then shows the stored code.
        text("客户名称", &Client::name, 150).wide(3).marked().required("受让人名称不能为空！"),
        text("客户简码", &Client::code),
        pick("客户类型", &Client::useFor, {"一般顾客", "广告公司"}),
        pick("区域类别", &Client::areaClass, {"本省市", "其他省市", "境外(含港、澳、台)"}),
        text("总部所在地", &Client::city).withButton("从全国区县中选择"),
        text("联系地址", &Client::address, 100).wide(3),
        text("邮政编码", &Client::postCode),
        text("网      址", &Client::homePage),
        text("联 系 人", &Client::linkName),
        text("联系电话", &Client::tel),
        text("联系手机", &Client::mobile),
        text("电子邮件", &Client::email),
        text("备    注", &Client::desp).wide(3),
    };
}
}  // namespace

TfrmCLient::TfrmCLient(int id, QWidget* parent)
    : EditorDialog(parent)
    , id_(id)
{
    auto* layout = new QVBoxLayout(this);
    // The third argument is 2 here, while the prospect editor passes 3 for its own field list.
    inputs = new form::EditorForm<clients::Client>(this, clientFields(), 2);
    layout->addWidget(inputs);
    // These lookups use the same label strings as clientFields, including their padded spaces.
    nameBox = inputs->box<QLineEdit>("客户名称");
    codeBox = inputs->box<QLineEdit>("客户简码");
    districtBox = inputs->box<QComboBox>("区域类别");
    cityBox = inputs->box<QLineEdit>("总部所在地");
    // sbCustCity is the button that withButton adds to the city field.
    sbCustCity = inputs->button("总部所在地");

    auto* contactsBox = new QGroupBox(QStringLiteral("联系人资料(至少有一条联系人记录)"), this);
    auto* contactsLayout = new QHBoxLayout(contactsBox);
    contactsGrid = new ListGrid(contactsBox);
    // ID and MainID stay as hidden columns so each grid row holds the same eight values, in the
    // same order, that showContacts supplies.
    contactsGrid->setColumns({
        GridColumn("ID", "ID").hide(),
        GridColumn("MainID", "MainID").hide(),
        GridColumn("Name", "姓名", 80),
        GridColumn("Duty", "职务", 80),
        GridColumn("Email", "电子邮件", 120),
        GridColumn("WorkTel", "办公电话", 100),
        GridColumn("Mobile", "移动电话", 100),
        GridColumn("Fax", "传真", 90),
    });
    contactsGrid->setTitle(QStringLiteral("联系人资料"));
    contactsLayout->addWidget(contactsGrid);
    auto* contactButtons = new QVBoxLayout;
    addButton = new QPushButton(QStringLiteral("增加"), contactsBox);
    editButton = new QPushButton(QStringLiteral("修改"), contactsBox);
    deleteButton = new QPushButton(QStringLiteral("删除"), contactsBox);
    contactButtons->addWidget(addButton);
    contactButtons->addWidget(editButton);
    contactButtons->addWidget(deleteButton);
    contactButtons->addStretch();
    contactsLayout->addLayout(contactButtons);
    layout->addWidget(contactsBox);

    okButton = new QPushButton(QStringLiteral("确认"), this);
    cancelButton = new QPushButton(QStringLiteral("取消"), this);
    editorparts::buttonRow(layout, {okButton, cancelButton});
    resize(640, 560);

    // The short code follows the name; typing in the contact boxes refreshes it too.
    for (const char* source : {"客户名称", "联 系 人", "联系电话", "联系手机", "电子邮件"})
        connect(inputs->box<QLineEdit>(source), &QLineEdit::textChanged, this,
                [this] { codeBox->setText(PinyinCode(nameBox->text())); });
    // The city chooser is enabled only for the second area class; see updateAreaButton.
    connect(districtBox, &QComboBox::currentIndexChanged, this, &TfrmCLient::updateAreaButton);
    connect(sbCustCity, &QToolButton::clicked, this, &TfrmCLient::sbCustCityClick);
    // Double-clicking the city box opens the same chooser, but only while its button is enabled,
    // so the area rule holds on both routes.
    editorparts::onDoubleClick(cityBox, [this] {
        if (sbCustCity->isEnabled()) sbCustCityClick();
    });
    connect(contactsGrid, &ListGrid::recordActivated, this, &TfrmCLient::onEditClicked);
    connect(addButton, &QPushButton::clicked, this, &TfrmCLient::onAddClicked);
    connect(editButton, &QPushButton::clicked, this, &TfrmCLient::onEditClicked);
    connect(deleteButton, &QPushButton::clicked, this, &TfrmCLient::onDeleteClicked);
    connect(okButton, &QPushButton::clicked, this, &TfrmCLient::SaveData);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // Sets the starting enabled state for the combo's initial index; later index changes arrive
    // through the currentIndexChanged connection above.
    updateAreaButton();
    EnterToNextControl::install(this);
}

// startEditing turns loadClient's result into Failed, New or editing an existing record, and is
// given a read-error text plus one title for new and one for existing.
bool TfrmCLient::ReadyData()
{
    const auto editing = editorparts::startEditing(this, clients::loadClient(id_, client_, contacts_),
                                                   QStringLiteral("读取数据发生错误！"), QStringLiteral("新增竟买人信息"),
                                                   QStringLiteral("查看/修改客户信息"));
    if (editing == editorparts::Editing::Failed) return false;
    // For a new client, whatever loadClient left in the members is replaced by a default Client
    // with no contacts.
    if (editing == editorparts::Editing::New) {
        client_ = clients::Client();
        contacts_.clear();
    }
    inputs->fill(client_);
    // Selects the first contact, or passes -1 for no selection when the list is empty.
    showContacts(contacts_.isEmpty() ? -1 : 0);
    return true;
}

// Rebuilds the whole grid from contacts_, so grid record i is always contacts_[i]; the edit and
// delete handlers rely on this to map currentRecord() back into the list.
void TfrmCLient::showContacts(int current)
{
    std::vector<QVariantList> rows;
    rows.reserve(contacts_.size());
    for (const clients::Contact& k : contacts_)
        rows.push_back({k.id, k.mainId, k.name, k.duty, k.email, k.workTel, k.mobile, k.fax});
    contactsGrid->setRecords({QStringLiteral("ID"), QStringLiteral("MainID"), QStringLiteral("Name"), QStringLiteral("Duty"),
                           QStringLiteral("Email"), QStringLiteral("WorkTel"), QStringLiteral("Mobile"),
                           QStringLiteral("Fax")},
                          std::move(rows));
    contactsGrid->setCurrentRecord(current);
}

// Index 1 is the second entry of the area list, 其他省市.
void TfrmCLient::updateAreaButton() { sbCustCity->setEnabled(districtBox->currentIndex() == 1); }

void TfrmCLient::sbCustCityClick()
{
    const QString area = SelectCustArea();
    if (!area.isEmpty()) cityBox->setText(area);
}

void TfrmCLient::onAddClicked()
{
    clients::Contact k;
    // Nothing is added if the contact editor is cancelled; an accepted contact gets client_.id as
    // its mainId.
    if (!EditContact(k, 0)) return;
    k.mainId = client_.id;
    contacts_ << k;
    inputs->touch();
    showContacts(contacts_.size() - 1);
}

void TfrmCLient::onEditClicked()
{
    const int row = contactsGrid->currentRecord();
    // Guards against no selection (-1) and against a grid record outside the list.
    if (row < 0 || row >= contacts_.size()) return;
    // Edits the list entry in place; a cancelled edit leaves it unchanged and redraws nothing.
    if (!EditContact(contacts_[row], 1)) return;
    inputs->touch();
    showContacts(row);
}

void TfrmCLient::onDeleteClicked()
{
    const int row = contactsGrid->currentRecord();
    if (row < 0 || row >= contacts_.size()) return;
    // A contact with a negative id is only dropped from the list; any other contact is queued so
    // that saveClient deletes it.
    if (contacts_[row].id >= 0) removedContacts_ << contacts_[row].id;
    contacts_.removeAt(row);
    inputs->touch();
    // Keeps the same row index, or falls back to the new last row. For example, deleting row 2 of
    // 3 selects row 1, and deleting the only contact passes -1.
    showContacts(qMin(row, int(contacts_.size()) - 1));
}

void TfrmCLient::SaveData()
{
    // Works on a copy, so a refused or failed save leaves client_ exactly as it was loaded.
    clients::Client c = client_;
    if (!inputs->readChecked(c)) return;
    // A client must keep at least one contact, and this is checked before anything is written.
    if (contacts_.isEmpty()) {
        dialogs().warning(QStringLiteral("至少需要录入一条联系人记录！"));
        contactsGrid->setFocus();
        return;
    }
    // On failure removedContacts_ is kept, so saving again sends the same deletions.
    if (!clients::saveClient(c, contacts_, removedContacts_)) {
        dialogs().warning(storage::withReason(QStringLiteral("保存数据发生错误，可能与服务器的连接已经断开！")));
        return;
    }
    client_ = c;
    removedContacts_.clear();
    accept();
}

bool EditClient(int id) { return windows::RunDialog<TfrmCLient>(id); }
