#pragma once
#include "app/core/registry/CommandRegistry.h"
#include "app/core/registry/MenuRegistry.h"
#include "app/core/registry/ModuleRegistry.h"

// The registries every module contributes to at start-up, one set per root state.
class AppRegistries {
public:
    CommandRegistry commands;
    MenuRegistry menus;
    ModuleRegistry modules;
};
