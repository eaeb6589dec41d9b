#pragma once
// The running macro recording.

class ImageEditorViewModel;
class QString;

namespace MacroOps {

// Appends a named step to effects().pendingMacroSteps, keeping the last 40.
void recordMacroStep(ImageEditorViewModel& editor, const QString& step);
inline constexpr int maxPendingMacroSteps = 40;

}  // namespace MacroOps
