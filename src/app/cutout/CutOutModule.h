#pragma once
class AppRegistries;
class CutOutModel;
class EditorScreen;

// The cut-out module's one entry point: its screen over `model` and the
// editor's canvas; both outlive it.
void registerCutOutModule(AppRegistries& registries, CutOutModel& model, EditorScreen& screen);
