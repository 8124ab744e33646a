#pragma once
// Binds what the menu bar, the tool bar and the windows' cross-subsystem
// commands do (common/Commands.h). Each window that serves a command
// registers one line in Commands.cpp.
#include "common/Commands.h"

namespace commands {

// Binds every command of the program.
void registerCommands();

}  // namespace commands
