/*
 * A frameless, always-on-top pop-up with one flat button and one message line per
 * reminders::Count, plus a schedule button. The constructor builds every button disabled.
 * ReadyData then counts each kind for the given day, enables the buttons that have something due
 * and a bound command, and writes the message lines. ShowCombinedReminder builds the pop-up, keeps
 * it only when ReadyData has something to say, and shows it. Each button only triggers a named
 * command, so its list window is opened elsewhere.
 */
#include "reminders/TfrmHint.h"

#include "common/Commands.h"
#include "common/WindowRules.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

using reminders::Count;

namespace {

struct CountText {
    const char* button;  // two lines
    const char* line;    // after "您有 " and the count
};

const CountText& textOf(Count count)
{
    // The table is indexed by the Count value, so its rows must follow the enum's order, as the
    // cases of commandOf do.
    static const CountText texts[reminders::kCountKinds] = {
        {"收款\n提醒", " 条未收款合同记录需要立即跟踪!"},
        {"客户\n跟踪", " 条顾客记录需要立即跟踪!"},
        {"空闲\n提醒", " 个广告位处于空闲状态!"},
        {"到期\n提醒", " 个广告位合同即将到期!"},
        {"上画\n提醒", " 个广告位即将上画!"},
        {"换画\n提醒", " 个将换画的合同换画记录!"},
        {"付款\n提醒", " 个将付款的租赁付款合同记录!"},
        {"许可\n提醒", " 个广告位许可证即将到期!"},
    };
    return texts[static_cast<int>(count)];
}

}  // namespace

QString TfrmHint::commandOf(Count count)
{
    switch (count) {
    case Count::Collections: return QStringLiteral("ContractTrackPayNow");
    case Count::FollowUps: return QStringLiteral("PreClientListNew");
    case Count::Idle: return QStringLiteral("IdleHintNew");
    case Count::Expiring: return QStringLiteral("DQHintNew");
    case Count::PaintingUp: return QStringLiteral("SHHintNew");
    case Count::PictureChanges: return QStringLiteral("HHHintDue");
    case Count::LeasePayments: return QStringLiteral("LoanPayHintPayNow");
    case Count::Permits: return QStringLiteral("PermitHint");
    }
    return {};
}

TfrmHint::TfrmHint(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    // Closing, by the × button or otherwise, deletes the pop-up.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("当日事务提醒"));
    setFixedSize(457, 311);
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("TfrmHint { border: 1px solid #808080; }"));

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* title = new QLabel(QStringLiteral("事务提醒"), this);
    title->setStyleSheet(QStringLiteral("color: red; font-weight: bold; font-size: 14pt;"));
    closeButton = new QPushButton(QStringLiteral("×"), this);
    closeButton->setFlat(true);
    closeButton->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    closeButton->setToolTip(QStringLiteral("关闭"));
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    top->addWidget(title);
    top->addStretch();
    top->addWidget(closeButton);
    layout->addLayout(top);

    warningLabel = new QLabel(this);
    warningLabel->setWordWrap(true);
    warningLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(warningLabel, 1);

    auto* buttons = new QGridLayout;
    for (int i = 0; i < reminders::kCountKinds; ++i) {
        const Count count = static_cast<Count>(i);
        auto* button = new QPushButton(QString::fromUtf8(textOf(count).button), this);
        button->setFlat(true);
        // Every button starts off, and only ReadyData turns it on.
        button->setEnabled(false);
        const QString command = commandOf(count);
        // The command name is captured by value for each button.
        connect(button, &QPushButton::clicked, this, [command] { commands::trigger(command); });
        buttons->addWidget(button, 0, i);
        countButtons << button;
    }
    layout->addLayout(buttons);
    scheduleButton = new QPushButton(QStringLiteral("日程安排"), this);
    connect(scheduleButton, &QPushButton::clicked, this, [] { commands::trigger(QStringLiteral("Schedule")); });
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(scheduleButton);
    layout->addLayout(bottom);

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // QRect::right() is left + width - 1, hence the + 1. On a 1920-pixel-wide area starting at
        // 0, x = 1920 - 457 - 5 = 1458, leaving 5 pixels on the right and 30 at the bottom.
        move(area.right() + 1 - width() - 5, area.bottom() + 1 - height() - 30);
    }
}

bool TfrmHint::ReadyData(const QDate& today)
{
    const reminders::LookAhead days = reminders::currentLookAhead();
    QString text;
    int unread = 0;
    bool due = false;
    for (int i = 0; i < reminders::kCountKinds; ++i) {
        const Count count = static_cast<Count>(i);
        // nullopt marks a count that could not be read. Its button keeps its earlier state, which
        // after construction is off.
        const std::optional<int> n = reminders::countDue(count, today, days);
        if (!n) {
            ++unread;
            continue;
        }
        const bool some = *n > 0;
        // Its list may not be there in this build: the button stays off.
        countButtons[i]->setEnabled(some && commands::isBound(commandOf(count)));
        if (!some) continue;
        // Lines follow the Count order, for example 您有 3 个广告位即将上画! for a painting-up count of 3.
        text += QStringLiteral("您有 ") + QString::number(*n) + QString::fromUtf8(textOf(count).line) + QLatin1Char('\n');
        due = true;
    }
    // A database fault must not look like nothing due.
    if (unread > 0) text += QStringLiteral("注意：有 %1 项提醒未能读取（数据库出错），请稍后再弹出综合提醒！\n").arg(unread);
    warningLabel->setText(text);
    // True when there is something to say: some count is due or some count failed.
    return due || unread > 0;
}

TfrmHint* ShowCombinedReminder()
{
    // The pop-up is owned by the main window that holds the child area, or by nothing when there
    // is no such area.
    QWidget* owner = windows::childArea() ? windows::childArea()->window() : nullptr;
    auto* hint = new TfrmHint(owner);
    // The default today is used. When nothing is due and nothing failed, the pop-up is dropped
    // unshown and null is returned.
    if (!hint->ReadyData()) {
        delete hint;
        return nullptr;
    }
    hint->show();
    return hint;
}
