/*
 * Hooks the 3D studio into the app registries as a status source and a view factory. Their lambdas
 * hold references to the studio, editor, shell and registries, so all of these must outlive the
 * registries.
 */
#include "app/studio3d/Studio3DModule.h"

#include "app/core/registry/AppRegistries.h"
#include "app/studio3d/ops/Studio3DViewModel.h"
#include "app/studio3d/view/Studio3DModuleView.h"
#include "app/studio3d/view/Studio3DViewport.h"

void registerStudio3DModule(AppRegistries& registries, Studio3DViewModel& studio, ImageEditorViewModel& editor,
                            ShellRequests& shell) {
    registries.modules.registerStatus(AppModule::studio3D, &studio, [&studio] { return studio.statusText(); });
    registries.modules.registerView(AppModule::studio3D, [&studio, &editor, &shell, &registries](QWidget* parent) {
        auto* view = new Studio3DModuleView(studio, editor, shell, parent);
        view->setCommands(&registries.commands);
        return view;
    });
}

void readyWindowForTheViewport(QWidget* window) { Studio3DViewport::readyWindow(window); }
