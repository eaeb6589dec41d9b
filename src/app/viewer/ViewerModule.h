#pragma once
class AppRegistries;
class ViewerViewModel;

// The viewer module's one entry point: its view over the root state's
// viewer model, asking for folders through the registered folder panel.
void registerViewerModule(AppRegistries& registries, ViewerViewModel& model);
