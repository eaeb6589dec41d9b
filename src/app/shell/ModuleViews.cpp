#include "app/editor/panels/EditorWorkspaceView.h"
#include "app/library/LibraryHubView.h"
#include "app/shell/ModuleViewRegistry.h"
#include "app/editor/tools/ToolsHomeView.h"

// The modules that have a view of their own. A module missing here shows the
// empty area. Add one line per module as its view arrives.
void registerModuleViews() {
    using R = AppViewModel;
    ModuleViewRegistry::registerView(AppModule::editor, [](R& app, QWidget* parent) { return new EditorWorkspaceView(app, parent); });
    ModuleViewRegistry::registerView(AppModule::toolsHome, [](R& app, QWidget* parent) { return new ToolsHomeView(app, parent); });
    ModuleViewRegistry::registerView(AppModule::library, [](R& app, QWidget* parent) { return new LibraryHubView(app, parent); });
}
