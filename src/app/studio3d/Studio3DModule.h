#pragma once
class AppRegistries;
class ImageEditorViewModel;
class ShellRequests;
class Studio3DViewModel;
class QWidget;

// The 3D Studio module's one entry point: its screen.
void registerStudio3DModule(AppRegistries& registries, Studio3DViewModel& studio, ImageEditorViewModel& editor,
                            ShellRequests& shell);

// The 3D viewport draws with OpenGL, which a window takes on when it is made.
// A window readied for it before it is first shown keeps its native window
// (and so its maximised state) when the viewport first appears in it.
void readyWindowForTheViewport(QWidget* window);
