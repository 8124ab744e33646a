#pragma once
// The password prompt: one masked box; both buttons only close it and the
// typed text is returned either way.
#include "common/WindowRules.h"

class QLineEdit;

class TfrmPassInput : public ModalDialog {
    Q_OBJECT
public:
    TfrmPassInput(const QString& caption, const QString& prompt, QWidget* parent = nullptr);
    QString text() const;
    QLineEdit* passwordBox = nullptr;

    static QString Ask(const QString& caption, const QString& prompt);
};
