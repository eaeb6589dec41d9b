#include "app/library/LibraryModule.h"

#include "app/core/registry/AppRegistries.h"
#include "app/library/view/LibraryHubView.h"

void registerLibraryModule(AppRegistries& registries, ShellRequests& shell) {
    registries.modules.registerView(AppModule::library, [&shell](QWidget* parent) { return new LibraryHubView(shell, parent); });
}
