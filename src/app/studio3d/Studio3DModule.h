#pragma once
class AppRegistries;
class ImageEditorViewModel;
class ShellRequests;
class Studio3DViewModel;

// The 3D Studio module's one entry point: its screen.
void registerStudio3DModule(AppRegistries& registries, Studio3DViewModel& studio, ImageEditorViewModel& editor,
                            ShellRequests& shell);
