#pragma once
#include "app/core/AppModule.h"

#include <functional>

class AppViewModel;
class QWidget;

// Which view fills the main window's module area for each module. A module
// whose view is not registered shows an empty area on the window background,
// so modules arrive one by one without touching the window.
namespace ModuleViewRegistry {

using Factory = std::function<QWidget*(AppViewModel& appModel, QWidget* parent)>;

// Replaces any earlier factory of the module.
void registerView(AppModule module, Factory factory);
void unregisterView(AppModule module);
bool hasView(AppModule module);

// A new view for the module (the empty area when none is registered).
QWidget* makeView(AppModule module, AppViewModel& appModel, QWidget* parent);

}  // namespace ModuleViewRegistry

// Registers the views of every module that has one; the list lives in
// Views/Modules/ModuleViews.cpp. Called once, on first use of the registry.
void registerModuleViews();
