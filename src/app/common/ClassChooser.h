#pragma once
// The class chooser both class trees use: 选中, Enter or a double-click takes
// the current class (one without sub-classes when only leaves may be chosen),
// 退出 leaves without a choice.
#include "common/WindowRules.h"
#include "storage/ClassTables.h"
#include "storage/MasterData.h"

class QPushButton;
class QTreeWidget;

class ClassChooser : public ModalDialog {
    Q_OBJECT
public:
    ClassChooser(const QString& title, const QSize& size, bool leafOnly, QWidget* parent = nullptr);
    void onSelectClicked();
    const CodeName& chosen() const { return chosen_; }

protected:
    // Shows the classes expanded, by name (pinyin) when byName, else in code
    // order; the first one current.
    void showClasses(const QList<classtables::ClassRow>& classes, bool byName);

    QTreeWidget* tree_;
    QPushButton *select_, *close_;

private:
    bool leafOnly_;
    CodeName chosen_;
};
