/*
 * The about dialog: title, version, help link and a note on the single-user edition. The
 * constructor only builds widgets; ReadyData fills in the version from the database, so it must
 * run before the dialog is shown for the label to have text. The logo is made clickable through an
 * event filter that opens the same help page as the link.
 */
#include "shell/TfrmAbout.h"

#include "common/EditorParts.h"
#include "shell/HelpPage.h"

#include "storage/DM.h"
#include "common/Dialogs.h"
#include "core/Globals.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

TfrmAbout::TfrmAbout(QWidget* parent)
    : ModalDialog(parent)
{
    setWindowTitle(kDefaultSysTitle);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* logo = new QLabel(this);
    // The logo is the style's standard computer icon at 48 pixels, not the program's drawn icon.
    logo->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(48, 48));
    logo->setCursor(Qt::PointingHandCursor);
    // The event filter below makes the logo act as a link.
    logo->installEventFilter(this);
    top->addWidget(logo);
    auto* title = new QLabel(QStringLiteral("<h2>%1</h2>").arg(kDefaultSysTitle), this);
    top->addWidget(title, 1);
    layout->addLayout(top);
    versionLabel = new QLabel(this);
    layout->addWidget(versionLabel);
    auto* link = new QLabel(QStringLiteral("<a href=\"%1\">使用说明与产品介绍</a>").arg(helpPage().toString()), this);
    link->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    // The link is opened through the dialog service rather than letting the label open it.
    connect(link, &QLabel::linkActivated, this, [](const QString& url) { dialogs().openUrl(QUrl(url)); });
    layout->addWidget(link);
    layout->addWidget(new QLabel(QStringLiteral("单机版：一台电脑、一个数据库文件，数据保存在程序目录的 DB 文件夹中。"), this));
    auto* ok = new QPushButton(QStringLiteral("确认(&E)"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    editorparts::buttonRow(layout, {ok});
}

bool TfrmAbout::ReadyData()
{
    // The version comes from the TPara row with the lowest ID.
    versionLabel->setText(QStringLiteral("版本：")
                        + DM().GetDataBySQL(QStringLiteral("SELECT ClientVer FROM TPara ORDER BY ID LIMIT 1")));
    return true;
}

bool TfrmAbout::eventFilter(QObject* watched, QEvent* event)
{
    // The logo is a link to the same page.
    if (event->type() == QEvent::MouseButtonRelease && qobject_cast<QLabel*>(watched)) {
        dialogs().openUrl(helpPage());
        return true;
    }
    return ModalDialog::eventFilter(watched, event);
}
