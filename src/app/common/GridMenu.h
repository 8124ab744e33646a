#pragma once
// The context menu every grid carries: "发送Excel" and "打印". Both receive the
// grid's caption: the one set for it, else its window's title.
#include <QMenu>
#include <functional>

class QAbstractItemView;

class GridMenu : public QMenu {
    Q_OBJECT
public:
    using Command = std::function<void(const QString& caption)>;
    GridMenu(QAbstractItemView* view, Command excel, Command print);

    QString caption() const;
    void setCaption(const QString& caption) { caption_ = caption; }
    QAction* excelAction() const { return excel_; }
    QAction* printAction() const { return print_; }

private:
    QAbstractItemView* view_;
    QString caption_;
    QAction* excel_;
    QAction* print_;
};
