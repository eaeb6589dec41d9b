#pragma once
class AppRegistries;
class CombineModel;

// The combine module's one entry point: its screen over `model`, which outlives it.
void registerCombineModule(AppRegistries& registries, CombineModel& model);
