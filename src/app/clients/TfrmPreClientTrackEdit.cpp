/*
 * Edits a single follow-up: its time, shown but not editable and set to now when it has none, a
 * description and the next step. New values replace the stored copy only after the form's checks
 * pass, and EditFollowUp hands them back to the caller.
 */
#include "clients/TfrmPreClientTrackEdit.h"

#include "common/EditorParts.h"
#include "common/EnterToNextControl.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace {
form::Fields<prospects::FollowUp> followUpFields()
{
    using prospects::FollowUp;
    using namespace form;
    return {
        date("跟踪时间", &FollowUp::date, false).format(QStringLiteral("yyyy-MM-dd HH:mm")),
        memo("跟踪说明", &FollowUp::desp, 500).tall(90),
        pick("下一步跟踪措施", &FollowUp::step, prospects::kNextSteps)
            .check([](const FollowUp& f) { return f.step != prospects::GivenUp || !f.desp.trimmed().isEmpty(); },
                   QStringLiteral("您选择了放弃跟踪，请输入放弃理由！")),
    };
}
}  // namespace

TfrmPreClientTrackEdit::TfrmPreClientTrackEdit(const prospects::FollowUp& followUp, QWidget* parent)
    : EditorDialog(parent)
    , followUp_(followUp)
{
    setWindowTitle(QStringLiteral("新增/修改潜在顾客跟踪记录"));
    auto* layout = new QVBoxLayout(this);
    inputs = new form::EditorForm<prospects::FollowUp>(this, followUpFields());
    layout->addWidget(inputs);
    // The moment of a follow-up is when it was recorded.
    inputs->box(QStringLiteral("跟踪时间"))->setEnabled(false);
    okButton = new QPushButton(QStringLiteral("确认(&E)"), this);
    cancelButton = new QPushButton(QStringLiteral("取消(&C)"), this);
    editorparts::buttonRow(layout, {okButton, cancelButton});
    connect(okButton, &QPushButton::clicked, this, &TfrmPreClientTrackEdit::onOkClicked);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // Set before fill so the disabled box shows now for a new follow-up; an existing date is kept.
    if (!followUp_.date.isValid()) followUp_.date = QDateTime::currentDateTime();
    inputs->fill(followUp_);
    EnterToNextControl::install(this);
    resize(420, 260);
}

void TfrmPreClientTrackEdit::onOkClicked()
{
    prospects::FollowUp f = followUp_;
    // Reading into a copy leaves followUp_ unchanged when a check fails and the dialog stays open.
    if (!inputs->readChecked(f)) return;
    followUp_ = f;
    accept();
}

bool EditFollowUp(prospects::FollowUp& followUp)
{
    TfrmPreClientTrackEdit dialog(followUp);
    if (dialog.exec() != QDialog::Accepted) return false;
    followUp = dialog.followUp();
    return true;
}
