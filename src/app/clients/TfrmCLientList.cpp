/*
 * Lists formal clients with a name/code text filter and two kind filters, in one of three modes
 * that decide which commands appear and what a double-click does. The constructor hands filters,
 * columns, queries and commands to declare. The normal query reads the boxes through filter(),
 * while the query run after a change ignores them. The functions at the end open the list as the
 * menu window, or as a chooser that returns the picked id and name.
 */
#include "clients/TfrmCLientList.h"

#include "clients/TfrmCLient.h"
#include "common/Chooser.h"
#include "common/Commands.h"
#include "common/Dialogs.h"

#include <QComboBox>
#include <QLineEdit>

namespace {
// The position of a kind in these lists is the value filter() passes on, and the same lists label
// the matching grid columns through pick().
const QStringList kAreaTypes{QStringLiteral("本市"), QStringLiteral("国内其他地区"), QStringLiteral("境外(含港、澳、台)")};
const QStringList kUses{QStringLiteral("一般顾客"), QStringLiteral("广告公司")};

// The entry "全部" after the listed kinds stands for no condition; it is chosen first.
ListFilter kindFilter(const QString& label, QComboBox** box, const QStringList& kinds)
{
    // The default index is kinds.size(), which is the appended 全部 entry; with the three area
    // kinds, for example, the box starts at index 3.
    return ListFilter::combo(label, box, kinds + QStringList{QStringLiteral("全部")}, int(kinds.size()));
}

// Maps the last entry (全部) to -1 and any other entry to its own index; with kUses, index 1 gives 1
// and index 2 gives -1.
int kindOf(const QComboBox* box) { return box->currentIndex() == box->count() - 1 ? -1 : box->currentIndex(); }
}  // namespace

TfrmCLientList::TfrmCLientList(Mode mode, QWidget* parent)
    : ListDialog(parent)
    , ListWindow(this)
{
    setWindowTitle(mode == ChooseOnly ? QStringLiteral("选择受让人信息") : QStringLiteral("客户信息管理"));
    // manage adds the statement command and makes a double-click edit. changes is true for Manage
    // and Choose and shows add, edit and delete. In both choosing modes a double-click chooses.
    const bool manage = mode == Manage, changes = mode != ChooseOnly;
    declare({
        .filters = {
            ListFilter::text(QStringLiteral("客户名称/简码"), &nameBox),
            kindFilter(QStringLiteral("区域类别"), &areaBox, kAreaTypes),
            kindFilter(QStringLiteral("顾客类型"), &useBox, kUses),
        },
        .columns = {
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
        },
        .query = [this] { return clients::clientListSql(filter()); },
        // After a change every formal client is listed again; the filter boxes keep their text.
        .queryAfterChange = [] { return clients::clientListSql({}); },
        .commands = {
            ListCommand::add(QStringLiteral("新增(&A)"), [] { return EditClient(-1); }).into(&addButton).showIf(changes),
            ListCommand::edit(QStringLiteral("修改(&E)"), EditClient).into(&editButton).showIf(changes).doubleClick(manage),
            ListCommand::remove(QStringLiteral("删除(&D)"),
                                {.inUse = QStringLiteral("选定顾客资料已经在交易信息中使用，不能删除！"),
                                 .deleteFailed = QStringLiteral("删除顾客资料发生错误!"),
                                 .remove = [](int id) { return clients::deleteClient(id); }})
                .into(&deleteButton).showIf(changes),
            // The client's statement of account, where the collections offer it.
            ListCommand::other(QStringLiteral("客户对账单"), [this] {
                // A currentKey() below 0 means no row is selected.
                if (currentKey() < 0) dialogs().warning(QStringLiteral("没有资料可查看/修改！"));
                else commands::triggerForKey(QStringLiteral("ClientStatement"), currentKey());
            }).into(&statementButton).showIf(manage && commands::isBound(QStringLiteral("ClientStatement"))),
            ListCommand::choose().into(&chooseButton).showIf(!manage).doubleClick(!manage),
            ListCommand::exit().into(&exitButton),
        },
    });
    resize(1000, 560);
}

// read() runs the query declared in the constructor.
bool TfrmCLientList::ReadyData() { return read(); }

// The brace order must follow ClientFilter: the text, then the area kind, then the use kind, each
// -1 for 全部.
clients::ClientFilter TfrmCLientList::filter() const { return {nameBox->text(), kindOf(areaBox), kindOf(useBox)}; }

// Manage shows the list as an ordinary window; the two choosers below differ only in whether
// clients can still be changed while picking.
bool OpenClientList() { return windows::ShowDialog<TfrmCLientList>(TfrmCLientList::Manage); }

std::optional<IdName> SelectClient() { return windows::RunChooser<TfrmCLientList>(TfrmCLientList::Choose); }

std::optional<IdName> SelectClientOnly() { return windows::RunChooser<TfrmCLientList>(TfrmCLientList::ChooseOnly); }
