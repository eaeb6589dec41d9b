#pragma once
#include <QUrl>

#include <functional>
#include <optional>

class AppRegistries;
class DesignViewModel;
class EditorScreen;

// The design module's one entry point: its screen over the design state,
// standing on the editor's canvas backdrop; `choosePhoto` is the open panel
// of "Place Photo on Page…" (none when cancelled).
void registerDesignModule(AppRegistries& registries, DesignViewModel& design, EditorScreen& backdrop,
                          std::function<std::optional<QUrl>()> choosePhoto);
