#include "shell/TfrmParaSet.h"

#include "common/UiRoutines.h"
#include "common/EditorParts.h"
#include "common/EnterToNextControl.h"
#include "common/Dialogs.h"
#include "core/Globals.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QSpinBox* daySpinner(QWidget* parent)
{
    auto* s = new QSpinBox(parent);
    s->setRange(1, 100);
    s->setSingleStep(1);
    s->setValue(1);
    return s;
}

QComboBox* fixedList(QWidget* parent, const QStringList& items)
{
    auto* c = new QComboBox(parent);
    c->addItems(items);
    c->setCurrentIndex(0);
    return c;
}
}  // namespace

TfrmParaSet::TfrmParaSet(QWidget* parent)
    : ModalDialog(parent)
{
    setWindowTitle(QStringLiteral("参数设置"));
    auto* layout = new QVBoxLayout(this);

    auto* company = new QGroupBox(QStringLiteral("企业信息"), this);
    auto* companyForm = new QFormLayout(company);
    EditEntName = new QLineEdit(this);
    EditEntAddress = new QLineEdit(this);
    EditEntTele = new QLineEdit(this);
    EditSysTitle = new QLineEdit(this);
    EditContractTitle = new QLineEdit(this);
    EditGetBillID = new QLineEdit(this);
    companyForm->addRow(QStringLiteral("企业名称"), EditEntName);
    companyForm->addRow(QStringLiteral("联系地址"), EditEntAddress);
    companyForm->addRow(QStringLiteral("联系电话"), EditEntTele);
    companyForm->addRow(QStringLiteral("系统名称"), EditSysTitle);
    companyForm->addRow(QStringLiteral("合同打印标题"), EditContractTitle);
    companyForm->addRow(QStringLiteral("合同单号格式"), EditGetBillID);
    layout->addWidget(company);

    auto* hints = new QGroupBox(QStringLiteral("提醒设置"), this);
    auto* hintForm = new QFormLayout(hints);
    EditSHHintDays = daySpinner(this);
    EditDQHintDays = daySpinner(this);
    EditSKHintDays = daySpinner(this);
    EditFKHintDays = daySpinner(this);
    EditChgHintDays = daySpinner(this);
    hintForm->addRow(QStringLiteral("上画提醒提前天数"), EditSHHintDays);
    hintForm->addRow(QStringLiteral("到期提醒提前天数"), EditDQHintDays);
    hintForm->addRow(QStringLiteral("收款提醒提前天数"), EditSKHintDays);
    hintForm->addRow(QStringLiteral("付款提醒提前天数"), EditFKHintDays);
    hintForm->addRow(QStringLiteral("换画提醒提前天数"), EditChgHintDays);
    layout->addWidget(hints);

    auto* map = new QGroupBox(QStringLiteral("地图设置"), this);
    auto* mapForm = new QFormLayout(map);
    cmbGGPGL = fixedList(this, {QStringLiteral("启动时在地图显示所有广告位"),
                                QStringLiteral("启动选择目标顾客（只显示/标注需要推荐给指定顾客的广告位）")});
    cmbGGPShowMapType = fixedList(this, {QStringLiteral("显示图标+广告位编码+广告位区域和地址"),
                                         QStringLiteral("显示图标+广告位编码"), QStringLiteral("只显示图标")});
    cmbMapVer = fixedList(this, {QStringLiteral("V1.0,不支持3维地图，但速度较快"),
                                 QStringLiteral("V2.0,支持3维地图，但速度较慢")});
    mapForm->addRow(QStringLiteral("按顾客过滤"), cmbGGPGL);
    mapForm->addRow(QStringLiteral("地图标注文字"), cmbGGPShowMapType);
    mapForm->addRow(QStringLiteral("地图版本"), cmbMapVer);
    auto swatchRow = [this, mapForm](const QString& caption, QLineEdit*& swatch) {
        swatch = new QLineEdit(this);
        swatch->setReadOnly(true);
        swatch->setFixedWidth(60);
        editorparts::onDoubleClick(swatch, [this, swatch] { chooseColor(swatch); });
        setSwatch(swatch, 0);
        auto* pick = new QToolButton(this);
        pick->setText(QStringLiteral("..."));
        connect(pick, &QToolButton::clicked, this, [this, swatch] { chooseColor(swatch); });
        auto* row = new QHBoxLayout;
        row->addWidget(swatch);
        row->addWidget(pick);
        row->addStretch();
        mapForm->addRow(caption, row);
    };
    swatchRow(QStringLiteral("地图标注颜色  文字颜色"), EditFontColor);
    swatchRow(QStringLiteral("背景颜色"), EditBackColor);
    layout->addWidget(map);

    cmdSave = new QPushButton(QStringLiteral("保存(&S)"), this);
    cmdCancel = new QPushButton(QStringLiteral("取消(&X)"), this);
    editorparts::buttonRow(layout, {cmdSave, cmdCancel});
    EnterToNextControl::install(this);
    connect(cmdSave, &QPushButton::clicked, this, &TfrmParaSet::SaveData);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool TfrmParaSet::ReadyData()
{
    const std::optional<ParaSettings> row = readParaSettings();
    if (!row) {
        dialogs().warning(QStringLiteral("读取数据发生错误！"));
        return false;
    }
    if (!row->hasRow) return true;  // design defaults; saving creates the row
    EditEntName->setText(row->entName);
    EditEntAddress->setText(row->entAddress);
    EditEntTele->setText(row->entTele);
    EditSysTitle->setText(row->sysTitle);
    EditContractTitle->setText(row->contractTitle);
    EditGetBillID->setText(row->billTemplate);
    cmbGGPGL->setCurrentIndex(row->clientFilterMode);
    cmbGGPShowMapType->setCurrentIndex(row->showMapType);
    cmbMapVer->setCurrentIndex(row->mapVer);
    EditSHHintDays->setValue(row->shHintDays);
    EditDQHintDays->setValue(row->dqHintDays);
    EditSKHintDays->setValue(row->skHintDays);
    EditFKHintDays->setValue(row->fkHintDays);
    EditChgHintDays->setValue(row->chgHintDays);
    setSwatch(EditFontColor, row->fontColor);
    setSwatch(EditBackColor, row->backColor);
    return true;
}

void TfrmParaSet::SaveData()
{
    ParaSettings s;
    s.entName = EditEntName->text();
    s.entAddress = EditEntAddress->text();
    s.entTele = EditEntTele->text();
    s.sysTitle = EditSysTitle->text();
    s.contractTitle = EditContractTitle->text();
    s.billTemplate = EditGetBillID->text();
    s.clientFilterMode = cmbGGPGL->currentIndex();
    s.showMapType = cmbGGPShowMapType->currentIndex();
    s.mapVer = cmbMapVer->currentIndex();
    s.shHintDays = EditSHHintDays->value();
    s.dqHintDays = EditDQHintDays->value();
    s.skHintDays = EditSKHintDays->value();
    s.fkHintDays = EditFKHintDays->value();
    s.chgHintDays = EditChgHintDays->value();
    s.fontColor = swatchColor(EditFontColor);
    s.backColor = swatchColor(EditBackColor);
    if (!saveParaSettings(s)) {
        dialogs().warning(QStringLiteral("存储数据发生错误！"));
        return;
    }
    accept();
}

void TfrmParaSet::chooseColor(QLineEdit* swatch)
{
    const QColor chosen = dialogs().color(colorFromStored(swatchColor(swatch)));
    if (!chosen.isValid()) return;
    setSwatch(swatch, colorToStored(chosen));
    dialogs().information(QStringLiteral("设置后，刷新地图方生效！"));
}

void TfrmParaSet::setSwatch(QLineEdit* swatch, int stored)
{
    swatch->setProperty("storedColor", stored);
    swatch->setStyleSheet(QStringLiteral("QLineEdit { background-color: %1; }").arg(colorFromStored(stored).name()));
}

int TfrmParaSet::swatchColor(const QLineEdit* swatch) { return swatch->property("storedColor").toInt(); }

