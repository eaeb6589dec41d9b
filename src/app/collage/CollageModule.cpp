/*
 * Registers the collage module: its status line reads the model's message, and its view is a
 * CollageModuleView built over that same model.
 */
#include "app/collage/CollageModule.h"

#include "app/collage/view/CollageModuleView.h"
#include "app/core/registry/AppRegistries.h"
#include "app/collage/ops/CollageModel.h"

void registerCollageModule(AppRegistries& registries, CollageModel& model) {
    registries.modules.registerStatus(AppModule::collage, &model, [&model] { return model.message(); });
    registries.modules.registerView(AppModule::collage,
                                    [&model](QWidget* parent) { return new CollageModuleView(model, parent); });
}
