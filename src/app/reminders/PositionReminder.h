#pragma once
// The position reminders, one window declared four ways: 空闲报警 (positions
// in use that nothing books today or tomorrow, with the hold choice), 上画提醒
// (contracts starting within the painting-up days, with 上画执行), 到期提醒
// (contracts ending within the expiry days) and 许可到期提醒 (permits running
// out within the permit days). Each is its own class, so that the menu brings
// an open one of the same kind to the front.
#include "common/ListWindow.h"
#include "common/WindowRules.h"
#include "storage/reminders/ReminderQueries.h"

class QComboBox;
class QLineEdit;
class QPushButton;

class PositionReminder : public ChildWindow, public ListWindow {
    Q_OBJECT
public:
    PositionReminder(reminders::ListKind kind, QWidget* parent);
    bool ReadyData() override { return read(); }
    reminders::ListFilter filter() const;
    reminders::ListKind kind() const { return kind_; }

    QLineEdit *codeBox, *salerBox;
    QComboBox *addressBox, *typeBox, *styleBox, *sizeBox, *facingBox, *routeBox;
    QComboBox* holdBox = nullptr;  // idle only
    QPushButton* paintedUpButton = nullptr;  // painting-up only
    QPushButton* scheduleButton = nullptr;   // when the schedule strip is there

    // The runs behind the buttons, on the current row.
    void showPosition();
    void showLatestContract();
    void showSchedule();
    void newContract();
    void markPaintedUp();

private:
    int positionId() const;
    bool listEmpty() const;

    reminders::ListKind kind_;
};

class TfrmIdleHint : public PositionReminder {
    Q_OBJECT
public:
    explicit TfrmIdleHint(QWidget* parent = nullptr) : PositionReminder(reminders::ListKind::Idle, parent) {}
};

class TfrmSHHint : public PositionReminder {
    Q_OBJECT
public:
    explicit TfrmSHHint(QWidget* parent = nullptr) : PositionReminder(reminders::ListKind::PaintingUp, parent) {}
};

class TfrmDQHint : public PositionReminder {
    Q_OBJECT
public:
    explicit TfrmDQHint(QWidget* parent = nullptr) : PositionReminder(reminders::ListKind::Expiry, parent) {}
};

class TfrmPermitHint : public PositionReminder {
    Q_OBJECT
public:
    explicit TfrmPermitHint(QWidget* parent = nullptr) : PositionReminder(reminders::ListKind::Permit, parent) {}
};
