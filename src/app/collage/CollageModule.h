#pragma once
class AppRegistries;
class CollageModel;

// The collage module's one entry point: its screen over `model`, which outlives it.
void registerCollageModule(AppRegistries& registries, CollageModel& model);
