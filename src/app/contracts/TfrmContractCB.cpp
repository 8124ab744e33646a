/*
 * Lists contracts with their turnover, costs, total cost and gross margin, filtered by
 * registration date, salesman, business number and client name. The query is built from filter()
 * at each read. Two commands open either the contract editor or the cost dialog. Both editors are
 * held as std::function members, so they can be replaced. Only the cost command answers a
 * double-click.
 */
#include "contracts/TfrmContractCB.h"

#include "common/Choosers.h"
#include "contracts/TfrmContractCBEdit.h"

namespace {
// Fits the salesman chooser to the filter, which wants a name alone: the chosen name, or nothing
// when the choice was cancelled.
std::optional<QString> salerName()
{
    const std::optional<IdName> saler = SelectSaler();
    return saler ? std::optional(saler->name) : std::nullopt;
}

// Every money column: width 80, two decimals, right-aligned and summed in the footer.
GridColumn money(const char* field, const char* caption) { return GridColumn(field, caption, 80).format("0.00").right().footerSum("0.00"); }
}  // namespace

TfrmContractCB::TfrmContractCB(QWidget* parent)
    : ChildWindow(parent)
    , ListWindow(this)
    , contractEditor(EditContractWritten)
    , costEditor(EditContractCost)
{
    setWindowTitle(QStringLiteral("合同成本登记与核算"));
    declare({
        .filters = {
            ListFilter::dates(QStringLiteral("登记时间"), &registered, 90),
            ListFilter::chooser(QStringLiteral("业务员"), &salerBox, salerName),
            ListFilter::text(QStringLiteral("业务号"), &billBox),
            ListFilter::text(QStringLiteral("客户名称"), &clientBox),
        },
        .columns = {
            GridColumn("ID", "ID").hide(),
            GridColumn("BillID", "业务号", 110).footerText("合计"),
            GridColumn("RecDate", "登记日期", 80).format("yyyy-MM-dd"),
            GridColumn("ClientName", "客户名称", 150).footerCount("0条"),
            GridColumn("SalerName", "业务员", 60),
            money("Total", "营业额"),
            money("CBGGZJ", "成本|租金"),
            money("CBHMZZ", "成本|画面制作"),
            money("CBYWF", "成本|业务费"),
            money("CBYJJT", "成本|佣金计提"),
            money("CBJTF", "成本|交通费"),
            money("CBSK", "成本|税款"),
            money("CBOther", "成本|其他"),
            money("CBTotal", "成本合计"),
            money("ML1", "毛利"),
            GridColumn("CBDesp", "备注", 120),
        },
        .query = [this] { return collections::costListSql(filter()); },
        .commands = {
            ListCommand::other(QStringLiteral("查看合同"), [this] {
                // Nothing is opened without a selected row.
                if (currentKey() < 0) return;
                // Opened with no preset position (-1) and no number to copy.
                const int saved = contractEditor(currentKey(), -1, QString());
                // A written contract is read again and selected, since its changes can alter the
                // turnover and margin shown.
                if (saved >= 0) read(saved);
            }),
            ListCommand::edit(QStringLiteral("设定成本(&E)"), [this](int id) { return costEditor(id); }).doubleClick(),
            ListCommand::exportSheet(),
            ListCommand::exit(),
        },
    });
    resize(1100, 520);
}

collections::CostFilter TfrmContractCB::filter() const
{
    collections::CostFilter f;
    f.byDate = registered.on();
    f.start = registered.from();
    f.end = registered.to();
    f.saler = salerBox->text();
    f.billId = billBox->text();
    f.client = clientBox->text();
    return f;
}

bool ShowContractCostList() { return windows::ShowChild<TfrmContractCB>() != nullptr; }
