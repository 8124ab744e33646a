#pragma once
// 广告牌分类选择: the position class chooser, either of classes without
// sub-classes only or of any class.
#include "common/Choosers.h"
#include "common/ClassChooser.h"

#include <QString>

class TfrmGGPClassSelect : public ClassChooser {
    Q_OBJECT
public:
    explicit TfrmGGPClassSelect(bool leafOnly, QWidget* parent = nullptr);
    bool ReadyData() override;

    // The shared chooser's controls under this window's names.
    QTreeWidget* Tree = tree_;
    QPushButton* selectButton = select_;
    QPushButton* closeButton = close_;
};
