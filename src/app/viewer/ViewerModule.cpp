/*
 * Registers the viewer's view factory; each view gets the shared model and a folder chooser that
 * reads the registered folder panel on each call, answering nullopt when none is registered.
 */
#include "app/viewer/ViewerModule.h"

#include "app/core/registry/AppRegistries.h"
#include "app/viewer/ops/ViewerViewModel.h"
#include "app/viewer/view/ViewerModuleView.h"

void registerViewerModule(AppRegistries& registries, ViewerViewModel& model) {
    registries.modules.registerView(AppModule::viewer, [&registries, &model](QWidget* parent) {
        return new ViewerModuleView(
            model,
            [&registries]() -> std::optional<QUrl> {
                const auto& panel = registries.modules.fileIntake().folderPanel;
                return panel ? panel() : std::nullopt;
            },
            parent);
    });
}
