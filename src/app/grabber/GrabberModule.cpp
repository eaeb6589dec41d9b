/*
 * Registers the Grab Photos module with a status getter and a view factory. Both capture the model
 * and the module registry by reference, so both must outlive the registrations.
 */
#include "app/grabber/GrabberModule.h"

#include "app/core/registry/AppRegistries.h"
#include "app/grabber/ops/GrabPhotosModel.h"
#include "app/grabber/view/GrabPhotosModuleView.h"

#include <QUrl>

void registerGrabberModule(AppRegistries& registries, GrabPhotosModel& model) {
    ModuleRegistry& modules = registries.modules;
    modules.registerStatus(AppModule::grabPhotos, &model, [&model] { return model.status(); });
    modules.registerView(AppModule::grabPhotos, [&model, &modules](QWidget* parent) {
        return new GrabPhotosModuleView(model, modules.fileIntake().folderPanel, parent);
    });
}
