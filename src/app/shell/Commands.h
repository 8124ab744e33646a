#pragma once
// What the menu bar and tool bar do. Each command has a fixed id; the window
// that serves it registers one line in Commands.cpp (registerCommands). A
// command with nothing registered does nothing.
#include <QString>
#include <functional>

namespace commands {

using Handler = std::function<void()>;

void bind(const QString& id, Handler handler);
bool isBound(const QString& id);
// Runs the command; false when nothing is bound to it.
bool trigger(const QString& id);

// Binds every command of the program.
void registerCommands();

}  // namespace commands
