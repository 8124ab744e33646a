#include "positions/TfrmXZEdit.h"

#include "common/Dialogs.h"
#include "common/EditorParts.h"
#include "positions/TfrmGGPMain.h"

#include <QDateTimeEdit>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TfrmXZEdit::TfrmXZEdit(int id, int defaultPositionId, QWidget* parent)
    : ModalDialog(parent)
    , defaultPositionId_(defaultPositionId)
{
    record_.id = id;
    setWindowTitle(QStringLiteral("新增/修改休整信息"));
    auto* layout = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    dtOcrTime = new QDateTimeEdit(this);
    dtOcrTime->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm"));
    dtOcrTime->setReadOnly(true);
    EditGGPCode = new QLineEdit(this);
    EditAreaClass = new QLineEdit(this);
    EditAddress = new QLineEdit(this);
    for (QLineEdit* e : {EditGGPCode, EditAreaClass, EditAddress}) {
        e->setReadOnly(true);
        editorparts::onDoubleClick(e, [this] { SpeedButton1Click(); });
    }
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setText(QStringLiteral("..."));
    SpeedButton1->setToolTip(QStringLiteral("选择广告位"));
    EditXZContent = new QPlainTextEdit(this);
    editorparts::limitLength(EditXZContent, positions::kRenovationContentLength);
    auto* codeRow = new QHBoxLayout;
    codeRow->addWidget(EditGGPCode, 1);
    codeRow->addWidget(SpeedButton1);
    g->addWidget(new QLabel(QStringLiteral("登记时间"), this), 0, 0);
    g->addWidget(dtOcrTime, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("广告位编码"), this), 1, 0);
    g->addLayout(codeRow, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("所属区域"), this), 2, 0);
    g->addWidget(EditAreaClass, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("广告位地址"), this), 3, 0);
    g->addWidget(EditAddress, 3, 1);
    g->addWidget(new QLabel(QStringLiteral("休整内容"), this), 4, 0, Qt::AlignTop);
    g->addWidget(EditXZContent, 4, 1);
    layout->addLayout(g, 1);
    cmdEnsure = new QPushButton(QStringLiteral("保存(&S)"), this);
    cmdCancel = new QPushButton(QStringLiteral("取消(&X)"), this);
    editorparts::buttonRow(layout, {cmdEnsure, cmdCancel});
    connect(SpeedButton1, &QToolButton::clicked, this, &TfrmXZEdit::SpeedButton1Click);
    connect(cmdEnsure, &QPushButton::clicked, this, &TfrmXZEdit::SaveData);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(411, 263);
}

bool TfrmXZEdit::ReadyData()
{
    const QString caption = windowTitle();
    switch (editorparts::startEditing(this, positions::loadRenovation(record_.id, record_),
                                      QStringLiteral("读取数据库发生错误！"), caption, caption)) {
    case editorparts::Editing::Failed:
        return false;
    case editorparts::Editing::New:
        record_ = positions::Renovation();
        record_.ocrTime = QDateTime::currentDateTime();
        if (defaultPositionId_ > 0) positions::describePosition(defaultPositionId_, record_);
        break;
    case editorparts::Editing::Existing:
        EditXZContent->setPlainText(record_.content);
        break;
    }
    dtOcrTime->setDateTime(record_.ocrTime);
    showPosition();
    return true;
}

void TfrmXZEdit::showPosition()
{
    EditGGPCode->setText(record_.positionCode);
    EditAreaClass->setText(record_.areaClass);
    EditAddress->setText(record_.address);
}

void TfrmXZEdit::SpeedButton1Click()
{
    if (const std::optional<ChosenPosition> chosen = SelectPosition()) setPosition(chosen->id);
}

void TfrmXZEdit::setPosition(int positionId)
{
    if (positions::describePosition(positionId, record_)) showPosition();
}

void TfrmXZEdit::SaveData()
{
    if (record_.positionId <= 0) {
        dialogs().warning(QStringLiteral("请选择休整的广告位！"));
        return;
    }
    if (EditXZContent->toPlainText().isEmpty()) {
        dialogs().warning(QStringLiteral("请输入休整内容！"));
        EditXZContent->setFocus();
        return;
    }
    positions::Renovation r = record_;
    r.content = EditXZContent->toPlainText();
    if (!positions::saveRenovation(r)) {
        dialogs().warning(QStringLiteral("存储数据发生错误！"));
        return;
    }
    record_ = r;
    accept();
}

bool EditRenovation(int id, int defaultPositionId) { return windows::RunDialog<TfrmXZEdit>(id, defaultPositionId); }
