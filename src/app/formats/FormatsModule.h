#pragma once
class AppRegistries;
class QObject;
class FormatsModel;
struct FormatSources;

// The formats module's one entry point: its view over `model`, and the 3D
// studio's flatten commands ("studio3d.flattenTop", "studio3d.flattenBattery",
// "studio3d.flattenUnfold"), which put generated pages onto the design page.
void registerFormatsModule(AppRegistries& registries, FormatsModel& model);

// The module's state object with the program's modal panels: the save panel
// (which remembers the export folder) and a PDF picker; owned by `parent`.
FormatsModel* makeFormatsModel(const FormatSources& sources, QObject* parent);
