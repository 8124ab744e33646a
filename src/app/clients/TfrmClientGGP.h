#pragma once
// Demonstration positions: for chosen clients, the positions to show them
// (the map shows only those of the client chosen at start-up).
#include "common/WindowRules.h"

class ListGrid;
class QGroupBox;
class QPushButton;

class TfrmClientGGP : public ChildWindow {
    Q_OBJECT
public:
    explicit TfrmClientGGP(QWidget* parent = nullptr);
    bool ReadyData() override;
    void addClientClick();
    void deleteClientClick();
    void addPositionClick();
    void deletePositionClick();
    // The positions of the current client.
    void showPositions();

    ListGrid *clientsGrid, *positionsGrid;
    QGroupBox* positionsBox;
    QPushButton *addClientButton, *deleteClientButton, *addPositionButton, *deletePositionButton, *exitButton;

private:
    void readClients(int selectClient);
};

// The demonstration-position window; an open one comes to the front.
bool ShowDemoPositions();
