/*
 * Edits one position in a dialog: the constructor builds the form from positionFields() plus an
 * attachment grid, ReadyData fills it from a stored, copied or fresh position, and SaveData checks
 * the boxes and hands the position, its attachment list and the ids of removed attachments to
 * savePosition. While the dialog is open, attachment files are booked in two lists: files copied
 * in go to ListFJAdded, and files of removed or replaced attachments go to ListFJDeleted. A
 * successful save deletes the ListFJDeleted files, and closing any other way deletes the
 * ListFJAdded files in done(). Suggestions drawn from other positions are loaded lazily through
 * ChoicesOnUse.
 */
#include "positions/TfrmGGPEdit.h"

#include "common/AmountEdit.h"
#include "common/ChoicesOnUse.h"
#include "common/Choosers.h"
#include "common/DateEdit.h"
#include "common/Dialogs.h"
#include "common/EditorForm.h"
#include "common/EditorParts.h"
#include "common/EnterToNextControl.h"
#include "common/ListGrid.h"
#include "core/Pub.h"
#include "positions/TfrmResFJ.h"
#include "positions/TfrmResFJDocEdit.h"
#include "storage/Sql.h"
#include "storage/positions/AttachmentFiles.h"
#include "storage/positions/CustomColumns.h"
#include "storage/positions/PositionCodes.h"
#include "storage/Transaction.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using positions::Position;

namespace {
// Built-in entries of the suggestion boxes; offerSuggestions reads them back from the first five
// combos so that stored values already listed here are not offered twice.
const QStringList kTypes = {"楼顶大牌", "墙面大牌", "三面翻",   "墙面灯箱", "玻璃墙面", "全彩LED大屏幕", "LCD显示屏",
                            "灯箱",     "公交车",   "候车亭",   "单车棚灯箱", "路边灯箱", "灯杆",         "高立柱",
                            "楼宇电梯", "地铁车身", "车载电视", "户外电视墙", "电子刷屏", "滚动灯箱",     "灯杆道旗"};
const QStringList kStyles = {"电脑喷绘", "霓虹灯", "写真灯片", "丝网印刷", "车身贴",   "墙贴",   "LCD显示屏", "DCP显示",
                             "LED显示",  "写真PP纸", "网格布",  "电视",     "语音广播", "异型",   "投影"};
const QStringList kFacings = {"正东", "正南", "正北", "正西", "东南", "东北", "西北",
                              "西南", "南北", "东西", "朝上", "朝下", "环形"};
const QStringList kLighting = {"外打光", "霓虹灯", "LED", "内打光", "电视", "DCP"};
const QStringList kHours = {"全天", "9-21点", "春夏7-22点", "秋冬9-21点"};
// Record field names in the order showAttachments pushes id, name, type and mapType; they must
// match the GridColumn names in buildAttachments.
const QStringList kAttachmentFields = {"ID", "FJName", "FJType", "MapType"};

// Maximum stored length of the named position column, used as the input limit of its box.
int length(const char* column) { return positions::columnLength(QString::fromLatin1(column)); }

// The captions double as lookup keys: connectInputs and offerSuggestions find boxes by exact
// caption text, spacing included, so a caption changed here must change there too.
form::Fields<Position> positionFields()
{
    using namespace form;
    // The lists compare and join these texts: an empty one is stored as a blank.
    const QString blank = QStringLiteral(" ");
    // The region boxes take no typing; they are filled only by onDistrictClicked, through a
    // double-click or the 区县 button.
    const QString regionHint = QStringLiteral("鼠标双击选择省市/地区");
    return {
        text("广告位编码", &Position::code, length("GGPCode"))
            .withButton("生成新编码,比如输入四川的简码 SC 则可获得SC0001的编码，如果已经存在SC0050，则递增为SC0051 "
                        "在编辑框按Ctrl+A等同点本按钮")
            .marked()
            .required("请输入广告牌编码，以方便查询！"),
        suggest("广告位类型", &Position::mideaType, kTypes, length("MideaType")),
        suggest("广告位样式", &Position::mideaStyle, kStyles, length("MideaStyle")),
        suggest("所在地区", &Position::areaClass, {}, length("AreaClass")),
        text("详细位置", &Position::address, length("Address")).wide(3).marked().required("请输入广告牌详细地址，以方便查询！"),
        suggest("规格尺寸", &Position::size, {}, length("Size")),
        amount("宽    度", &Position::gWidth).wide(3),
        amount("m 高度", &Position::gHeight).inCellBefore(),
        amount("m  面积", &Position::areaCount).inCellBefore().after("㎡"),
        amount("预 售 价", &Position::price).after("元").marked().required("请输入基本报价！"),
        pick("单位", &Position::unit, positions::kPriceUnits),
        amount("成本/租金", &Position::cbPrice),
        pick("启用状态", &Position::useStu, {"禁用", "启用"}),
        chooser("所属业务员", &Position::salerId, &Position::salerName, "选择业务员", SelectSaler),
        suggest("方位", &Position::dPosition, kFacings, length("DPosition")).emptyGives(blank),
        suggest("线路", &Position::dRoute, {}, length("DRoute")).emptyGives(blank),
        suggest("照明", &Position::zmStyle, kLighting, length("ZMStyle")).emptyGives(blank),
        suggest("所属商圈", &Position::sq, {}, length("SQ")).emptyGives(blank),
        text("人 流 量", &Position::rll, length("RLL")).emptyGives(blank),
        text("车流量", &Position::cll, length("CLL")).emptyGives(blank),
        suggest("展示时间", &Position::zsTime, kHours, length("ZSTime")).emptyGives(blank),
        text("视野距离", &Position::viewStep, length("ViewStep")).emptyGives(blank),
        date("供应有效期", &Position::yxStart).wide(3),
        date("至", &Position::yxEnd).inCellBefore(),
        text("所在省", &Position::province, length("Province")).wide(3).noTyping().tip(regionHint),
        text("市", &Position::city, length("City")).inCellBefore().noTyping().tip(regionHint),
        text("区县", &Position::area, length("Area")).inCellBefore().noTyping().tip(regionHint).withButton("选择省市/地区"),
        text("备    注", &Position::desp, length("Desp")),
        text("许可证号", &Position::permitNo, length("PermitNo")),
        text("审批单位", &Position::permitOffice, length("PermitOffice")),
        date("许可到期", &Position::permitEnd),
        // Captions as the custom-column settings name them; the settings also say which may be typed in.
        text("自定义1", &Position::custom1, length("SelfDField1")).emptyGives(blank).newRow(),
        text("自定义2", &Position::custom2, length("SelfDField2")).emptyGives(blank),
        text("自定义3", &Position::custom3, length("SelfDField3")).emptyGives(blank),
        text("自定义4", &Position::custom4, length("SelfDField4")).emptyGives(blank),
        text("自定义5", &Position::custom5, length("SelfDField5")).emptyGives(blank),
        memo("多价格方案", &Position::multiPrice, length("MultiPrice")).wide(5).tall(48).emptyGives(blank),
        memo("广告位详细介绍", &Position::js, length("JS")).wide(5).tall(60),
    };
}
}  // namespace

TfrmGGPEdit::TfrmGGPEdit(const QString& classCode, int id, int copyId, QWidget* parent)
    : EditorDialog(parent)
    , classCode_(classCode)
    , id_(id)
    , copyId_(copyId)
{
    auto* layout = new QVBoxLayout(this);
    // The form must exist before connectInputs, which fetches its boxes and buttons by caption.
    inputs = new form::EditorForm<Position>(this, positionFields(), 3);
    layout->addWidget(inputs);
    // Stretch factor 1 gives any extra height to the attachment grid rather than the form.
    layout->addWidget(buildAttachments(), 1);
    okButton = new QPushButton(QStringLiteral("保存(&S)"), this);
    cancelButton = new QPushButton(QStringLiteral("取消(&X)"), this);
    editorparts::buttonRow(layout, {okButton, cancelButton});
    connect(okButton, &QPushButton::clicked, this, &TfrmGGPEdit::SaveData);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    resize(760, 640);
    connectInputs();
    EnterToNextControl::install(this);
}

void TfrmGGPEdit::connectInputs()
{
    positionCodeBox = inputs->box<QLineEdit>("广告位编码");
    codeButton = inputs->button("广告位编码");
    codeButton->setText(QStringLiteral("编码"));
    widthBox = inputs->box<AmountEdit>("宽    度");
    heightBox = inputs->box<AmountEdit>("m 高度");
    minAreaBox = inputs->box<AmountEdit>("m  面积");
    provinceBox = inputs->box<QLineEdit>("所在省");
    cityBox = inputs->box<QLineEdit>("市");
    areaBox = inputs->box<QLineEdit>("区县");
    districtButton = inputs->button("区县");
    // Captions run 自定义1 to 自定义5 (n = 0 gives 自定义1); kCustomColumnCount sizes both arrays and must
    // match the custom fields in positionFields. The edits stay disabled until applyCustomColumns
    // reads the settings.
    for (int n = 0; n < positions::kCustomColumnCount; ++n) {
        const QString caption = QStringLiteral("自定义%1").arg(n + 1);
        customLabels[n] = inputs->label(caption);
        customEdits[n] = inputs->box<QLineEdit>(caption);
        customEdits[n]->setEnabled(false);
    }
    for (QLineEdit* e : {provinceBox, cityBox, areaBox}) editorparts::onDoubleClick(e, [this] { onDistrictClicked(); });
    // Lets eventFilter catch Ctrl+A in the code box.
    positionCodeBox->installEventFilter(this);
    connect(codeButton, &QToolButton::clicked, this, &TfrmGGPEdit::onCodeClicked);
    connect(districtButton, &QToolButton::clicked, this, &TfrmGGPEdit::onDistrictClicked);
    connect(widthBox, &QLineEdit::editingFinished, this, &TfrmGGPEdit::updateArea);
    connect(heightBox, &QLineEdit::editingFinished, this, &TfrmGGPEdit::updateArea);
}

QWidget* TfrmGGPEdit::buildAttachments()
{
    auto* group = new QGroupBox(QStringLiteral("广告位位置以及样式图片"), this);
    auto* layout = new QHBoxLayout(group);
    attachmentsGrid = new ListGrid(group);
    // The hidden ID column carries the stored attachment id; FJType 0 or 1 shows as 图片 or 文档.
    attachmentsGrid->setColumns({
        GridColumn("ID", "ID").hide(),
        GridColumn("FJName", "附件名称", 200),
        GridColumn("FJType", "附件类型", 70).pick({"图片", "文档"}),
        GridColumn("MapType", "应用类型", 70).pick({"其他", "实景照", "位置图"}),
    });
    attachmentsGrid->setTitle(QStringLiteral("广告位位置以及样式图片"));
    layout->addWidget(attachmentsGrid, 1);
    auto* buttons = new QVBoxLayout;
    appendButton = new QPushButton(QStringLiteral("新增(&A)"), group);
    editButton = new QPushButton(QStringLiteral("修改(&E)"), group);
    deleteButton = new QPushButton(QStringLiteral("删除(&D)"), group);
    newDocumentButton = new QPushButton(QStringLiteral("新增文档"), group);
    for (QPushButton* b : {appendButton, editButton, deleteButton, newDocumentButton}) {
        // Without autoDefault these buttons do not take the Enter key when focused.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(appendButton, &QPushButton::clicked, this, &TfrmGGPEdit::onAppendClicked);
    connect(newDocumentButton, &QPushButton::clicked, this, &TfrmGGPEdit::Button2Click);
    connect(editButton, &QPushButton::clicked, this, &TfrmGGPEdit::onEditClicked);
    connect(deleteButton, &QPushButton::clicked, this, &TfrmGGPEdit::onDeleteClicked);
    // Activating a record opens the same editor as the 修改 button.
    connect(attachmentsGrid, &ListGrid::recordActivated, this, &TfrmGGPEdit::onEditClicked);
    return group;
}

bool TfrmGGPEdit::ReadyData()
{
    const editorparts::Editing editing =
        editorparts::startEditing(this, positions::loadPosition(id_, position_), QStringLiteral("读取数据发生错误！"),
                                  QStringLiteral("新增广告位信息"), QStringLiteral("查看/修改广告位信息"));
    // Failed has already been reported by startEditing; New means no stored position is being
    // edited.
    if (editing == editorparts::Editing::Failed) return false;
    if (editing == editorparts::Editing::New) {
        // A new or copied position is saved as a new record, so any id passed in is dropped.
        id_ = -1;
        position_ = newPosition();
        inputs->fill(position_);
    } else {
        inputs->fill(position_);
        // Attachments are loaded only for a stored position; a new one starts with an empty list.
        if (!positions::loadAttachments(id_, attachments_)) {
            dialogs().warning(QStringLiteral("读取数据发生错误！"));
            return false;
        }
    }
    // Selects the first attachment, or no row when there are none.
    showAttachments(attachments_.isEmpty() ? -1 : 0);
    applyCustomColumns();
    offerSuggestions();
    // Taken last, so the values just filled count as the saved state and not as edits.
    inputs->markSaved();
    return true;
}

// Defaults: the flow texts are templates to be completed, and the validity runs from today at
// 00:00 to the same day a year later. When copyId_ is positive but that position is not Found, the
// defaults are returned without a message.
Position TfrmGGPEdit::newPosition() const
{
    Position p;
    p.classCode = classCode_;
    p.rll = QStringLiteral(" 万(人次)/天");
    p.cll = QStringLiteral(" 万(车次)/天");
    p.viewStep = QStringLiteral(" 米到 米");
    p.yxStart = QDateTime(QDate::currentDate(), QTime(0, 0));
    p.yxEnd = p.yxStart.addYears(1);
    Position source;
    if (copyId_ <= 0 || positions::loadPosition(copyId_, source) != LoadResult::Found) return p;
    // A copy takes what the boxes show, its class and its binding; it is on no map yet.
    source.id = -1;
    source.hasBZ = 0;
    source.wd = source.jd = 0.0;
    return source;
}

void TfrmGGPEdit::applyCustomColumns()
{
    // A caption always follows the settings; its edit can be typed in only when the settings are
    // stored and the column is shown.
    const positions::CustomColumns settings = positions::loadCustomColumns();
    for (int n = 0; n < positions::kCustomColumnCount; ++n) {
        customLabels[n]->setText(settings.columns[n].name);
        customEdits[n]->setEnabled(settings.stored && settings.columns[n].shown);
    }
}

// The boxes offer what other positions hold from the first use of any of them:
// reading those values is a pass over every position, which opening the
// editor need not pay.
void TfrmGGPEdit::offerSuggestions()
{
    // On a repeated ReadyData the existing choices are marked stale so they reload on next use,
    // instead of a second ChoicesOnUse being built.
    if (suggestions_) {
        suggestions_->stale();
        return;
    }
    const auto combo = [this](const char* caption) { return inputs->box<QComboBox>(QString::fromUtf8(caption)); };
    // The first five keep their own entries and add the stored values they lack.
    const QList<QComboBox*> boxes = {combo("广告位类型"), combo("广告位样式"), combo("方位"),   combo("展示时间"),
                                     combo("照明"),       combo("所在地区"),   combo("规格尺寸"), combo("线路"),
                                     combo("所属商圈")};
    // Index-aligned with boxes; the first five are the boxes that carry built-in lists.
    const QStringList columns = {"MideaType", "MideaStyle", "DPosition", "ZSTime", "ZMStyle",
                                 "AreaClass", "Size",       "DRoute",    "SQ"};
    QList<QStringList> builtIn;
    // The items of those five are copied now, before ChoicesOnUse works with the boxes.
    for (int i = 0; i < 5; ++i) {
        QStringList own;
        for (int item = 0; item < boxes[i]->count(); ++item) own << boxes[i]->itemText(item);
        builtIn << own;
    }
    suggestions_ = new ChoicesOnUse(
        boxes,
        [columns, builtIn] {
            // One list per column, in the order of columns; for the first five, values already
            // built in are removed, e.g. a stored 霓虹灯 under MideaStyle is dropped because kStyles
            // already holds it.
            QList<QStringList> values = positions::distinctValues(columns);
            for (qsizetype i = 0; i < builtIn.size() && i < values.size(); ++i)
                values[i].removeIf([&](const QString& v) { return builtIn[i].contains(v); });
            return values;
        },
        builtIn);
}

// Rebuilds the whole grid from attachments_ and selects row current, where -1 selects none.
void TfrmGGPEdit::showAttachments(int current)
{
    std::vector<QVariantList> rows;
    for (const positions::Attachment& a : attachments_) rows.push_back({a.id, a.name, a.type, a.mapType});
    attachmentsGrid->setRecords(kAttachmentFields, std::move(rows));
    attachmentsGrid->setCurrentRecord(current);
}

void TfrmGGPEdit::updateArea()
{
    // Overwrites any typed area with the product, e.g. width 6 and height 3 give 18.
    minAreaBox->setValue(widthBox->value() * heightBox->value());
}

bool TfrmGGPEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == positionCodeBox && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Only Ctrl alone counts; the key is consumed, so the line edit does not also select all
        // of its text.
        if (key->key() == Qt::Key_A && key->modifiers() == Qt::ControlModifier) {
            onCodeClicked();
            return true;
        }
    }
    return EditorDialog::eventFilter(watched, event);
}

void TfrmGGPEdit::onCodeClicked()
{
    // The trimmed text is the prefix; following the field hint, SC gives SC0001, or SC0051 when
    // SC0050 exists.
    positionCodeBox->setText(positions::nextPositionCode(positionCodeBox->text().trimmed()));
}

void TfrmGGPEdit::onDistrictClicked()
{
    const QString region = SelectCustArea();
    if (region.isEmpty()) return;
    // Missing parts read as empty through value(); everything after the city is joined back into
    // the area, e.g. A\B\C\D gives province A, city B, area C\D.
    const QStringList parts = region.split(QLatin1Char('\\'));
    provinceBox->setText(parts.value(0));
    cityBox->setText(parts.value(1));
    areaBox->setText(parts.size() > 2 ? QStringList(parts.mid(2)).join(QLatin1Char('\\')) : QString());
}

void TfrmGGPEdit::replaceFile(const QString& oldName, const QString& newName)
{
    // The same file name needs no bookkeeping; an empty old name has no file to delete.
    if (newName == oldName) return;
    ListFJAdded << newName;
    if (!oldName.isEmpty()) ListFJDeleted << oldName;
}

void TfrmGGPEdit::onAppendClicked()
{
    positions::Attachment a;
    // Id -1 marks a new attachment; type 0 is a picture and 1 a document, which onEditClicked uses
    // to pick the editor.
    if (!EditPictureAttachment(-1, a.name, a.fileName, a.mapType)) return;
    a.type = 0;
    // Booked as added, so a cancel deletes the copied file again.
    ListFJAdded << a.fileName;
    attachments_ << a;
    // Marks the form changed so that the attachment change counts as an edit.
    inputs->touch();
    showAttachments(attachments_.size() - 1);
}

void TfrmGGPEdit::Button2Click()
{
    positions::Attachment a;
    a.type = 1;
    if (!EditDocumentAttachment(-1, a.name, a.fileName)) return;
    ListFJAdded << a.fileName;
    attachments_ << a;
    inputs->touch();
    showAttachments(attachments_.size() - 1);
}

void TfrmGGPEdit::onEditClicked()
{
    const int row = attachmentsGrid->currentRecord();
    if (row < 0 || row >= attachments_.size()) return;
    positions::Attachment& a = attachments_[row];
    // The editors write fileName in place, so the old name is kept first for replaceFile.
    const QString oldFile = a.fileName;
    const bool changed = a.type != 0 ? EditDocumentAttachment(a.id, a.name, a.fileName)
                                     : EditPictureAttachment(a.id, a.name, a.fileName, a.mapType);
    if (!changed) return;
    replaceFile(oldFile, a.fileName);
    inputs->touch();
    showAttachments(row);
}

void TfrmGGPEdit::onDeleteClicked()
{
    const int row = attachmentsGrid->currentRecord();
    if (row < 0 || row >= attachments_.size()) return;
    if (!dialogs().confirm(QStringLiteral("您确认删除选定的附件吗？"))) return;
    // The file is removed only on save; for an attachment added in this dialog it is also in
    // ListFJAdded, so a cancel deletes it too.
    ListFJDeleted << attachments_[row].fileName;
    // Only stored attachments have ids >= 0 that savePosition must delete; new ones are simply
    // dropped.
    if (attachments_[row].id >= 0) removedIds_ << attachments_[row].id;
    attachments_.removeAt(row);
    inputs->touch();
    // Keeps the selection at the same row or the new last one, e.g. deleting row 2 of 3 selects
    // row 1, and deleting the only row selects none.
    showAttachments(qMin(row, int(attachments_.size()) - 1));
}

void TfrmGGPEdit::SaveData()
{
    // Works on a copy, so failed checks or a failed save leave position_ unchanged.
    Position p = position_;
    if (!inputs->readChecked(p)) return;
    p.code = TrimNumberText(p.code);
    if (!positions::savePosition(p, attachments_, removedIds_)) {
        dialogs().warning(storage::withReason(QStringLiteral("存储数据发生错误！")));
        return;
    }
    position_ = p;
    // Takes the id as savePosition leaves it in p, so a new position now has its stored id.
    id_ = p.id;
    removedIds_.clear();
    // Old files are deleted only after the save succeeds, so a failed save keeps them.
    positions::removeAttachmentFiles(ListFJDeleted);
    ListFJDeleted.clear();
    // Cleared before accept, so done() does not delete the files of attachments just saved.
    ListFJAdded.clear();
    accept();
}

void TfrmGGPEdit::done(int result)
{
    // Files copied in for a position that was not saved go again; the old
    // files of replaced or removed attachments stay.
    if (result != QDialog::Accepted) {
        positions::removeAttachmentFiles(ListFJAdded);
        // Cleared so that a repeated done() cannot delete the same files twice.
        ListFJAdded.clear();
    }
    EditorDialog::done(result);
}

bool EditPosition(const QString& classCode, int id, int copyId)
{
    // True only when the dialog ends accepted, which SaveData reaches after a successful save.
    return windows::RunDialog<TfrmGGPEdit>(classCode, id, copyId);
}
