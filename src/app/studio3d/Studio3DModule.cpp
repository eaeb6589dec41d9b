#include "app/studio3d/Studio3DModule.h"

#include "app/core/registry/AppRegistries.h"
#include "app/studio3d/view/Studio3DModuleView.h"

void registerStudio3DModule(AppRegistries& registries, Studio3DViewModel& studio, ShellRequests& shell) {
    registries.modules.registerView(AppModule::studio3D, [&studio, &shell](QWidget* parent) {
        return new Studio3DModuleView(studio, shell, parent);
    });
}
