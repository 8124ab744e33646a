/*
 * Edits the intention levels as plain text, one level per line. ReadyData loads the text from the
 * settings row, and the dialog opens even when that row is empty. On confirm the text is saved
 * through prospects::saveIntentionLevels. Only after the save succeeds is it copied into GYXClass,
 * which the rest of the program reads without going back to the store. A failed save shows the
 * reason and keeps the dialog open, so the edits are not lost.
 */
#include "clients/TfrmYXClassBase.h"

#include "common/Dialogs.h"
#include "common/EditorParts.h"
#include "core/Globals.h"
#include "storage/DM.h"
#include "storage/Transaction.h"
#include "storage/clients/PreClientRecords.h"

#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmYXClassBase::TfrmYXClassBase(QWidget* parent)
    : ModalDialog(parent)
{
    setWindowTitle(QStringLiteral("意向等级定义"));
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("意向等级列举"), this);
    auto* groupLayout = new QVBoxLayout(group);
    levelsBox = new QPlainTextEdit(group);
    groupLayout->addWidget(levelsBox);
    auto* hint = new QLabel(QStringLiteral("每行一个等级。顾客记录的是等级所在的行，调整行的顺序会改变已有顾客的等级。"), group);
    hint->setWordWrap(true);
    groupLayout->addWidget(hint);
    layout->addWidget(group);
    okButton = new QPushButton(QStringLiteral("确认(&E)"), this);
    exitButton = new QPushButton(QStringLiteral("退出(&X)"), this);
    editorparts::buttonRow(layout, {okButton, exitButton});
    connect(okButton, &QPushButton::clicked, this, &TfrmYXClassBase::onOkClicked);
    connect(exitButton, &QPushButton::clicked, this, &QDialog::reject);
    resize(320, 320);
}

bool TfrmYXClassBase::ReadyData()
{
    // The lowest-ID row of TPara holds the settings; ORDER BY ID with LIMIT 1 picks that row even
    // if more exist.
    levelsBox->setPlainText(DM().GetDataBySQL(QStringLiteral("SELECT YXClass FROM TPara ORDER BY ID LIMIT 1")));
    return true;
}

void TfrmYXClassBase::onOkClicked()
{
    const QString levels = levelsBox->toPlainText();
    if (!prospects::saveIntentionLevels(levels)) {
        dialogs().warning(storage::withReason(QStringLiteral("存储数据发生错误！")));
        return;
    }
    // Assigned only after a successful save, so the value in memory never runs ahead of the stored
    // one.
    GYXClass = levels;
    accept();
}

bool EditYXClasses() { return windows::RunDialog<TfrmYXClassBase>(); }
