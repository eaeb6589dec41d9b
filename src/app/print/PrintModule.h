#pragma once
class AppRegistries;
class PrintLabModel;

// The print module's one entry point: the print lab's screen over `model`.
void registerPrintModule(AppRegistries& registries, PrintLabModel& model);
