/*
 * Keeps two process-wide tables from command id to handler, one for plain commands and one for
 * commands about a record. Binding an id again replaces its handler, and each trigger looks the id
 * up only in its own table.
 */
#include "common/Commands.h"

#include <QHash>

namespace commands {

namespace {
QHash<QString, Handler>& handlers()
{
    // A function-local static is built on first call, so bind works from any window with no setup
    // step before it.
    static QHash<QString, Handler> table;
    return table;
}
QHash<QString, KeyHandler>& keyHandlers()
{
    static QHash<QString, KeyHandler> table;
    return table;
}
}  // namespace

void bind(const QString& id, Handler handler) { handlers().insert(id, std::move(handler)); }

void bindForKey(const QString& id, KeyHandler handler) { keyHandlers().insert(id, std::move(handler)); }

bool isBound(const QString& id) { return handlers().contains(id) || keyHandlers().contains(id); }

bool trigger(const QString& id)
{
    const auto it = handlers().constFind(id);
    if (it == handlers().constEnd()) return false;
    const Handler handler = it.value();  // a handler may rebind commands
    handler();
    return true;
}

bool triggerForKey(const QString& id, int key)
{
    const auto it = keyHandlers().constFind(id);
    if (it == keyHandlers().constEnd()) return false;
    const KeyHandler handler = it.value();
    handler(key);
    return true;
}

}  // namespace commands
