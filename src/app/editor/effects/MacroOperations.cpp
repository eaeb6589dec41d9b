// The running macro recording: the last steps applied, for Save Macro.

#include "app/editor/effects/MacroOperations.h"
#include "app/editor/effects/EffectsPart.h"

#include "app/editor/session/ImageEditorViewModel.h"

void MacroOps::recordMacroStep(ImageEditorViewModel& editor, const QString& step) {
    editor.effects().pendingMacroSteps.mutate([&](QStringList& steps) {
        steps.append(step);
        if (steps.size() > maxPendingMacroSteps) steps.remove(0, steps.size() - maxPendingMacroSteps);
    });
}
