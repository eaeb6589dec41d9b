#pragma once
class AppRegistries;
class EditorScreen;

// The tools module's one entry point: its screen over the editor's brush
// settings and canvas.
void registerToolsHomeModule(AppRegistries& registries, EditorScreen& screen);
