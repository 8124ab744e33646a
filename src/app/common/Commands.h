#pragma once
// The program's commands by fixed id: the menu bar, the tool bar and windows
// that open another subsystem's window (a reminder's button, a calendar
// entry) trigger them; the window that serves a command binds it in
// shell/Commands.cpp. A command with nothing bound does nothing, so a caller
// can ask isBound() before it offers the command.
#include <QString>
#include <functional>

namespace commands {

using Handler = std::function<void()>;
// A command about one record: its key (a contract, a lease, a prospect…).
using KeyHandler = std::function<void(int key)>;

void bind(const QString& id, Handler handler);
void bindForKey(const QString& id, KeyHandler handler);
bool isBound(const QString& id);
// Runs the command; false when nothing is bound to it.
bool trigger(const QString& id);
bool triggerForKey(const QString& id, int key);

}  // namespace commands
