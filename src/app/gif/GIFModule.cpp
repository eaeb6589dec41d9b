/*
 * Registers the GIF creator with the app registries. It adds a status line read from the model's
 * message and a view factory. When a screen is given, the factory's stage also gets the photo
 * context menu.
 */
#include "app/gif/GIFModule.h"

#include "app/core/registry/AppRegistries.h"
#include "app/editor/canvas/ContextMenuRegistry.h"
#include "app/gif/ops/GIFCreatorViewModel.h"
#include "app/gif/view/GIFModuleView.h"
#include "app/gif/view/GIFStageView.h"

void registerGIFModule(AppRegistries& registries, GIFCreatorViewModel& model, EditorScreen* photoMenuScreen) {
    registries.modules.registerStatus(AppModule::gifCreator, &model, [&model] { return model.message(); });
    // The factory captures the model by reference and the screen by pointer, so both must outlive
    // every view it builds.
    registries.modules.registerView(AppModule::gifCreator, [&model, photoMenuScreen](QWidget* parent) {
        auto* view = new GIFModuleView(model, GIFPanels::standard(), parent);
        if (photoMenuScreen)
            view->stage()->fillMenu = [photoMenuScreen](QMenu& menu) {
                ContextMenuRegistry::fill(ContextMenuRegistry::Menu::photo, menu, *photoMenuScreen);
            };
        return view;
    });
}
