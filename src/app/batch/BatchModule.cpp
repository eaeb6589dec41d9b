/*
 * Registers the batch module: its status line reads the model's message, and its view factory
 * builds a BatchModuleView over that same model.
 */
#include "app/batch/BatchModule.h"

#include "app/batch/view/BatchModuleView.h"
#include "app/core/registry/AppRegistries.h"
#include "app/batch/ops/BatchModel.h"

void registerBatchModule(AppRegistries& registries, BatchModel& model) {
    registries.modules.registerStatus(AppModule::batch, &model, [&model] { return model.message(); });
    registries.modules.registerView(AppModule::batch, [&model](QWidget* parent) { return new BatchModuleView(model, parent); });
}
