#pragma once
class AppRegistries;
class EditorScreen;
class GIFCreatorViewModel;

// The GIF creator's one entry point: its view over the model the root state
// owns; the stage's right-click menu is the photo menu of `photoMenuScreen`.
void registerGIFModule(AppRegistries& registries, GIFCreatorViewModel& model, EditorScreen* photoMenuScreen = nullptr);
