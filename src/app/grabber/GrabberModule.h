#pragma once
class AppRegistries;
class GrabPhotosModel;

// The Grab Photos module's one entry point: its view over the model the root state owns.
void registerGrabberModule(AppRegistries& registries, GrabPhotosModel& model);
