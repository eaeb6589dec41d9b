#include "app/gif/GIFModule.h"

#include "app/core/registry/AppRegistries.h"
#include "app/gif/ops/GIFCreatorViewModel.h"
#include "app/gif/view/GIFModuleView.h"

void registerGIFModule(AppRegistries& registries, GIFCreatorViewModel& model) {
    registries.modules.registerView(AppModule::gifCreator, [&model](QWidget* parent) {
        return new GIFModuleView(model, GIFPanels::standard(), parent);
    });
}
