/*
 * Edits one picture-change record of a contract. ReadyData loads it by ID or, when new, builds one
 * for contractBillId_ dated now. SaveData reads the form through its checks, asks for confirmation
 * when the state is 1, and writes with saveChange. change_ carries the record between the two and
 * is replaced only after a successful write. EditPictureChangeById first looks up a record's
 * contract number and then opens this dialog.
 */
#include "contracts/TfrmHHHIntEdit.h"

#include "common/Dialogs.h"
#include "common/EditorParts.h"
#include "common/EnterToNextControl.h"
#include "storage/contracts/ContractRecords.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
using picturechanges::PictureChange;

// Content of only whitespace counts as empty.
bool hasContent(const PictureChange& c) { return !c.content.trimmed().isEmpty(); }

form::Fields<PictureChange> changeFields()
{
    using namespace form;
    return {
        text("所属合同", &PictureChange::contractBillId).noTyping(),
        date("登记时间", &PictureChange::ocrTime, false).format(QStringLiteral("yyyy-MM-dd HH:mm")).noTyping(),
        memo("换画内容", &PictureChange::content, picturechanges::kContentLength)
            .tall(90)
            .check(hasContent, QStringLiteral("换画内容信息不能为空！")),
        date("换画时间", &PictureChange::chgDate, false),
        pick("执行状态", &PictureChange::dealStu, contracts::kChangeDealStuTexts),
    };
}
}  // namespace

// No title is set here; startEditing in ReadyData chooses the new or edit title.
TfrmHHHIntEdit::TfrmHHHIntEdit(int changeId, const QString& contractBillId, QWidget* parent)
    : EditorDialog(parent), changeId_(changeId), contractBillId_(contractBillId)
{
    auto* layout = new QVBoxLayout(this);
    inputs = new form::EditorForm<PictureChange>(this, changeFields());
    layout->addWidget(inputs);
    descriptionBox = inputs->box<QPlainTextEdit>(QStringLiteral("换画内容"));
    okButton = new QPushButton(QStringLiteral("确认(&E)"), this);
    cancelButton = new QPushButton(QStringLiteral("取消(&X)"), this);
    editorparts::buttonRow(layout, {okButton, cancelButton});
    connect(okButton, &QPushButton::clicked, this, [this] {
        if (SaveData()) accept();
    });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    setMinimumWidth(420);
    EnterToNextControl::install(this);
}

bool TfrmHHHIntEdit::ReadyData()
{
    // A negative ID skips the query and is treated as NotFound, which startEditing reads as a new
    // record.
    const LoadResult loaded = changeId_ >= 0 ? picturechanges::loadChange(changeId_, change_) : LoadResult::NotFound;
    const auto editing = editorparts::startEditing(this, loaded, QStringLiteral("读取数据发生错误！"),
                                                   QStringLiteral("新增换画登记信息"), QStringLiteral("修改换画登记信息"));
    if (editing == editorparts::Editing::Failed) return false;
    if (editing == editorparts::Editing::New) {
        const QDateTime now = QDateTime::currentDateTime();
        // A fresh record: ID -1, contractBillId_, both times now, empty content and state 0.
        change_ = PictureChange{-1, contractBillId_, now, QString(), now, 0};
    }
    inputs->fill(change_);
    return true;
}

bool TfrmHHHIntEdit::SaveData()
{
    PictureChange c = change_;
    // A failed field check, such as empty content, stops the save before anything is asked or
    // written.
    if (!inputs->readChecked(c)) return false;
    // The confirmation is asked on every save with state 1, including one that was already 1.
    if (c.dealStu == 1
        && !dialogs().confirm(QStringLiteral("您确认选定换画已经执行完成吗？\n确认执行完成后，将不再纳入换画提醒！")))
        return false;
    if (!picturechanges::saveChange(c)) {
        dialogs().warning(QStringLiteral("存储数据失败！"));
        return false;
    }
    // Only a written record replaces change_, so a refused save leaves the loaded one.
    change_ = c;
    return true;
}

bool EditPictureChange(int changeId, const QString& contractBillId)
{
    return windows::RunDialog<TfrmHHHIntEdit>(changeId, contractBillId);
}

// The dialog needs the record's contract number, so it is read here first. A read error or a
// deleted record warns and opens nothing.
void EditPictureChangeById(int changeId)
{
    picturechanges::PictureChange c;
    switch (picturechanges::loadChange(changeId, c)) {
    case LoadResult::Failed: dialogs().warning(QStringLiteral("读取数据发生错误！")); return;
    case LoadResult::NotFound: dialogs().warning(QStringLiteral("该换画记录已被删除！")); return;
    case LoadResult::Found: EditPictureChange(changeId, c.contractBillId); return;
    }
}
