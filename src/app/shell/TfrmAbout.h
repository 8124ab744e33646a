/*
 * Declares the about dialog, whose version label ReadyData fills and whose event filter makes the
 * logo clickable.
 */
#pragma once
// 关于: product title and installed version.
#include "common/WindowRules.h"

class QLabel;

class TfrmAbout : public ModalDialog {
    Q_OBJECT
public:
    explicit TfrmAbout(QWidget* parent = nullptr);
    bool ReadyData() override;
    QLabel* versionLabel = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
