#pragma once
class AppRegistries;
class BatchModel;

// The batch module's one entry point: its screen over `model`, which outlives it.
void registerBatchModule(AppRegistries& registries, BatchModel& model);
