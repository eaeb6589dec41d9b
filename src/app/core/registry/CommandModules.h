#pragma once
// Where commands act: the modules whose screen a command works on, by
// command id. The window's menu bar, keys, toolbar and bottom bar offer a
// command only while one of its modules is on screen, so a key typed in
// another module reaches that module; a command named nowhere here acts
// wherever the user is. The automation runs commands whatever this says.
// Filled at start-up by the registrations that add the commands.

#include "app/core/AppModule.h"

#include <vector>

namespace CommandModules {

void set(const char* id, std::vector<AppModule> modules);
// False only for a command with modules of its own, none of them `shown`.
bool actsIn(const char* id, AppModule shown);
// Whether the command has modules of its own.
bool isScoped(const char* id);

}  // namespace CommandModules
