#include "common/DateEdit.h"

#include "storage/Sql.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QHBoxLayout>

DateEdit::DateEdit(QWidget* parent, bool withTickBox)
    : QWidget(parent), edit_(new QDateTimeEdit(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    if (withTickBox) {
        tick_ = new QCheckBox(this);
        layout->addWidget(tick_);
        connect(tick_, &QCheckBox::toggled, this, [this](bool on) {
            edit_->setEnabled(on);
            emit changed();
        });
    }
    layout->addWidget(edit_, 1);
    if (tick_) setTabOrder(tick_, edit_);  // the tick box comes first, as it is shown
    edit_->setCalendarPopup(true);
    edit_->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edit_->setDateTime(QDateTime(QDate::currentDate(), QTime(0, 0)));
    setFocusProxy(edit_);
    connect(edit_, &QDateTimeEdit::dateTimeChanged, this, &DateEdit::changed);
    setChecked(true);
}

bool DateEdit::isChecked() const { return !tick_ || tick_->isChecked(); }

void DateEdit::setChecked(bool checked)
{
    if (!tick_) return;
    tick_->setChecked(checked);
    edit_->setEnabled(checked);
}

QDate DateEdit::date() const { return edit_->date(); }

void DateEdit::setDate(const QDate& date) { edit_->setDateTime(QDateTime(date, QTime(0, 0))); }

QDateTime DateEdit::dateTime() const { return edit_->dateTime(); }

void DateEdit::setDateTime(const QDateTime& dateTime) { edit_->setDateTime(dateTime); }

void DateEdit::setDisplayFormat(const QString& format) { edit_->setDisplayFormat(format); }

QString DateEdit::dbValue() const
{
    return isChecked() ? sql::dbDateTime(edit_->dateTime()) : QString::fromLatin1(sql::kUnsetDate);
}

void DateEdit::setDbValue(const QVariant& stored)
{
    const QDateTime dt = sql::readDateTime(stored);
    if (sql::isUnsetDate(dt)) {
        setDate(QDate::currentDate());
        setChecked(false);
    } else {
        edit_->setDateTime(dt);
        setChecked(true);
    }
}
