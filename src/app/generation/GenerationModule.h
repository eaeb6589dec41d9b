#pragma once
class AppRegistries;
class GrokImagineAPI;
class ImageEditorViewModel;
class ObservableObject;
class ShellRequests;
template <typename T>
class Published;

// The image-generation module's one entry point: its sheet, shown while
// `showFlag` (a field of `flagOwner`) is true.
void registerGenerationModule(AppRegistries& registries, GrokImagineAPI& grok, ImageEditorViewModel& editor,
                              ShellRequests& shell, Published<bool>& showFlag, ObservableObject& flagOwner);
