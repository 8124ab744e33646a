#pragma once
// 广告牌分类选择: the position class chooser, either of classes without
// sub-classes only or of any class.
#include "storage/positions/PositionClasses.h"
#include "storage/positions/PositionCodes.h"
#include "shell/WindowRules.h"

#include <QString>

class QPushButton;
class QTreeWidget;

class TfrmGGPClassSelect : public ModalDialog {
    Q_OBJECT
public:
    explicit TfrmGGPClassSelect(bool leafOnly, QWidget* parent = nullptr);
    bool ReadyData() override;
    void cmdSelectClick();
    const QString& chosen() const { return chosen_; }

    QTreeWidget* Tree;
    QPushButton *cmdSelect, *cmdClose;

private:
    bool leafOnly_;
    QString chosen_;
};

// A class without sub-classes; false when none was chosen.
bool SelectPositionClass(QString& classCode);
// Any class; false when none was chosen.
bool SelectPositionClassAny(QString& classCode);
