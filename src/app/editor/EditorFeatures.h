#pragma once
// The photo editor's one entry point: everything the editor gives the
// window, called once per root state at start-up.

class AppRegistries;
class EditorScreen;

// Registers the editor's view, the canvas chrome,
// the editor's sheets, commands and menu entries, and the canvas's overlays,
// drags and photo menu. `screen` (and the session it shows) outlive the registries.
void registerEditorFeatures(AppRegistries& registries, EditorScreen& screen);
