/*
 * A list window of renovation records, declared once with its filters, grid columns, query and
 * commands. Each query builds its SQL from filter(), which reads the filter boxes at that moment.
 * A list opened for one position filters by that position's ID for as long as its code stays
 * untouched in the position box. Typing anything else there switches the filter to text matching.
 */
#include "positions/TfrmXZList.h"

#include "common/Chooser.h"
#include "positions/TfrmXZEdit.h"

#include <QLineEdit>

TfrmXZList::TfrmXZList(int positionId, QWidget* parent)
    : ListDialog(parent)
    , ListWindow(this)
    , positionId_(positionId)
{
    setWindowTitle(QStringLiteral("修整情况表"));
    declare({
        .filters = {
            ListFilter::text(QStringLiteral("广告位编码/名称"), &positionBox),
            ListFilter::dates(QStringLiteral("登记期间"), &registered, 30, true),
            ListFilter::text(QStringLiteral("休整内容"), &contentBox),
        },
        .columns = {
            GridColumn("ID", "ID").hide(),
            GridColumn("GGPID", "GGPID").hide(),
            GridColumn("Recorder", "Recorder").hide(),
            GridColumn("OcrTime", "登记时间", 110).format("yyyy-mm-dd hh").footerText("合计"),
            GridColumn("GGPCode", "广告位编码", 100).footerCount("0条"),
            GridColumn("Address", "广告位位置", 200),
            GridColumn("AreaClass", "所属区域", 90),
            GridColumn("XZContent", "休整说明", 300),
            GridColumn("OpName", "登记人", 70).hide(),
        },
        .query = [this] { return positions::renovationListSql(filter()); },
        .commands = {
            ListCommand::add(QStringLiteral("新增"), [this] { return EditRenovation(-1, filter().positionId); })
                .into(&addButton),
            ListCommand::edit(QStringLiteral("查看/跟踪"), [](int id) { return EditRenovation(id, -1); }, {})
                .into(&editButton).doubleClick(),
            ListCommand::remove(QStringLiteral("删除"), {.nothingToDelete = {}, .question = {},
                                                         .remove = positions::deleteRenovation})
                .into(&deleteButton),
            ListCommand::exportSheet(),
            ListCommand::print(),
            ListCommand::exit(),
        },
    });
    grid->setRowHeight(26);
    resize(862, 446);
}

bool TfrmXZList::ReadyData()
{
    positions::Renovation r;
    // An ID that describePosition cannot describe, or none at all, drops to -1. positionCode_ then
    // stays empty and the list starts unfiltered by position.
    if (positionId_ > 0 && positions::describePosition(positionId_, r)) positionCode_ = r.positionCode;
    else positionId_ = -1;
    positionBox->setText(positionCode_);
    return read();
}

positions::RenovationFilter TfrmXZList::filter() const
{
    positions::RenovationFilter f;
    // Codes repeat: the position the list was opened for is taken by its ID
    // until another text is typed.
    if (positionId_ > 0 && positionBox->text() == positionCode_)
        f.positionId = positionId_;
    else
        f.position = positionBox->text();
    f.byDate = registered.on();
    f.start = registered.from();
    f.end = registered.to();
    f.content = contentBox->text();
    return f;
}

bool ShowRenovationList(int positionId) { return windows::ShowDialog<TfrmXZList>(positionId); }
