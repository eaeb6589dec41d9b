#pragma once
class AppViewModel;
class AppRegistries;

// The shell's own commands, sheets and the menu bar's frame: opening photos
// and projects, the inspector, moving between modules, image generation and help.
namespace ShellCommands {
void registerAll(AppRegistries& registries, AppViewModel& app);
}
