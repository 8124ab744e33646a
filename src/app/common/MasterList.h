#pragma once
// What the master-data list windows (clients, providers, salesmen) share
// around their grid: the current row and the message when there is none,
// editing it and finding it again after the save, the question before a
// delete and what its answer says, and the choice a chooser hands back. A list window is
// then its columns, its filter and these rules.
#include "storage/MasterData.h"

#include <QString>
#include <functional>
#include <optional>

class ListGrid;

class MasterList {
public:
    struct Rules {
        QString nameField = QStringLiteral("Name");
        // Said when there is no current row (nothing said when empty).
        QString nothingToEdit = QStringLiteral("没有资料可查看/修改！");
        QString nothingToDelete = QStringLiteral("没有可删除的信息！");
        QString inUse;  // the row is referred to elsewhere
        QString deleteFailed = QStringLiteral("可能该信息已经被使用，不能删除！");
        QString question = QStringLiteral("您确认删除选定信息[%1]吗？");  // %1: the row's name
        // The record layer's delete: the in-use check and the delete in one call.
        std::function<DeleteResult(int id)> remove;
        // Reads the list again after an edit (the row's key) or a delete (-1).
        std::function<void(int id)> reload;
    };

    MasterList(ListGrid* grid, Rules rules);

    // The key of the current row; -1 when there is none.
    int currentId() const;
    // Runs edit(id) on the current row (the message when there is none); when
    // it saved, the list is read again with the row selected.
    void editCurrent(const std::function<bool(int id)>& edit) const;
    // Asks, then deletes the current row unless it is in use, and reads the list again.
    bool deleteCurrent() const;
    // The current row as a chooser's answer.
    std::optional<IdName> choice() const;

private:
    ListGrid* grid_;
    Rules rules_;
};
