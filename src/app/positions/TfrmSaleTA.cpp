/*
 * Lets a salesman filter advertising positions beside a class tree, collect chosen ones into a
 * proposal grid, and then show, export or print them. The constructor declares the filtered list,
 * whose query is built from filter(). It also builds the proposal grid, where row 0 holds titles
 * and each row below holds one position with its ID in the last column. proposedPositions() reads
 * those IDs back, and the output steps depend on it. writeHandOff() dumps the grid's text and
 * widths to the proposal file before slides or pictures, and writeDocument() passes the IDs to the
 * PDF proposal.
 */
#include "positions/TfrmSaleTA.h"

#include "common/CellGrid.h"
#include "common/Choosers.h"
#include "common/ClassTree.h"
#include "common/DateEdit.h"
#include "common/Dialogs.h"
#include "common/EditorParts.h"
#include "common/UiRoutines.h"
#include "core/Globals.h"
#include "core/Pub.h"
#include "positions/PositionColors.h"
#include "positions/ProposalDocument.h"
#include "positions/ProposalFile.h"
#include "positions/TfrmGGPPQStu.h"
#include "positions/TfrmGGPZS.h"
#include "common/ChoicesOnUse.h"
#include "storage/positions/PositionRecords.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Usual entries offered first in the 类型 drop-down; the constructor passes them to
// offerStoredValues.
const QStringList kTypes{"楼顶大牌", "墙面大牌", "三面翻", "墙面灯箱", "玻璃墙面", "全彩LED大屏幕", "LCD显示屏",
                         "灯箱", "公交车", "候车亭", "单车棚灯箱", "路边灯箱", "灯杆", "高立柱", "楼宇电梯",
                         "地铁车身", "车载电视", "户外电视墙", "电子刷屏", "滚动灯箱", "灯杆道旗"};
const QStringList kStyles{"电脑喷绘", "霓虹灯", "写真灯片", "丝网印刷", "车身贴", "墙贴", "LCD显示屏", "DCP显示",
                          "LED显示", "写真PP纸", "网格布", "电视", "语音广播", "异型", "投影"};
const QStringList kFacings{"正东", "正南", "正北", "正西", "东南", "东北", "西北", "西南", "南北", "东西",
                           "朝上", "朝下", "环形"};
// The proposal's columns: the list's fields in the order of its titles, the ID last.
const QStringList kProposalFields{"AreaClass", "SQ", "DRoute", "DPosition", "GGPCode", "MideaType",
                                  "MideaStyle", "Address", "Size", "AreaCount", "ID"};
// Must keep the same length and order as kProposalFields: addChosen writes field c into column c
// under title c, and buildProposal's width list follows the same order.
const QStringList kProposalTitles{"区域", "商圈", "线路", "方位", "广告位编码", "类别",
                                  "样式", "详细地址", "规格尺寸", "面积", "ID"};

// A drop-down filter created with no fixed entries; the constructor fills it through
// offerStoredValues.
ListFilter valuesFilter(const QString& label, QComboBox** box) { return ListFilter::combo(label, box, {}, 0, true); }

// Creates a button owned by parent and appends it to the given row, so the buttons appear in the
// order they are made.
QPushButton* commandButton(const QString& text, QWidget* parent, QHBoxLayout* row)
{
    auto* b = new QPushButton(text, parent);
    row->addWidget(b);
    return b;
}
}  // namespace

TfrmSaleTA::TfrmSaleTA(QWidget* parent)
    : ChildWindow(parent)
    , ListWindow(this)
{
    setWindowTitle(QStringLiteral("销售提案筛选->展示与输出"));
    auto* layout = new QHBoxLayout(this);
    auto* treeBox = new QGroupBox(QStringLiteral("广告位分类"), this);
    auto* inTree = new QVBoxLayout(treeBox);
    classTree = classtree::newTree(treeBox);
    inTree->addWidget(classTree);
    treeBox->setFixedWidth(180);
    layout->addWidget(treeBox);
    auto* right = new QVBoxLayout;
    layout->addLayout(right, 1);
    auto* listBox = new QGroupBox(QStringLiteral("广告位状态列表"), this);
    auto* inList = new QVBoxLayout(listBox);
    right->addWidget(listBox, 3);
    // The list takes three parts of the right side's height and the proposal two.
    right->addWidget(buildProposal(), 2);
    declare({
        .classTree = {.load = classtree::loadPositionClasses, .readOnChange = false},
        .filters = {
            ListFilter::text(QStringLiteral("编码"), &positionCodeBox, positions::columnLength(QStringLiteral("GGPCode"))),
            valuesFilter(QStringLiteral("位置"), &addressBox),
            valuesFilter(QStringLiteral("类型"), &typeBox),
            valuesFilter(QStringLiteral("样式"), &styleBox),
            valuesFilter(QStringLiteral("尺寸"), &sizeBox),
            valuesFilter(QStringLiteral("方位"), &facingBox),
            valuesFilter(QStringLiteral("线路"), &routeBox),
            valuesFilter(QStringLiteral("商圈"), &businessAreaBox),
            ListFilter::text(QStringLiteral("业务员"), &salerBox),
            ListFilter::text(QStringLiteral("面积>="), &minAreaBox, 8),
            ListFilter::combo(QStringLiteral("预留"), &holdBox,
                              {QStringLiteral("包含预留"), QStringLiteral("不含预留"), QStringLiteral("仅预留")}, 1),
            ListFilter::dates(QStringLiteral("满足发布日期"), &pubDate, -1),
            ListFilter::check(QStringLiteral("含下级"), &withSubClasses, true),
        },
        .columns = {
            GridColumn("ID", "ID号").hide(),
            GridColumn("AreaClass", "区域", 70).noRepeats(),
            GridColumn("SQ", "商圈", 70),
            GridColumn("DRoute", "线路", 70).noRepeats(),
            GridColumn("DPosition", "方位", 50).noRepeats(),
            GridColumn("GGPCode", "广告位编码", 90).footerText("合计"),
            GridColumn("MideaType", "类别", 70).footerCount("0条"),
            GridColumn("MideaStyle", "样式", 70),
            GridColumn("Address", "详细地址", 160),
            GridColumn("Size", "规格尺寸", 70),
            GridColumn("AreaCount", "面积(㎡)", 60).format("0.00").right(),
            GridColumn("ActStu", "状态", 50).pick({"空闲", "预定", "发布中"}),
        },
        .query = [this] { return positions::boardSql(filter()); },
        .commands = {
            ListCommand::other(QStringLiteral("↓添加选定"), [this] { addChosen(); })
                .into(&addButton).tip(QStringLiteral("鼠标双击列表也可添加")).doubleClick(),
        },
        .afterRead = [this] { markBookingStatus(grid); },
        .filtersPerRow = 7,
        .into = inList,
    });
    // Sets the default end of the publication range to 31 days after today, e.g. a window opened
    // on the 1st ends on the 32nd day counted from then.
    pubDate.end->setDate(QDate::currentDate().addDays(31));
    // Boxes pair by position with the value columns and with the lists of usual entries. Boxes
    // beyond the five given lists (route and business area) get only stored values.
    offerStoredValues({addressBox, typeBox, styleBox, sizeBox, facingBox, routeBox, businessAreaBox},
                      kFilterValueColumns + QStringList{QStringLiteral("SQ")},
                      {{}, kTypes, kStyles, {}, kFacings});  // the usual entries first
    grid->setMultiSelect(true);
    colorByBookingStatus(grid);
    // Any change of class in the tree re-reads the list, whose filter takes the chosen class code.
    connect(classTree, &QTreeWidget::currentItemChanged, this, [this] { read(); });
    resize(1010, 640);
}

QWidget* TfrmSaleTA::buildProposal()
{
    auto* box = new QGroupBox(QStringLiteral("已添加满足条件广告位"), this);
    auto* layout = new QVBoxLayout(box);
    proposal = new CellGrid(box);
    proposal->setTitle(QStringLiteral("销售提案"));
    // Starts with the title row plus one blank table row. addChosen fills that blank row first,
    // and removeRow never shrinks the grid below it.
    proposal->setGridSize(2, kProposalTitles.size());
    for (int c = 0; c < kProposalTitles.size(); ++c) {
        proposal->setCell(0, c, kProposalTitles[c]);
        proposal->setCellAlignment(0, c, Qt::AlignCenter);
    }
    // One width per title; the last, 0, leaves the ID column with no visible room while its cells
    // still carry the IDs.
    const QList<int> widths{70, 70, 70, 50, 90, 70, 70, 200, 70, 60, 0};
    for (int c = 0; c < widths.size(); ++c) proposal->setColWidth(c, widths[c]);
    layout->addWidget(proposal, 1);

    auto* people = new QHBoxLayout;
    layout->addLayout(people);
    // Each chooser adds a label, a text box stored through box, and a pick button. Picking
    // overwrites the box only when the chooser returns a value, so cancelling keeps the typed
    // text.
    const auto chooserBox = [&](const QString& label, QLineEdit** box, std::function<std::optional<QString>()> choose) {
        people->addWidget(new QLabel(label, this));
        *box = editorparts::textBox(this, 50);
        people->addWidget(*box);
        QToolButton* pick = editorparts::pickButton(this, label);
        people->addWidget(pick);
        connect(pick, &QToolButton::clicked, this, [box, choose] {
            if (const std::optional<QString> chosen = choose()) (*box)->setText(*chosen);
        });
    };
    chooserBox(QStringLiteral("提案顾客"), &clientBox, [] {
        // Keeps only the client's name; the ID is dropped.
        const std::optional<IdName> client = SelectClientOnly();
        return client ? std::optional<QString>(client->name) : std::nullopt;
    });
    chooserBox(QStringLiteral("业务员"), &proposerBox, SelectSalerName);
    people->addStretch();

    auto* row = new QHBoxLayout;
    layout->addLayout(row);
    removeButton = commandButton(QStringLiteral("删 除 行"), box, row);
    showButton = commandButton(QStringLiteral("启动展示"), box, row);
    picturesButton = commandButton(QStringLiteral("输出图片"), box, row);
    picturesButton->setToolTip(QStringLiteral("输出图片"));
    oneButton = commandButton(QStringLiteral("单独展示"), box, row);
    detailButton = commandButton(QStringLiteral("广告位详情"), box, row);
    contractButton = commandButton(QStringLiteral("广告位最新合同"), box, row);
    scheduleButton = commandButton(QStringLiteral("广告位发布排期状态"), box, row);
    documentButton = commandButton(QStringLiteral("生成提案书"), box, row);
    documentButton->setToolTip(QStringLiteral("把提案中的广告位写成PDF提案书并打印"));
    row->addStretch();
    exitButton = commandButton(QStringLiteral("退出(&X)"), box, row);
    connect(removeButton, &QPushButton::clicked, this, &TfrmSaleTA::removeRow);
    connect(showButton, &QPushButton::clicked, this, &TfrmSaleTA::startShow);
    connect(picturesButton, &QPushButton::clicked, this, &TfrmSaleTA::writePictures);
    connect(oneButton, &QPushButton::clicked, this, &TfrmSaleTA::showOne);
    connect(detailButton, &QPushButton::clicked, this, &TfrmSaleTA::showPosition);
    connect(contractButton, &QPushButton::clicked, this, &TfrmSaleTA::showLatestContract);
    connect(scheduleButton, &QPushButton::clicked, this, &TfrmSaleTA::showSchedule);
    connect(documentButton, &QPushButton::clicked, this, &TfrmSaleTA::writeDocument);
    connect(exitButton, &QPushButton::clicked, this, [this] { ListWindow::closeWindow(); });
    return box;
}

bool TfrmSaleTA::ReadyData()
{
    // Without classes the window reports failure and no list is read.
    if (!loadClassTree()) return false;
    read();
    return true;
}

positions::BoardFilter TfrmSaleTA::filter() const
{
    positions::BoardFilter f;
    f.classCode = chosenClassCode();
    f.withSubClasses = withSubClasses->isChecked();
    f.code = positionCodeBox->text();
    f.place = addressBox->currentText();
    f.mideaType = typeBox->currentText();
    f.mideaStyle = styleBox->currentText();
    f.size = sizeBox->currentText();
    f.dPosition = facingBox->currentText();
    f.dRoute = routeBox->currentText();
    f.sq = businessAreaBox->currentText();
    f.saler = salerBox->text();
    // Empty or non-numeric text converts to 0, which sets no lower bound on the area.
    f.minArea = TrimNumberText(minAreaBox->text()).toDouble();
    // The date range constrains the query only while it is switched on.
    if (pubDate.on()) f.freeFrom = pubDate.from();
    // The combo's index order (包含预留, 不含预留, 仅预留) is cast straight to HoldStatus, so that enum must
    // keep the same order.
    f.hold = static_cast<positions::HoldStatus>(holdBox->currentIndex());
    return f;
}

QList<int> TfrmSaleTA::proposedPositions() const
{
    QList<int> ids;
    // Starts at 1 to skip the title row. The blank placeholder row reads as 0 and is skipped, so
    // an untouched grid yields an empty list.
    for (int r = 1; r < proposal->rows(); ++r)
        if (const int id = proposal->cell(r, kProposalIdColumn).toInt(); id > 0) ids << id;
    return ids;
}

bool TfrmSaleTA::hasEntries() const { return !proposedPositions().isEmpty(); }

void TfrmSaleTA::addChosen()
{
    // Nothing is selected in an empty or unopened list.
    if (!grid->isOpen() || grid->recordCount() == 0) return;
    QList<int> records = grid->selectedRecords();
    // With no multi-selection, the record under the cursor is added.
    if (records.isEmpty()) records << grid->currentRecord();
    QList<int> listed = proposedPositions();
    for (const int record : records) {
        const int id = grid->value(record, QStringLiteral("ID")).toInt();
        // Positions already in the proposal are skipped, including duplicates within the same
        // selection, because each new ID joins listed.
        if (record < 0 || listed.contains(id)) continue;
        // The first position goes into the blank row 1. Later ones append: with 2 rows and one
        // entry, row is 2, which equals rows(), so the grid grows to 3.
        const int row = listed.isEmpty() ? 1 : proposal->rows();
        if (row == proposal->rows()) proposal->setRows(row + 1);
        for (int c = 0; c < kProposalFields.size(); ++c)
            proposal->setCell(row, c, grid->value(record, kProposalFields[c]).toString());
        listed << id;
    }
}

void TfrmSaleTA::removeRow()
{
    // At title plus one row, the last row is blanked instead of removed, keeping the placeholder
    // slot addChosen expects.
    if (proposal->rows() <= 2) {
        for (int c = 0; c < proposal->cols(); ++c) proposal->setCell(1, c, QString());
        return;
    }
    // The grid's table rows lie below its title row.
    if (const int row = proposal->currentRow(); row >= 0) proposal->removeRow(row);
}

bool TfrmSaleTA::writeHandOff()
{
    if (!hasEntries()) {
        dialogs().warning(QStringLiteral("没有添加用于展示的广告位！"));
        return false;
    }
    QList<QStringList> rows;
    // Row 0 is included, so the file carries the titles as its first line, followed by each
    // column's width.
    for (int r = 0; r < proposal->rows(); ++r) {
        QStringList row;
        for (int c = 0; c < proposal->cols(); ++c) row << proposal->cell(r, c);
        rows << row;
    }
    QList<int> widths;
    for (int c = 0; c < proposal->cols(); ++c) widths << proposal->colWidth(c);
    // Only on success do the slides read the file; callers stop on false.
    if (writeProposalFile(rows, widths)) return true;
    dialogs().warning(QStringLiteral("写入展示文件发生错误：") + proposalFilePath());
    return false;
}

void TfrmSaleTA::startShow()
{
    // An empty folder shows the slides on screen instead of writing pictures.
    if (writeHandOff()) ShowProposalSlides(QString());
}

void TfrmSaleTA::writePictures()
{
    // Checked before asking for a folder, so an empty proposal never opens the folder dialog.
    if (!hasEntries()) {
        dialogs().warning(QStringLiteral("没有添加用于展示的广告位！"));
        return;
    }
    QString folder;
    // Cancelling the folder choice leaves the file unwritten.
    if (!BrowseForFolder(this, QStringLiteral("选择提案展示图片存放路径"), GAppPath, &folder)) return;
    if (!writeHandOff()) return;
    ShowProposalSlides(folder);
    // Opens the chosen folder once the pictures are written.
    RunFile(folder);
}

int TfrmSaleTA::currentProposed() const
{
    const int row = proposal->currentRow();
    if (row < 0) return -1;
    // currentRow counts table rows only, so the title rows are added back. The blank placeholder
    // gives 0 and therefore -1.
    const int id = proposal->cell(row + proposal->fixedRows(), kProposalIdColumn).toInt();
    return id > 0 ? id : -1;
}

void TfrmSaleTA::showOne()
{
    if (const int id = currentProposed(); id > 0) ShowPositionSlides(id);
}

void TfrmSaleTA::showPosition()
{
    // The list is re-read only when the position editor confirms, since edits can change what the
    // list shows.
    if (const int id = currentProposed(); id > 0 && EditPosition(QString(), id, 0)) reread();
}

void TfrmSaleTA::showLatestContract()
{
    const int id = currentProposed();
    if (id <= 0) return;
    const positions::LatestContract latest = positions::latestContractOf(id);
    // A failed read and a position with no contract get different warnings.
    if (latest.failed) return dialogs().warning(kListReadError);
    if (!latest.id) return dialogs().warning(QStringLiteral("该广告牌还没有合同信息！"));
    // Re-reads after a confirmed contract edit, since booking status may have changed.
    if (EditContract(*latest.id, -1, QString())) reread();
}

void TfrmSaleTA::showSchedule()
{
    if (const int id = currentProposed(); id > 0) ShowPositionSchedule(id);
}

void TfrmSaleTA::writeDocument()
{
    if (!hasEntries()) return dialogs().warning(QStringLiteral("没有添加用于展示的广告位！"));
    // The client name is required for the cover; focus goes to the box so it can be typed in at
    // once.
    if (clientBox->text().trimmed().isEmpty()) {
        clientBox->setFocus();
        return dialogs().warning(QStringLiteral("请输入提案顾客！"));
    }
    // The cover's start and end come from the publication-range filter whether or not that filter
    // is switched on.
    ProposalCover cover{.client = clientBox->text().trimmed(),
                        .saler = proposerBox->text().trimmed(),
                        .date = QDate::currentDate(),
                        .start = pubDate.from(),
                        .end = pubDate.to()};
    WriteProposalDocument(cover, proposedPositions());
}

// True whenever ShowChild yields a window.
bool ShowSalesProposal() { return windows::ShowChild<TfrmSaleTA>() != nullptr; }
