#pragma once
#include <functional>

class GrokImagineAPI;
class ImageEditorViewModel;
class ShellRequests;
class WorkExecutor;

// One generation from the sheet: the client's prompt draft to an image, then
// into the editor (a layer on the open photo, else a new photo) and the sheet
// closed. A failure stays on the client ("Generate failed" and its text) with
// the sheet open. Runs to its end even when the sheet was closed meanwhile.
namespace GenerateAndPlace {

void run(GrokImagineAPI& grok, ImageEditorViewModel& editor, ShellRequests& shell, std::function<void()> closeSheet,
         WorkExecutor* executor = nullptr);

}  // namespace GenerateAndPlace
