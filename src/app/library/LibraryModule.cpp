/*
 * Registers the library view factory. Each LibraryHubView gets the shared sticker store and takes
 * shell and photo by reference, so both must outlive every use of the factory.
 */
#include "app/library/LibraryModule.h"

#include "app/core/registry/AppRegistries.h"
#include "app/library/ContentLibrary.h"
#include "app/library/view/LibraryHubView.h"

void registerLibraryModule(AppRegistries& registries, ShellRequests& shell, PhotoPlacement& photo) {
    registries.modules.registerView(AppModule::library, [&shell, &photo](QWidget* parent) {
        return new LibraryHubView(UserStickerStore::shared(), photo, shell, parent);
    });
}
