#pragma once
class AppRegistries;
class GIFCreatorViewModel;

// The GIF creator's one entry point: its view over the model the root state owns.
void registerGIFModule(AppRegistries& registries, GIFCreatorViewModel& model);
