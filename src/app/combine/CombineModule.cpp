/*
 * Registers the combine module: a status that reads the model's message and a view factory that
 * builds a CombineModuleView, both capturing the same model by reference.
 */
#include "app/combine/CombineModule.h"

#include "app/combine/view/CombineModuleView.h"
#include "app/core/registry/AppRegistries.h"
#include "app/combine/ops/CombineModel.h"

void registerCombineModule(AppRegistries& registries, CombineModel& model) {
    registries.modules.registerStatus(AppModule::combine, &model, [&model] { return model.message(); });
    registries.modules.registerView(AppModule::combine,
                                    [&model](QWidget* parent) { return new CombineModuleView(model, parent); });
}
