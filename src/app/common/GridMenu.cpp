/*
 * Gives a view a two-action context menu. Each command receives caption() when it is triggered, so
 * a caption set later, or a window title changed later, is used.
 */
#include "common/GridMenu.h"

#include <QAbstractItemView>

GridMenu::GridMenu(QAbstractItemView* view, Command excel, Command print)
    : QMenu(view), view_(view)
{
    excel_ = addAction(QStringLiteral("发送Excel"));
    print_ = addAction(QStringLiteral("打印"));
    connect(excel_, &QAction::triggered, this, [this, excel] { excel(caption()); });
    connect(print_, &QAction::triggered, this, [this, print] { print(caption()); });
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { popup(view_->viewport()->mapToGlobal(pos)); });
}

QString GridMenu::caption() const { return caption_.isEmpty() ? view_->window()->windowTitle() : caption_; }
