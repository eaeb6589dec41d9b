#pragma once
#include <functional>

// Application-wide actions that any view may send without knowing who answers
// (the window that owns the settings scene registers the handler).
namespace AppActions {

void setShowSettingsWindowHandler(std::function<void()> handler);
// Opens the settings window; does nothing while no handler is registered.
void showSettingsWindow();

}  // namespace AppActions
