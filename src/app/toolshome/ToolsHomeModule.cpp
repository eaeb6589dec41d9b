/*
 * Registers the tools home view factory, building a ToolsModuleView over the referenced editor
 * screen per parent.
 */
#include "app/toolshome/ToolsHomeModule.h"

#include "app/core/registry/AppRegistries.h"
#include "app/toolshome/view/ToolsModuleView.h"

void registerToolsHomeModule(AppRegistries& registries, EditorScreen& screen) {
    registries.modules.registerView(AppModule::toolsHome,
                                    [&screen](QWidget* parent) { return new ToolsModuleView(screen, parent); });
}
