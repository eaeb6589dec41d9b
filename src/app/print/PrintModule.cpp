/*
 * Registers the print lab with the module registry: a status line read from the model's message,
 * and a view factory building a PrintLabView over that same model.
 */
#include "app/print/PrintModule.h"

#include "app/core/registry/AppRegistries.h"
#include "app/print/ops/PrintLabModel.h"
#include "app/print/view/PrintLabView.h"

void registerPrintModule(AppRegistries& registries, PrintLabModel& model) {
    registries.modules.registerStatus(AppModule::printLab, &model, [&model] { return model.message(); });
    registries.modules.registerView(AppModule::printLab,
                                    [&model](QWidget* parent) { return new PrintLabView(model, parent); });
}
