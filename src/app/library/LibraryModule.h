#pragma once
class AppRegistries;
class PhotoPlacement;
class ShellRequests;

// The library module's one entry point: its view, which places items onto
// the open photo through `photo` and brings the editor forward through `shell`.
void registerLibraryModule(AppRegistries& registries, ShellRequests& shell, PhotoPlacement& photo);
