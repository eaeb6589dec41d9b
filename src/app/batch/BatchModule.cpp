#include "app/batch/BatchModule.h"

#include "app/batch/view/BatchModuleView.h"
#include "app/core/registry/AppRegistries.h"

void registerBatchModule(AppRegistries& registries, BatchModel& model) {
    registries.modules.registerView(AppModule::batch, [&model](QWidget* parent) { return new BatchModuleView(model, parent); });
}
