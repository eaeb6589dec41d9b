#pragma once
class AppRegistries;
class ShellRequests;

// The library module's one entry point: its view.
void registerLibraryModule(AppRegistries& registries, ShellRequests& shell);
