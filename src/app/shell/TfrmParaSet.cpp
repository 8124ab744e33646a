/*
 * Builds the parameter dialog from three forms over one ParaSettings row (company, reminders,
 * map), plus two colour swatches that sit outside what the forms read and write. ReadyData loads
 * the row into every form and then into the swatches. SaveData builds a fresh row from the forms,
 * adds the swatch colours and saves it, and closes the dialog only when the save succeeds. Each
 * swatch keeps its colour as an integer in a widget property, which chooseColor, setSwatch and
 * swatchColor share.
 */
#include "shell/TfrmParaSet.h"

#include "common/UiRoutines.h"
#include "common/EditorForm.h"
#include "common/EditorParts.h"
#include "common/EnterToNextControl.h"
#include "common/Dialogs.h"
#include "core/Globals.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The captions here double as the keys the constructor uses to look up the boxes, so renaming one
// here breaks that lookup.
form::Fields<ParaSettings> companyFields()
{
    using namespace form;
    return {
        text("企业名称", &ParaSettings::entName),
        text("联系地址", &ParaSettings::entAddress),
        text("联系电话", &ParaSettings::entTele),
        text("系统名称", &ParaSettings::sysTitle),
        text("合同打印标题", &ParaSettings::contractTitle),
        text("合同单号格式", &ParaSettings::billTemplate),
    };
}

// Each reminder lead time is a spin box limited to 1 to 100 days, except the permit lead time,
// which allows up to 365.
form::Fields<ParaSettings> hintFields()
{
    using namespace form;
    return {
        number("上画提醒提前天数", &ParaSettings::shHintDays, 1, 100),
        number("到期提醒提前天数", &ParaSettings::dqHintDays, 1, 100),
        number("收款提醒提前天数", &ParaSettings::skHintDays, 1, 100),
        number("付款提醒提前天数", &ParaSettings::fkHintDays, 1, 100),
        number("换画提醒提前天数", &ParaSettings::chgHintDays, 1, 100),
        number("许可到期提前天数", &ParaSettings::permitHintDays, 1, 365),
    };
}

// Shared by the field list and the constructor's lookups, so both name exactly the same swatch
// fields.
const QString kFontColor = QStringLiteral("地图标注颜色  文字颜色");
const QString kBackColor = QStringLiteral("背景颜色");

// The colours are swatches the editor paints itself.
form::Fields<ParaSettings> mapFields()
{
    using namespace form;
    return {
        pick("按顾客过滤", &ParaSettings::clientFilterMode,
             {"启动时在地图显示所有广告位", "启动选择目标顾客（只显示/标注需要推荐给指定顾客的广告位）"}),
        pick("地图标注文字", &ParaSettings::showMapType,
             {"显示图标+广告位编码+广告位区域和地址", "显示图标+广告位编码", "只显示图标"}),
        pick("地图版本", &ParaSettings::mapVer, {"V1.0,不支持3维地图，但速度较快", "V2.0,支持3维地图，但速度较慢"}),
        shown<ParaSettings>(kFontColor).withButton("选择颜色"),
        shown<ParaSettings>(kBackColor).withButton("选择颜色"),
    };
}

// A group box around one part of the settings.
form::EditorForm<ParaSettings>* group(QWidget* parent, QBoxLayout* layout, const QString& title,
                                      form::Fields<ParaSettings> fields)
{
    // The box, its layout and the form all hang in the dialog's widget tree, so Qt deletes them
    // with the dialog.
    auto* box = new QGroupBox(title, parent);
    auto* inside = new QVBoxLayout(box);
    auto* part = new form::EditorForm<ParaSettings>(box, std::move(fields));
    inside->addWidget(part);
    layout->addWidget(box);
    return part;
}
}  // namespace

TfrmParaSet::TfrmParaSet(QWidget* parent)
    : EditorDialog(parent)
{
    setWindowTitle(QStringLiteral("参数设置"));
    auto* layout = new QVBoxLayout(this);
    // This order fixes the indexes used below and in the other methods: 0 is the company form, 1
    // the reminders, 2 the map.
    parts = {group(this, layout, QStringLiteral("企业信息"), companyFields()),
             group(this, layout, QStringLiteral("提醒设置"), hintFields()),
             group(this, layout, QStringLiteral("地图设置"), mapFields())};
    systemTitleBox = parts[0]->box<QLineEdit>("系统名称");
    billFormatBox = parts[0]->box<QLineEdit>("合同单号格式");
    startHintDaysBox = parts[1]->box<QSpinBox>("上画提醒提前天数");
    dueHintDaysBox = parts[1]->box<QSpinBox>("到期提醒提前天数");
    mapVersionBox = parts[2]->box<QComboBox>("地图版本");
    fontColorBox = parts[2]->box<QLineEdit>(kFontColor);
    backColorBox = parts[2]->box<QLineEdit>(kBackColor);
    // Each swatch opens the colour dialog on a double-click or from its field button. It starts at
    // stored value 0 until ReadyData sets the saved colour.
    for (const QString& caption : {kFontColor, kBackColor}) {
        auto* swatch = parts[2]->box<QLineEdit>(caption);
        swatch->setFixedWidth(60);
        editorparts::onDoubleClick(swatch, [this, swatch] { chooseColor(swatch); });
        connect(parts[2]->button(caption), &QToolButton::clicked, this, [this, swatch] { chooseColor(swatch); });
        setSwatch(swatch, 0);
    }

    saveButton = new QPushButton(QStringLiteral("保存(&S)"), this);
    cancelButton = new QPushButton(QStringLiteral("取消(&X)"), this);
    editorparts::buttonRow(layout, {saveButton, cancelButton});
    EnterToNextControl::install(this);
    connect(saveButton, &QPushButton::clicked, this, &TfrmParaSet::SaveData);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

bool TfrmParaSet::ReadyData()
{
    // nullopt means the read failed; ReadyData then warns and returns false without filling
    // anything.
    const std::optional<ParaSettings> row = readParaSettings();
    if (!row) {
        dialogs().warning(QStringLiteral("读取数据发生错误！"));
        return false;
    }
    // An empty table gives the design defaults; saving creates the row.
    for (auto* part : parts) part->fill(*row);
    // The swatches are filled after the forms, because the forms do not carry the two colours.
    setSwatch(fontColorBox, row->fontColor);
    setSwatch(backColorBox, row->backColor);
    return true;
}

void TfrmParaSet::SaveData()
{
    // Starts from a default row that each form overwrites with its own fields. The colours are set
    // last, from the swatch properties.
    ParaSettings s;
    for (auto* part : parts) part->read(s);
    s.fontColor = swatchColor(fontColorBox);
    s.backColor = swatchColor(backColorBox);
    // On a failed save the dialog stays open and keeps what the user entered.
    if (!saveParaSettings(s)) {
        dialogs().warning(QStringLiteral("存储数据发生错误！"));
        return;
    }
    accept();
}

void TfrmParaSet::chooseColor(QLineEdit* swatch)
{
    // The dialog starts at the swatch's current colour. An invalid result means it was cancelled,
    // and the swatch is left unchanged.
    const QColor chosen = dialogs().color(colorFromStored(swatchColor(swatch)));
    if (!chosen.isValid()) return;
    setSwatch(swatch, colorToStored(chosen));
    // The map form is touched because a colour pick changes none of its own fields.
    parts[2]->touch();
    dialogs().information(QStringLiteral("设置后，刷新地图方生效！"));
}

void TfrmParaSet::setSwatch(QLineEdit* swatch, int stored)
{
    // The integer in the storedColor property is the value that gets saved; the style sheet only
    // paints the background from it.
    swatch->setProperty("storedColor", stored);
    swatch->setStyleSheet(QStringLiteral("QLineEdit { background-color: %1; }").arg(colorFromStored(stored).name()));
}

// A swatch that never got a colour reads as 0, since toInt on an unset property gives 0.
int TfrmParaSet::swatchColor(const QLineEdit* swatch) { return swatch->property("storedColor").toInt(); }

