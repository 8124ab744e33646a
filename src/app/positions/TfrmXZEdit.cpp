/*
 * An editor for one renovation record of a position, built from a declared form whose fields are
 * bound to Renovation members. The constructor builds the form, ReadyData loads or starts the
 * record and fills the form, and SaveData validates, saves and keeps the saved copy in record_.
 * Choosing a position, whether from the code box or by double-clicking the district or address,
 * goes through setPosition. That call refreshes the shown position fields without touching record_
 * until a save succeeds.
 */
#include "positions/TfrmXZEdit.h"

#include "common/Dialogs.h"
#include "common/EditorParts.h"
#include "positions/TfrmGGPMain.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using positions::Renovation;

namespace {
// Wraps the position chooser for the form's chooser field: a cancelled choice gives nullopt,
// otherwise the chosen id and code.
std::optional<IdName> choosePosition()
{
    const std::optional<ChosenPosition> chosen = SelectPosition();
    if (!chosen) return std::nullopt;
    return IdName{chosen->id, chosen->code};
}

// Only the position and the content can be entered. The time, district and address are locked, and
// describePosition fills the latter two.
form::Fields<Renovation> renovationFields()
{
    using namespace form;
    return {
        date("登记时间", &Renovation::ocrTime, false).format("yyyy-MM-dd HH:mm").noTyping(),
        chooser("广告位编码", &Renovation::positionId, &Renovation::positionCode, "选择广告位", choosePosition)
            .required("请选择休整的广告位！"),
        text("所属区域", &Renovation::areaClass).noTyping(),
        text("广告位地址", &Renovation::address).noTyping(),
        memo("休整内容", &Renovation::content, positions::kRenovationContentLength).required("请输入休整内容！"),
    };
}
}  // namespace

TfrmXZEdit::TfrmXZEdit(int id, int defaultPositionId, QWidget* parent)
    : EditorDialog(parent)
    , defaultPositionId_(defaultPositionId)
{
    record_.id = id;
    setWindowTitle(QStringLiteral("新增/修改休整信息"));
    auto* layout = new QVBoxLayout(this);
    inputs = new form::EditorForm<Renovation>(this, renovationFields());
    layout->addWidget(inputs, 1);
    positionCodeBox = inputs->box<QLineEdit>("广告位编码");
    contentBox = inputs->box<QPlainTextEdit>("休整内容");
    okButton = new QPushButton(QStringLiteral("保存(&S)"), this);
    cancelButton = new QPushButton(QStringLiteral("取消(&X)"), this);
    editorparts::buttonRow(layout, {okButton, cancelButton});
    // The district and address open the position chooser as its code does.
    for (const char* shown : {"所属区域", "广告位地址"})
        editorparts::onDoubleClick(inputs->box(shown), [this] { inputs->choose(QStringLiteral("广告位编码")); });
    connect(inputs, &form::FormPanel::chosen, this, [this](const QString&, int positionId) { setPosition(positionId); });
    connect(okButton, &QPushButton::clicked, this, &TfrmXZEdit::SaveData);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    resize(411, 263);
}

bool TfrmXZEdit::ReadyData()
{
    const QString caption = windowTitle();
    // The caption is passed for both caption arguments of startEditing.
    switch (editorparts::startEditing(this, positions::loadRenovation(record_.id, record_),
                                      QStringLiteral("读取数据库发生错误！"), caption, caption)) {
    case editorparts::Editing::Failed:
        return false;
    case editorparts::Editing::New:
        // A new record starts blank, stamped with the current time, and is tied to the default
        // position only when one was given.
        record_ = Renovation();
        record_.ocrTime = QDateTime::currentDateTime();
        if (defaultPositionId_ > 0) positions::describePosition(defaultPositionId_, record_);
        break;
    case editorparts::Editing::Existing:
        break;
    }
    inputs->fill(record_);
    return true;
}

void TfrmXZEdit::setPosition(int positionId)
{
    // The form is read into a copy first, so content typed so far survives the refresh. A position
    // that describePosition cannot describe leaves the form as it was.
    Renovation r = record_;
    inputs->read(r);
    if (!positions::describePosition(positionId, r)) return;
    r.positionId = positionId;
    inputs->show(r);
}

void TfrmXZEdit::SaveData()
{
    Renovation r = record_;
    // readChecked enforces the required messages of the fields. On failure, nothing is saved and
    // the dialog stays open.
    if (!inputs->readChecked(r)) return;
    r.ocrTime = record_.ocrTime;  // shown to the minute, kept to the second
    if (!positions::saveRenovation(r)) {
        dialogs().warning(QStringLiteral("存储数据发生错误！"));
        return;
    }
    // record_ is updated only after a successful save, so record() gives what was stored.
    record_ = r;
    accept();
}

bool EditRenovation(int id, int defaultPositionId) { return windows::RunDialog<TfrmXZEdit>(id, defaultPositionId); }
