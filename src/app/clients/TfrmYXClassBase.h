#pragma once
// 意向等级定义: the intention levels, one per line.
#include "common/WindowRules.h"

class QPlainTextEdit;
class QPushButton;

class TfrmYXClassBase : public ModalDialog {
    Q_OBJECT
public:
    explicit TfrmYXClassBase(QWidget* parent = nullptr);
    bool ReadyData() override;
    // Writes the levels; the program takes them at once.
    void onOkClicked();

    QPlainTextEdit* levelsBox;
    QPushButton *okButton, *exitButton;
};

// The intention-level dialog; true when saved.
bool EditYXClasses();
