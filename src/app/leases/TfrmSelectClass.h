#pragma once
// 选择分类: the provider class chooser; only a class without sub-classes can
// be chosen.
#include "common/Choosers.h"
#include "common/ClassChooser.h"

#include <optional>

class TfrmSelectClass : public ClassChooser {
    Q_OBJECT
public:
    explicit TfrmSelectClass(QWidget* parent = nullptr);
    bool ReadyData() override;

    // The shared chooser's controls under this window's names.
    QTreeWidget* classTree = tree_;
    QPushButton* selectButton = select_;
    QPushButton* exitButton = close_;
};
