#pragma once
// 合同排期状况表: one position's year of days around today, green where a
// contract books it and today in red, above every contract that ever booked it.
#include "common/ListWindow.h"
#include "common/WindowRules.h"

#include <QDate>

class CellGrid;
class QLineEdit;
class QShowEvent;

class TfrmGGPPQStu : public ModalDialog, public ListWindow {
    Q_OBJECT
public:
    explicit TfrmGGPPQStu(int positionId, QWidget* parent = nullptr);
    // Always true: a position that cannot be read is said, and the dialog still shows.
    bool ReadyData() override;

    QLineEdit *codeBox, *addressBox, *districtBox;
    CellGrid* strip;
    QPushButton *viewButton, *exitButton;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void captionDays();
    bool showPosition();
    void paintBookings();
    void viewContract();

    int positionId_;
    QDate today_;
};

// The schedule of one position, modal; false always (nothing is chosen).
bool ShowPositionSchedule(int positionId);
