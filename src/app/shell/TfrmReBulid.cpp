/*
 * Dialog for emptying the database: a red warning text, two check boxes and a rebuild button. The
 * boxes are kept consistent, so clearing the basic information always includes the business data.
 * onRebuildClicked checks the choice, asks once more, closes every list window and then calls
 * rebuild::clear, passing only whether the basics go too. RebuildSystem opens the dialog only
 * after the management password check.
 */
#include "shell/TfrmReBulid.h"

#include "common/Dialogs.h"
#include "common/EditorParts.h"
#include "shell/TfrmHWGGMain.h"
#include "storage/maintenance/Rebuild.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QPlainTextEdit* warningText(QWidget* parent)
{
    auto* text = new QPlainTextEdit(parent);
    text->setReadOnly(true);
    text->setPlainText(QStringLiteral("    系统重建将会将系统中所有信息清除，本功能仅用\n"
                                      "于对期初测试、熟悉系统所产生的测试数据的清除。\n"
                                      "    在执行本功能之前，建议首先在服务端备份数据库\n"
                                      "。若由于没有备份数据而造成损失，开发商概不负责。"));
    // The text is painted red through the palette. Its size comes from the font, so the longest
    // line and all four lines fit without wrapping.
    QPalette palette = text->palette();
    palette.setColor(QPalette::Text, Qt::red);
    text->setPalette(palette);
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    const QFontMetrics metrics(text->font());
    text->setMinimumWidth(metrics.horizontalAdvance(QStringLiteral("。若由于没有备份数据而造成损失，开发商概不负责。")) + 24);
    text->setFixedHeight(metrics.lineSpacing() * 4 + 16);
    return text;
}
}  // namespace

TfrmReBulid::TfrmReBulid(QWidget* parent)
    : ModalDialog(parent)
{
    setWindowTitle(QStringLiteral("系统重建"));
    auto* layout = new QVBoxLayout(this);
    auto* box = new QGroupBox(QStringLiteral("警告！！！"), this);
    (new QVBoxLayout(box))->addWidget(warningText(box));
    layout->addWidget(box);
    clearBusinessBox = new QCheckBox(QStringLiteral("清除业务数据"), this);
    clearBasicsBox = new QCheckBox(QStringLiteral("清除基本信息"), this);
    layout->addWidget(clearBusinessBox);
    layout->addWidget(clearBasicsBox);
    rebuildButton = new QPushButton(QStringLiteral("系统重建"), this);
    cancelButton = new QPushButton(QStringLiteral("取消(&X)"), this);
    editorparts::buttonRow(layout, {rebuildButton, cancelButton});

    // Basic information cannot go while business data that refers to it stays.
    connect(clearBasicsBox, &QCheckBox::toggled, this, [this](bool on) {
        if (on) clearBusinessBox->setChecked(true);
    });
    connect(clearBusinessBox, &QCheckBox::toggled, this, [this](bool on) {
        if (!on) clearBasicsBox->setChecked(false);
    });
    connect(rebuildButton, &QPushButton::clicked, this, &TfrmReBulid::onRebuildClicked);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

bool TfrmReBulid::onRebuildClicked()
{
    if (!clearBusinessBox->isChecked() && !clearBasicsBox->isChecked()) {
        dialogs().warning(QStringLiteral("至少需要选择一项清除项目！"));
        return false;
    }
    if (!dialogs().confirm(QStringLiteral("系统重建将清除所有数据，请确认您已经备份了数据库，是否继续？"))) return false;
    // Open lists would go on showing, and saving, rows that no longer exist.
    if (QMdiArea* area = windows::childArea()) area->closeAllSubWindows();
    QString reason;
    // The business data is cleared in either case, because the boxes guarantee it is checked
    // whenever anything is. The flag adds the basic information.
    if (!rebuild::clear(clearBasicsBox->isChecked(), &reason)) {
        dialogs().error(QStringLiteral("系统重建失败，数据没有改动！\n") + reason);
        return false;
    }
    dialogs().information(QStringLiteral("系统重建完成！"));
    accept();
    return true;
}

void RebuildSystem()
{
    // When the password is refused, the command ends without showing the dialog.
    if (TfrmHWGGMain::PasswordGate()) windows::RunDialog<TfrmReBulid>();
}
