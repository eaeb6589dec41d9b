#include "app/design/DesignModule.h"

#include "app/core/registry/AppRegistries.h"
#include "app/design/ops/DesignViewModel.h"
#include "app/design/view/DesignModuleView.h"
#include "app/design/view/DesignPhotoCache.h"
#include "app/editor/session/EditorScreen.h"
#include "platform/tasks/WorkExecutor.h"

void registerDesignModule(AppRegistries& registries, DesignViewModel& design, EditorScreen& backdrop,
                          std::function<std::optional<QUrl>()> choosePhoto) {
    // The pictures outlive the screen with the state they show.
    auto* photos = new DesignPhotoCache(WorkExecutor::standard(), &design);
    registries.modules.registerView(AppModule::design, [&design, &backdrop, photos, choosePhoto](QWidget* parent) {
        DesignModuleView::Services services;
        services.backdrop = &backdrop;
        services.photos = photos;
        services.choosePhoto = choosePhoto;
        return new DesignModuleView(design, std::move(services), parent);
    });
}
