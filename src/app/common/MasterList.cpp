/*
 * Acts on the grid's current row for master-data lists: it warns when there is none, edits and
 * reloads on that row's key, confirms and deletes, and returns the row as an IdName choice. The
 * grid and the rules are stored once, and each call reads the current row afresh.
 */
#include "common/MasterList.h"

#include "common/Dialogs.h"
#include "common/EditorParts.h"
#include "common/ListGrid.h"

MasterList::MasterList(ListGrid* grid, Rules rules)
    : grid_(grid)
    , rules_(std::move(rules))
{
}

int MasterList::currentId() const
{
    return grid_->currentId();
}

void MasterList::editCurrent(const std::function<bool(int)>& edit) const
{
    const int id = currentId();
    if (id < 0) {
        if (!rules_.nothingToEdit.isEmpty()) dialogs().warning(rules_.nothingToEdit);
        return;
    }
    if (edit(id)) rules_.reload(id);
}

bool MasterList::deleteCurrent() const
{
    const int id = currentId();
    if (id < 0) {
        if (!rules_.nothingToDelete.isEmpty()) dialogs().warning(rules_.nothingToDelete);
        return false;
    }
    QString question = rules_.question;
    question.replace(QLatin1String("%1"), grid_->value(rules_.nameField).toString());
    // The question is always asked here, even when it is empty; a No answer skips remove(). After
    // a delete, the reload gets -1 since the row is gone.
    if (!dialogs().confirm(question) || !editorparts::deleted(rules_.remove(id), rules_.inUse, rules_.deleteFailed))
        return false;
    rules_.reload(-1);
    return true;
}

std::optional<IdName> MasterList::choice() const
{
    const int id = currentId();
    if (id < 0) return std::nullopt;
    return IdName{id, grid_->value(rules_.nameField).toString()};
}
