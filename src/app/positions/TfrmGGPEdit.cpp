#include "positions/TfrmGGPEdit.h"

#include "clients/TfrmCustAreaSelect.h"
#include "common/AmountEdit.h"
#include "common/DateEdit.h"
#include "common/Dialogs.h"
#include "common/EditorParts.h"
#include "common/EnterToNextControl.h"
#include "common/ListGrid.h"
#include "core/Pub.h"
#include "positions/TfrmResFJ.h"
#include "positions/TfrmResFJDocEdit.h"
#include "staff/TfrmOperator.h"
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

namespace {
const QStringList kTypes = {"楼顶大牌", "墙面大牌", "三面翻",   "墙面灯箱", "玻璃墙面", "全彩LED大屏幕", "LCD显示屏",
                            "灯箱",     "公交车",   "候车亭",   "单车棚灯箱", "路边灯箱", "灯杆",         "高立柱",
                            "楼宇电梯", "地铁车身", "车载电视", "户外电视墙", "电子刷屏", "滚动灯箱",     "灯杆道旗"};
const QStringList kStyles = {"电脑喷绘", "霓虹灯", "写真灯片", "丝网印刷", "车身贴",   "墙贴",   "LCD显示屏", "DCP显示",
                             "LED显示",  "写真PP纸", "网格布",  "电视",     "语音广播", "异型",   "投影"};
const QStringList kFacings = {"正东", "正南", "正北", "正西", "东南", "东北", "西北",
                              "西南", "南北", "东西", "朝上", "朝下", "环形"};
const QStringList kLighting = {"外打光", "霓虹灯", "LED", "内打光", "电视", "DCP"};
const QStringList kHours = {"全天", "9-21点", "春夏7-22点", "秋冬9-21点"};
const QStringList kAttachmentFields = {"ID", "FJName", "FJType", "MapType"};

QLineEdit* box(QWidget* parent, const QString& column)
{
    return editorparts::textBox(parent, positions::columnLength(column));
}

QComboBox* dropDown(QWidget* parent, const QString& column, const QStringList& suggestions = {})
{
    auto* c = new QComboBox(parent);
    c->setEditable(true);
    c->setLineEdit(box(c, column));
    c->setInsertPolicy(QComboBox::NoInsert);
    c->addItems(suggestions);
    c->setCurrentIndex(-1);
    return c;
}

QComboBox* fixedList(QWidget* parent, const QStringList& items)
{
    auto* c = new QComboBox(parent);
    c->addItems(items);
    return c;
}

// A memo takes no more characters than its column holds.
QPlainTextEdit* memo(QWidget* parent, const QString& column)
{
    auto* m = new QPlainTextEdit(parent);
    editorparts::limitLength(m, positions::columnLength(column));
    return m;
}

QString text(const positions::PositionRow& row, const char* column) { return sql::readText(row.value(column)); }

QString number(const positions::PositionRow& row, const char* column)
{
    return QString::number(row.value(column).toDouble(), 'f', 2);
}

// A stored text is never empty: the lists compare and join these columns.
QString orBlank(const QString& s) { return s.isEmpty() ? QStringLiteral(" ") : s; }

void setComboText(QComboBox* c, const QString& s) { c->setEditText(s); }
}  // namespace

TfrmGGPEdit::TfrmGGPEdit(const QString& classCode, int id, int copyId, QWidget* parent)
    : ModalDialog(parent)
    , classCode_(classCode)
    , id_(id)
    , copyId_(copyId)
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildInputs());
    layout->addWidget(buildAttachments(), 1);
    cmdEnsure = new QPushButton(QStringLiteral("保存(&S)"), this);
    cmdCancel = new QPushButton(QStringLiteral("取消(&X)"), this);
    editorparts::buttonRow(layout, {cmdEnsure, cmdCancel});
    connect(cmdEnsure, &QPushButton::clicked, this, &TfrmGGPEdit::SaveData);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(760, 640);
    EnterToNextControl::install(this);
}

QWidget* TfrmGGPEdit::buildInputs()
{
    auto* panel = new QWidget(this);
    auto* g = new QGridLayout(panel);
    g->setContentsMargins(0, 0, 0, 0);
    EditGGPCode = box(panel, "GGPCode");
    SBGetCode = editorparts::pickButton(panel, QStringLiteral(
        "生成新编码,比如输入四川的简码 SC 则可获得SC0001的编码，如果已经存在SC0050，则递增为SC0051 在编辑框按Ctrl+A等同点本按钮"));
    SBGetCode->setText(QStringLiteral("编码"));
    cmbMideaType = dropDown(panel, "MideaType", kTypes);
    cmbMideaStyle = dropDown(panel, "MideaStyle", kStyles);
    cmbAreaClass = dropDown(panel, "AreaClass");
    cmbAddress = box(panel, "Address");
    cmbSize = dropDown(panel, "Size");
    EditGWidth = new AmountEdit(panel);
    EditGHeight = new AmountEdit(panel);
    EditAreaCount = new AmountEdit(panel);
    EditPrice = new AmountEdit(panel);
    EditCBPrice = new AmountEdit(panel);
    cmbUnit = fixedList(panel, positions::kPriceUnits);
    cmbUseStu = fixedList(panel, {QStringLiteral("禁用"), QStringLiteral("启用")});
    cmbUseStu->setCurrentIndex(1);
    EditSalerName = new QLineEdit(panel);
    EditSalerName->setReadOnly(true);
    sbSelCWJB = editorparts::pickButton(panel, QStringLiteral("选择业务员"));
    EditDesp = box(panel, "Desp");
    cmbDPosition = dropDown(panel, "DPosition", kFacings);
    cmbDRoute = dropDown(panel, "DRoute");
    cmbZMStyle = dropDown(panel, "ZMStyle", kLighting);
    cmbSQ = dropDown(panel, "SQ");
    EditRLL = box(panel, "RLL");
    EditRLL->setText(QStringLiteral(" 万(人次)/天"));
    EditCLL = box(panel, "CLL");
    EditCLL->setText(QStringLiteral(" 万(车次)/天"));
    cmbZSTime = dropDown(panel, "ZSTime", kHours);
    EditViewStep = box(panel, "ViewStep");
    EditViewStep->setText(QStringLiteral(" 米到 米"));
    EditMultiPrice = memo(panel, "MultiPrice");
    EditMultiPrice->setMaximumHeight(48);
    cmbProvince = box(panel, "Province");
    cmbCity = box(panel, "City");
    EditArea = box(panel, "Area");
    for (QLineEdit* e : {cmbProvince, cmbCity, EditArea}) {
        e->setReadOnly(true);
        e->setToolTip(QStringLiteral("鼠标双击选择省市/地区"));
        editorparts::onDoubleClick(e, [this] { SpeedButton1Click(); });
    }
    SpeedButton1 = editorparts::pickButton(panel, QStringLiteral("选择省市/地区"));
    dtYXStart = new DateEdit(panel);
    dtYXEnd = new DateEdit(panel);
    EditJS = memo(panel, "JS");
    EditJS->setMaximumHeight(60);
    editorparts::onDoubleClick(EditSalerName, [this] { sbSelCWJBClick(); });
    EditGGPCode->installEventFilter(this);

    auto label = [panel](const QString& t) { return new QLabel(t, panel); };
    auto pair = [panel](QWidget* a, QWidget* b) {
        auto* row = new QHBoxLayout;
        row->addWidget(a, 1);
        row->addWidget(b);
        return row;
    };
    int r = 0;
    g->addWidget(label(QStringLiteral("广告位编码")), r, 0);
    auto* codeRow = pair(EditGGPCode, SBGetCode);
    codeRow->addWidget(editorparts::requiredMark(panel));
    g->addLayout(codeRow, r, 1);
    g->addWidget(label(QStringLiteral("广告位类型")), r, 2);
    g->addWidget(cmbMideaType, r, 3);
    g->addWidget(label(QStringLiteral("广告位样式")), r, 4);
    g->addWidget(cmbMideaStyle, r, 5);
    ++r;
    g->addWidget(label(QStringLiteral("所在地区")), r, 0);
    g->addWidget(cmbAreaClass, r, 1);
    g->addWidget(label(QStringLiteral("详细位置")), r, 2);
    g->addLayout(editorparts::requiredRow(cmbAddress), r, 3, 1, 3);
    ++r;
    g->addWidget(label(QStringLiteral("规格尺寸")), r, 0);
    g->addWidget(cmbSize, r, 1);
    auto* sizes = new QHBoxLayout;
    sizes->addWidget(EditGWidth);
    sizes->addWidget(label(QStringLiteral("m 高度")));
    sizes->addWidget(EditGHeight);
    sizes->addWidget(label(QStringLiteral("m  面积")));
    sizes->addWidget(EditAreaCount);
    sizes->addWidget(label(QStringLiteral("㎡")));
    g->addWidget(label(QStringLiteral("宽    度")), r, 2);
    g->addLayout(sizes, r, 3, 1, 3);
    ++r;
    g->addWidget(label(QStringLiteral("预 售 价")), r, 0);
    auto* priceRow = pair(EditPrice, label(QStringLiteral("元")));
    priceRow->addWidget(editorparts::requiredMark(panel));
    g->addLayout(priceRow, r, 1);
    g->addWidget(label(QStringLiteral("单位")), r, 2);
    g->addWidget(cmbUnit, r, 3);
    g->addWidget(label(QStringLiteral("成本/租金")), r, 4);
    g->addWidget(EditCBPrice, r, 5);
    ++r;
    g->addWidget(label(QStringLiteral("启用状态")), r, 0);
    g->addWidget(cmbUseStu, r, 1);
    g->addWidget(label(QStringLiteral("所属业务员")), r, 2);
    g->addLayout(pair(EditSalerName, sbSelCWJB), r, 3);
    g->addWidget(label(QStringLiteral("方位")), r, 4);
    g->addWidget(cmbDPosition, r, 5);
    ++r;
    // A row of captions, each followed by its box.
    auto boxRow = [&](std::initializer_list<std::pair<QString, QWidget*>> cells) {
        int column = 0;
        for (const auto& [caption, box] : cells) {
            g->addWidget(label(caption), r, column++);
            g->addWidget(box, r, column++);
        }
        ++r;
    };
    boxRow({{QStringLiteral("线路"), cmbDRoute}, {QStringLiteral("照明"), cmbZMStyle}, {QStringLiteral("所属商圈"), cmbSQ}});
    boxRow({{QStringLiteral("人 流 量"), EditRLL}, {QStringLiteral("车流量"), EditCLL},
            {QStringLiteral("展示时间"), cmbZSTime}});
    g->addWidget(label(QStringLiteral("视野距离")), r, 0);
    g->addWidget(EditViewStep, r, 1);
    g->addWidget(label(QStringLiteral("供应有效期")), r, 2);
    g->addLayout(pair(dtYXStart, label(QStringLiteral("至"))), r, 3);
    g->addWidget(dtYXEnd, r, 4, 1, 2);
    ++r;
    auto* region = new QHBoxLayout;
    region->addWidget(cmbProvince);
    region->addWidget(label(QStringLiteral("市")));
    region->addWidget(cmbCity);
    region->addWidget(label(QStringLiteral("区县")));
    region->addWidget(EditArea);
    region->addWidget(SpeedButton1);
    g->addWidget(label(QStringLiteral("所在省")), r, 0);
    g->addLayout(region, r, 1, 1, 3);
    g->addWidget(label(QStringLiteral("备    注")), r, 4);
    g->addWidget(EditDesp, r, 5);
    ++r;
    for (int n = 0; n < positions::kCustomColumnCount; ++n) {
        customLabels[n] = label(QStringLiteral("自定义%1").arg(n + 1));
        customEdits[n] = box(panel, QStringLiteral("SelfDField%1").arg(n + 1));
        customEdits[n]->setEnabled(false);
        const int row = r + n / 3, column = (n % 3) * 2;
        g->addWidget(customLabels[n], row, column);
        g->addWidget(customEdits[n], row, column + 1);
    }
    r += 2;
    g->addWidget(label(QStringLiteral("多价格方案")), r, 0);
    g->addWidget(EditMultiPrice, r, 1, 1, 5);
    ++r;
    auto* jsBox = new QGroupBox(QStringLiteral("广告位详细介绍"), panel);
    auto* jsLayout = new QVBoxLayout(jsBox);
    jsLayout->addWidget(EditJS);
    g->addWidget(jsBox, r, 0, 1, 6);

    connect(SBGetCode, &QToolButton::clicked, this, &TfrmGGPEdit::SBGetCodeClick);
    connect(sbSelCWJB, &QToolButton::clicked, this, &TfrmGGPEdit::sbSelCWJBClick);
    connect(SpeedButton1, &QToolButton::clicked, this, &TfrmGGPEdit::SpeedButton1Click);
    connect(EditGWidth, &QLineEdit::editingFinished, this, &TfrmGGPEdit::updateArea);
    connect(EditGHeight, &QLineEdit::editingFinished, this, &TfrmGGPEdit::updateArea);
    return panel;
}

QWidget* TfrmGGPEdit::buildAttachments()
{
    auto* group = new QGroupBox(QStringLiteral("广告位位置以及样式图片"), this);
    auto* layout = new QHBoxLayout(group);
    DBGridEh1 = new ListGrid(group);
    DBGridEh1->setColumns({
        GridColumn("ID", "ID").hide(),
        GridColumn("FJName", "附件名称", 200),
        GridColumn("FJType", "附件类型", 70).pick({"图片", "文档"}),
        GridColumn("MapType", "应用类型", 70).pick({"其他", "实景照", "位置图"}),
    });
    DBGridEh1->setTitle(QStringLiteral("广告位位置以及样式图片"));
    layout->addWidget(DBGridEh1, 1);
    auto* buttons = new QVBoxLayout;
    cmdAppend = new QPushButton(QStringLiteral("新增(&A)"), group);
    cmdEdit = new QPushButton(QStringLiteral("修改(&E)"), group);
    cmdDelete = new QPushButton(QStringLiteral("删除(&D)"), group);
    Button2 = new QPushButton(QStringLiteral("新增文档"), group);
    for (QPushButton* b : {cmdAppend, cmdEdit, cmdDelete, Button2}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(cmdAppend, &QPushButton::clicked, this, &TfrmGGPEdit::cmdAppendClick);
    connect(Button2, &QPushButton::clicked, this, &TfrmGGPEdit::Button2Click);
    connect(cmdEdit, &QPushButton::clicked, this, &TfrmGGPEdit::cmdEditClick);
    connect(cmdDelete, &QPushButton::clicked, this, &TfrmGGPEdit::cmdDeleteClick);
    connect(DBGridEh1, &ListGrid::recordActivated, this, &TfrmGGPEdit::cmdEditClick);
    return group;
}

bool TfrmGGPEdit::ReadyData()
{
    positions::PositionRow row;
    const editorparts::Editing editing =
        editorparts::startEditing(this, positions::loadPosition(id_, row), QStringLiteral("读取数据发生错误！"),
                                  QStringLiteral("新增广告位信息"), QStringLiteral("查看/修改广告位信息"));
    if (editing == editorparts::Editing::Failed) return false;
    if (editing == editorparts::Editing::New) {
        id_ = -1;
        dtYXStart->setDate(QDate::currentDate());
        dtYXEnd->setDate(QDate::currentDate().addYears(1));
        positions::PositionRow source;
        if (copyId_ > 0 && positions::loadPosition(copyId_, source) == LoadResult::Found) showRow(source);
    } else {
        showRow(row);
        if (!positions::loadAttachments(id_, attachments_)) {
            dialogs().warning(QStringLiteral("读取数据发生错误！"));
            return false;
        }
    }
    showAttachments(attachments_.isEmpty() ? -1 : 0);
    applyCustomColumns();
    fillSuggestions();
    return true;
}

void TfrmGGPEdit::showRow(const positions::PositionRow& row)
{
    EditGGPCode->setText(text(row, "GGPCode"));
    classCode_ = text(row, "ClassCode");
    setComboText(cmbMideaType, text(row, "MideaType"));
    setComboText(cmbMideaStyle, text(row, "MideaStyle"));
    setComboText(cmbAreaClass, text(row, "AreaClass"));
    cmbAddress->setText(text(row, "Address"));
    setComboText(cmbSQ, text(row, "SQ"));
    EditRLL->setText(text(row, "RLL"));
    EditCLL->setText(text(row, "CLL"));
    EditJS->setPlainText(text(row, "JS"));
    setComboText(cmbZSTime, text(row, "ZSTime"));
    EditViewStep->setText(text(row, "ViewStep"));
    EditMultiPrice->setPlainText(text(row, "MultiPrice"));
    cmbProvince->setText(text(row, "Province"));
    cmbCity->setText(text(row, "City"));
    EditArea->setText(text(row, "Area"));
    dtYXStart->setDbValue(row.value("YXStart"));
    dtYXEnd->setDbValue(row.value("YXEnd"));
    for (int n = 0; n < positions::kCustomColumnCount; ++n)
        customEdits[n]->setText(sql::readText(row.value(QStringLiteral("SelfDField%1").arg(n + 1))));
    setComboText(cmbSize, text(row, "Size"));
    EditGWidth->setText(number(row, "GWidth"));
    EditGHeight->setText(number(row, "GHeight"));
    EditAreaCount->setText(number(row, "AreaCount"));
    EditPrice->setText(number(row, "Price"));
    EditCBPrice->setText(number(row, "CBPrice"));
    cmbUseStu->setCurrentIndex(qBound(0, row.value("UseStu").toInt(), 1));
    salerId_ = row.value("SalerID").toInt();
    EditSalerName->setText(text(row, "SalerName"));
    cmbUnit->setCurrentIndex(qBound(0, row.value("Unit").toInt(), 2));
    EditDesp->setText(text(row, "Desp"));
    setComboText(cmbDPosition, text(row, "DPosition"));
    setComboText(cmbDRoute, text(row, "DRoute"));
    setComboText(cmbZMStyle, text(row, "ZMStyle"));
    posBandId_ = row.value("PosBandID").toInt();
}

void TfrmGGPEdit::applyCustomColumns()
{
    const positions::CustomColumns settings = positions::loadCustomColumns();
    for (int n = 0; n < positions::kCustomColumnCount; ++n) {
        customLabels[n]->setText(settings.columns[n].name);
        customEdits[n]->setEnabled(settings.stored && settings.columns[n].shown);
    }
}

void TfrmGGPEdit::fillSuggestions()
{
    const QList<std::pair<QComboBox*, QString>> added = {{cmbMideaType, "MideaType"}, {cmbMideaStyle, "MideaStyle"},
                                                         {cmbDPosition, "DPosition"}, {cmbZSTime, "ZSTime"},
                                                         {cmbZMStyle, "ZMStyle"}};
    const QList<std::pair<QComboBox*, QString>> replaced = {
        {cmbAreaClass, "AreaClass"}, {cmbSize, "Size"}, {cmbDRoute, "DRoute"}, {cmbSQ, "SQ"}};
    const QList<std::pair<QComboBox*, QString>> all = added + replaced;
    QStringList columns;
    for (const auto& entry : all) columns << entry.second;
    // One pass over the positions for all nine lists.
    const QList<QStringList> values = positions::distinctValues(columns);
    for (qsizetype i = 0; i < all.size(); ++i) {
        QComboBox* combo = all[i].first;
        const QString typed = combo->currentText();
        if (replaced.contains(all[i])) combo->clear();
        for (const QString& v : values[i])
            if (combo->findText(v) < 0) combo->addItem(v);
        combo->setEditText(typed);
    }
}

void TfrmGGPEdit::showAttachments(int current)
{
    std::vector<QVariantList> rows;
    for (const positions::Attachment& a : attachments_) rows.push_back({a.id, a.name, a.type, a.mapType});
    DBGridEh1->setRecords(kAttachmentFields, std::move(rows));
    DBGridEh1->setCurrentRecord(current);
}

void TfrmGGPEdit::updateArea()
{
    EditAreaCount->setText(QString::number(EditGWidth->value() * EditGHeight->value(), 'f', 2));
}

bool TfrmGGPEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == EditGGPCode && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_A && key->modifiers() == Qt::ControlModifier) {
            SBGetCodeClick();
            return true;
        }
    }
    return ModalDialog::eventFilter(watched, event);
}

void TfrmGGPEdit::SBGetCodeClick()
{
    EditGGPCode->setText(positions::nextPositionCode(EditGGPCode->text().trimmed()));
}

void TfrmGGPEdit::sbSelCWJBClick()
{
    const std::optional<IdName> saler = SelectSaler();
    if (!saler) return;
    salerId_ = saler->id;
    EditSalerName->setText(saler->name);
}

void TfrmGGPEdit::SpeedButton1Click()
{
    const QString region = SelectCustArea();
    if (region.isEmpty()) return;
    const QStringList parts = region.split(QLatin1Char('\\'));
    cmbProvince->setText(parts.value(0));
    cmbCity->setText(parts.value(1));
    EditArea->setText(parts.size() > 2 ? QStringList(parts.mid(2)).join(QLatin1Char('\\')) : QString());
}

void TfrmGGPEdit::replaceFile(const QString& oldName, const QString& newName)
{
    if (newName == oldName) return;
    ListFJAdded << newName;
    if (!oldName.isEmpty()) ListFJDeleted << oldName;
}

void TfrmGGPEdit::cmdAppendClick()
{
    positions::Attachment a;
    if (!EditPictureAttachment(-1, a.name, a.fileName, a.mapType)) return;
    a.type = 0;
    ListFJAdded << a.fileName;
    attachments_ << a;
    showAttachments(attachments_.size() - 1);
}

void TfrmGGPEdit::Button2Click()
{
    positions::Attachment a;
    a.type = 1;
    if (!EditDocumentAttachment(-1, a.name, a.fileName)) return;
    ListFJAdded << a.fileName;
    attachments_ << a;
    showAttachments(attachments_.size() - 1);
}

void TfrmGGPEdit::cmdEditClick()
{
    const int row = DBGridEh1->currentRecord();
    if (row < 0 || row >= attachments_.size()) return;
    positions::Attachment& a = attachments_[row];
    const QString oldFile = a.fileName;
    const bool changed = a.type != 0 ? EditDocumentAttachment(a.id, a.name, a.fileName)
                                     : EditPictureAttachment(a.id, a.name, a.fileName, a.mapType);
    if (!changed) return;
    replaceFile(oldFile, a.fileName);
    showAttachments(row);
}

void TfrmGGPEdit::cmdDeleteClick()
{
    const int row = DBGridEh1->currentRecord();
    if (row < 0 || row >= attachments_.size()) return;
    if (!dialogs().confirm(QStringLiteral("您确认删除选定的附件吗？"))) return;
    ListFJDeleted << attachments_[row].fileName;
    if (attachments_[row].id >= 0) removedIds_ << attachments_[row].id;
    attachments_.removeAt(row);
    showAttachments(qMin(row, int(attachments_.size()) - 1));
}

positions::PositionRow TfrmGGPEdit::rowFromInputs() const
{
    const positions::FirstLetters letters = positions::firstLetters(cmbAreaClass->currentText(), cmbAddress->text());
    positions::PositionRow r;
    r["GGPCode"] = TrimNumberText(EditGGPCode->text());
    r["ClassCode"] = classCode_;
    r["MideaType"] = cmbMideaType->currentText();
    r["MideaStyle"] = cmbMideaStyle->currentText();
    r["AreaClass"] = cmbAreaClass->currentText();
    r["AreaClassPY"] = letters.AreaClassPY;
    r["Address"] = cmbAddress->text();
    r["AddressPY"] = letters.AddressPY;
    r["SQ"] = orBlank(cmbSQ->currentText());
    r["JS"] = EditJS->toPlainText();
    r["RLL"] = orBlank(EditRLL->text());
    r["CLL"] = orBlank(EditCLL->text());
    r["ZSTime"] = orBlank(cmbZSTime->currentText());
    r["ViewStep"] = orBlank(EditViewStep->text());
    r["MultiPrice"] = orBlank(EditMultiPrice->toPlainText());
    r["Province"] = cmbProvince->text();
    r["City"] = cmbCity->text();
    r["Area"] = EditArea->text();
    r["YXStart"] = dtYXStart->dbValue();
    r["YXEnd"] = dtYXEnd->dbValue();
    for (int n = 0; n < positions::kCustomColumnCount; ++n)
        r[QStringLiteral("SelfDField%1").arg(n + 1)] = orBlank(customEdits[n]->text());
    r["Size"] = cmbSize->currentText();
    r["GWidth"] = EditGWidth->value();
    r["GHeight"] = EditGHeight->value();
    r["AreaCount"] = EditAreaCount->value();
    r["Price"] = EditPrice->value();
    r["CBPrice"] = EditCBPrice->value();
    r["UseStu"] = cmbUseStu->currentIndex();
    r["SalerID"] = salerId_;
    r["Desp"] = EditDesp->text();
    r["Unit"] = cmbUnit->currentIndex();
    r["DPosition"] = orBlank(cmbDPosition->currentText());
    r["DRoute"] = orBlank(cmbDRoute->currentText());
    r["ZMStyle"] = orBlank(cmbZMStyle->currentText());
    r["PosBandID"] = posBandId_;
    return r;
}

void TfrmGGPEdit::SaveData()
{
    const auto refuse = [](QWidget* box, const QString& message) {
        dialogs().warning(message);
        box->setFocus();
    };
    if (TrimNumberText(EditGGPCode->text()).isEmpty() || EditGGPCode->text().trimmed().isEmpty())
        return refuse(EditGGPCode, QStringLiteral("请输入广告牌编码，以方便查询！"));
    if (cmbAddress->text().trimmed().isEmpty())
        return refuse(cmbAddress, QStringLiteral("请输入广告牌详细地址，以方便查询！"));
    if (EditPrice->value() == 0) return refuse(EditPrice, QStringLiteral("请输入基本报价！"));
    int id = id_;
    if (!positions::savePosition(id, rowFromInputs(), attachments_, removedIds_)) {
        dialogs().warning(storage::withReason(QStringLiteral("存储数据发生错误！")));
        return;
    }
    id_ = id;
    removedIds_.clear();
    positions::removeAttachmentFiles(ListFJDeleted);
    ListFJDeleted.clear();
    ListFJAdded.clear();
    accept();
}

void TfrmGGPEdit::done(int result)
{
    // Files copied in for a position that was not saved go again; the old
    // files of replaced or removed attachments stay.
    if (result != QDialog::Accepted) {
        positions::removeAttachmentFiles(ListFJAdded);
        ListFJAdded.clear();
    }
    ModalDialog::done(result);
}

bool EditPosition(const QString& classCode, int id, int copyId)
{
    return windows::RunDialog<TfrmGGPEdit>(classCode, id, copyId);
}
