// The running macro recording: the most recent named steps.

#include "app/editor/session/ImageEditorViewModel.h"

void ImageEditorViewModel::recordMacroStep(const QString& step) {
    effects().pendingMacroSteps.mutate([&](QStringList& steps) {
        steps.append(step);
        if (steps.size() > maxPendingMacroSteps) steps.remove(0, steps.size() - maxPendingMacroSteps);
    });
}
