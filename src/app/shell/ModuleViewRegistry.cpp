/*
 * Keeps a lazily filled map from module to view factory; every entry point goes through
 * factories(), so registerModuleViews runs before the first lookup or change.
 */
#include "app/shell/ModuleViewRegistry.h"

#include "app/core/widgets/EmptyModuleArea.h"

#include <map>

namespace ModuleViewRegistry {
namespace {

std::map<AppModule, Factory>& factories() {
    static std::map<AppModule, Factory> map;
    static bool started = false;
    if (!started) {
        // Set first: the registrations call back in here.
        started = true;
        registerModuleViews();
    }
    return map;
}

}  // namespace

void registerView(AppModule module, Factory factory) {
    factories()[module] = std::move(factory);
}

void unregisterView(AppModule module) {
    factories().erase(module);
}

bool hasView(AppModule module) {
    return factories().count(module) != 0;
}

QWidget* makeView(AppModule module, AppViewModel& appModel, QWidget* parent) {
    auto& f = factories();
    auto it = f.find(module);
    // An empty factory, or one that returns null, falls through to the empty area just as a
    // missing entry does.
    if (it != f.end() && it->second) {
        if (QWidget* w = it->second(appModel, parent)) return w;
    }
    return new EmptyModuleArea(module, parent);
}

}  // namespace ModuleViewRegistry
