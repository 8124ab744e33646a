/*
 * Combines a date-time box with an optional tick box into one widget. Ticking and unticking switch
 * the box between editable and grey read-only, and both the tick and the date report through the
 * one changed() signal. dbValue and setDbValue translate between the tick state and the store's
 * unset date, so an unticked box saves the unset date and an unset stored value shows today
 * unticked.
 */
#include "common/DateEdit.h"

#include "storage/Sql.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QKeyEvent>

namespace {
// Tab leaves the box at once instead of walking its year, month and day.
class DayBox : public QDateTimeEdit {
public:
    using QDateTimeEdit::QDateTimeEdit;

protected:
    // Calls QWidget's version directly, skipping QDateTimeEdit's own, which moves between the
    // year, month and day sections.
    bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }
};
}  // namespace

DateEdit::DateEdit(QWidget* parent, bool withTickBox)
    : QWidget(parent), edit_(new DayBox(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    if (withTickBox) {
        // Box and tick are one Tab stop: the tick is clicked, or toggled by
        // Space in the box, which stays reachable while unticked.
        tick_ = new QCheckBox(this);
        tick_->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(tick_);
        connect(tick_, &QCheckBox::toggled, this, [this](bool on) {
            showTicked(on);
            emit changed();
        });
        // Only with a tick box is the filter installed, so eventFilter's tick_->toggle() is
        // reached only when tick_ exists.
        edit_->installEventFilter(this);
    }
    layout->addWidget(edit_, 1);
    edit_->setCalendarPopup(true);
    edit_->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // The time is zeroed, so a new box holds today at midnight.
    edit_->setDateTime(QDateTime(QDate::currentDate(), QTime(0, 0)));
    setFocusProxy(edit_);
    connect(edit_, &QDateTimeEdit::dateTimeChanged, this, &DateEdit::changed);
    // Starts ticked and editable; without a tick box setChecked returns at once and the box stays
    // editable.
    setChecked(true);
}

bool DateEdit::isChecked() const { return !tick_ || tick_->isChecked(); }

void DateEdit::setChecked(bool checked)
{
    if (!tick_) return;
    tick_->setChecked(checked);
    showTicked(checked);
}

void DateEdit::showTicked(bool on)
{
    edit_->setReadOnly(!on);
    edit_->setStyleSheet(on ? QString() : QStringLiteral("color: gray"));
}

bool DateEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edit_ && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
        tick_->toggle();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

QDate DateEdit::date() const { return edit_->date(); }

void DateEdit::setDate(const QDate& date) { edit_->setDateTime(QDateTime(date, QTime(0, 0))); }

QDateTime DateEdit::dateTime() const { return edit_->dateTime(); }

void DateEdit::setDateTime(const QDateTime& dateTime) { edit_->setDateTime(dateTime); }

void DateEdit::setDisplayFormat(const QString& format) { edit_->setDisplayFormat(format); }

QString DateEdit::dbValue() const
{
    // An unticked box yields the unset-date constant whatever date it shows.
    return isChecked() ? sql::dbDateTime(edit_->dateTime()) : QString::fromLatin1(sql::kUnsetDate);
}

void DateEdit::setDbValue(const QVariant& stored)
{
    const QDateTime dt = sql::readDateTime(stored);
    if (sql::isUnsetDate(dt)) {
        // Today is shown first, so ticking the box later starts from today rather than from an old
        // date.
        setDate(QDate::currentDate());
        setChecked(false);
    } else {
        edit_->setDateTime(dt);
        setChecked(true);
    }
}
