/*
 * Declares one registration function per command family. Each function adds its family's commands
 * to the registry it is given.
 */
#pragma once
// The command families, one file each; CommandRegistry.cpp lists them.
#include "app/shell/CommandRegistry.h"

namespace CommandFamilies {
// Each function takes the registry by reference, calls add once per command and returns nothing.
void registerFileCommands(CommandRegistry& registry);
void registerEditCommands(CommandRegistry& registry);
void registerImageCommands(CommandRegistry& registry);
void registerToolsCommands(CommandRegistry& registry);
void registerViewCommands(CommandRegistry& registry);
void registerModuleCommands(CommandRegistry& registry);
void registerHelpCommands(CommandRegistry& registry);
void registerPhotoMenuCommands(CommandRegistry& registry);
void registerSelectionCommands(CommandRegistry& registry);

}  // namespace CommandFamilies
