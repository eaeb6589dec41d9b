#include "app/gif/GIFModule.h"

void registerGIFModule(AppRegistries& registries, GIFCreatorViewModel& model) {
    (void)registries;
    (void)model;
}
