#pragma once
// 当日事务提醒: a small pop-up in the lower right corner with what is due
// today (collections, follow-ups, idle positions, expiring and starting
// contracts, picture changes, lease payments, permits), each count with the
// button that opens its list. Counted once when made; a new pop-up each time.
#include "storage/reminders/ReminderQueries.h"

#include <QDate>
#include <QList>
#include <QWidget>

class QLabel;
class QPushButton;

class TfrmHint : public QWidget {
    Q_OBJECT
public:
    explicit TfrmHint(QWidget* parent = nullptr);
    // Counts what is due at today; true when there is something to say: a
    // count above zero, or a count that could not be read.
    bool ReadyData(const QDate& today = QDate::currentDate());

    QLabel* warningLabel;
    QList<QPushButton*> countButtons;  // by reminders::Count
    QPushButton* scheduleButton;       // 日程安排
    QPushButton* closeButton;

    // The command each count's button triggers.
    static QString commandOf(reminders::Count count);
};

// Makes a pop-up and shows it when something is due; the pop-up, or null.
TfrmHint* ShowCombinedReminder();
