/*
 * Declares the department chooser, whose ReadyData only reads the list declared in its
 * constructor.
 */
#pragma once
// 选择部门: the department chooser.
#include "common/Choosers.h"
#include "common/ListWindow.h"
#include "common/WindowRules.h"
#include "storage/MasterData.h"

#include <optional>

class TfrmSelecctDepart : public ListDialog, public ListWindow {
    Q_OBJECT
public:
    explicit TfrmSelecctDepart(QWidget* parent = nullptr);
    bool ReadyData() override { return read(); }

    QPushButton *chooseButton, *exitButton;
};
