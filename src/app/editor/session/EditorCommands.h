#pragma once
// The editor's command families, one file each in the feature they drive;
// registerEditorFeatures adds them all.
#include "app/core/registry/CommandOn.h"

class EditorScreen;

#include <vector>

namespace EditorCommands {
// Where commands on the photo act: the modules whose screen shows it.
inline std::vector<AppModule> photoModules() { return {AppModule::editor, AppModule::toolsHome}; }
void registerFileCommands(CommandRegistry& registry, EditorScreen& screen);
void registerEditCommands(CommandRegistry& registry, EditorScreen& screen);
void registerImageCommands(CommandRegistry& registry, EditorScreen& screen);
void registerToolsCommands(CommandRegistry& registry, EditorScreen& screen);
void registerViewCommands(CommandRegistry& registry, EditorScreen& screen);
void registerPhotoMenuCommands(CommandRegistry& registry, EditorScreen& screen);
void registerSelectionCommands(CommandRegistry& registry, EditorScreen& screen);
void registerLayerCommands(CommandRegistry& registry, EditorScreen& screen);
void registerEffectCommands(CommandRegistry& registry, EditorScreen& screen);
}  // namespace EditorCommands
