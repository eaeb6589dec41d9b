#include "app/combine/CombineModule.h"

#include "app/combine/view/CombineModuleView.h"
#include "app/core/registry/AppRegistries.h"

void registerCombineModule(AppRegistries& registries, CombineModel& model) {
    registries.modules.registerView(AppModule::combine,
                                    [&model](QWidget* parent) { return new CombineModuleView(model, parent); });
}
