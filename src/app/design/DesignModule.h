#pragma once
#include <QUrl>

#include <functional>
#include <optional>

class AppRegistries;
class DesignViewModel;
class EditorScreen;
class ShellRequests;

// The design module's one entry point: its screen over the design state,
// standing on the editor's canvas backdrop; `choosePhoto` is the open panel
// of "Place Photo on Page…" (none when cancelled). The circuit stamp goes to
// the editor's photo and then shows the editor through `shell`.
void registerDesignModule(AppRegistries& registries, DesignViewModel& design, EditorScreen& editor,
                          ShellRequests& shell, std::function<std::optional<QUrl>()> choosePhoto);
