/*
 * Registers the cut-out module with the registries. The module's status line is read from the
 * model, and a factory builds its view over the model and the editor screen whenever a parent asks
 * for one.
 */
#include "app/cutout/CutOutModule.h"

#include "app/core/registry/AppRegistries.h"
#include "app/cutout/ops/CutOutModel.h"
#include "app/cutout/view/CutOutModuleView.h"

void registerCutOutModule(AppRegistries& registries, CutOutModel& model, EditorScreen& screen) {
    registries.modules.registerStatus(AppModule::cutOut, &model, [&model] { return model.status(); });
    registries.modules.registerView(AppModule::cutOut, [&model, &screen](QWidget* parent) {
        return new CutOutModuleView(model, screen, parent);
    });
}
