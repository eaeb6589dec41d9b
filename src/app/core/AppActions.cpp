/*
 * Keeps one settings-window handler in a function-local static. Registering again replaces the
 * earlier handler.
 */
#include "app/core/AppActions.h"

namespace {
std::function<void()>& settingsHandler() {
    static std::function<void()> handler;
    return handler;
}
}  // namespace

void AppActions::setShowSettingsWindowHandler(std::function<void()> handler) {
    settingsHandler() = std::move(handler);
}

void AppActions::showSettingsWindow() {
    if (settingsHandler()) settingsHandler()();
}
