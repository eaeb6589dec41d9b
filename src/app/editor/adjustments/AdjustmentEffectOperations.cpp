// Effects that change the look through the live adjustments only: the
// catalogue's fixed settings, magic colour, the HDR look and the presets it
// hands over to. The working image is never touched.

#include "app/editor/adjustments/AdjustmentEffectOperations.h"

#include "app/editor/looks/LookOperations.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/looks/FilterPreset.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace {

using Field = double ColorAdjustments::*;

struct FieldWrite {
    Field field;
    double value;
};

struct AdjustmentEffect {
    const char* name;
    std::vector<FieldWrite> writes;  // in order, each its own change
};

const std::vector<AdjustmentEffect>& adjustmentEffects() {
    static const std::vector<AdjustmentEffect> table = {
        {"Auto Levels", {{&ColorAdjustments::contrast, 1.18}, {&ColorAdjustments::exposure, 0.06}}},
        {"Auto Contrast", {{&ColorAdjustments::contrast, 1.28}}},
        {"Dehaze",
         {{&ColorAdjustments::contrast, 1.15},
          {&ColorAdjustments::exposure, 0.1},
          {&ColorAdjustments::saturation, 1.1}}},
        {"Shadows/Highlights", {{&ColorAdjustments::shadows, 0.35}, {&ColorAdjustments::highlights, 0.25}}},
        {"Vignette", {{&ColorAdjustments::vignette, 1.4}}},
        {"Remove Color Cast", {{&ColorAdjustments::temperature, 6500}, {&ColorAdjustments::tint, 0}}},
        {"White Balance", {{&ColorAdjustments::temperature, 5600}}},
        {"Hue/Saturation", {{&ColorAdjustments::saturation, 1.35}}},
        {"Color Balance", {{&ColorAdjustments::tint, 15}, {&ColorAdjustments::temperature, 6200}}},
    };
    return table;
}

}  // namespace

// The history step is pushed before the record is read, so the undo step holds the values from
// before the change. Worked example: contrast 1.45 becomes min(1.57, 1.5) = 1.5, and saturation
// 1.8 becomes min(2.15, 2.0) = 2.0.
void AdjustmentEffectOps::applyMagicColor(ImageEditorViewModel& editor) {
    if (!editor.hasDocument()) return;
    editor.pushAdjustmentHistory();
    ColorAdjustments next = editor.adjustments.get();
    next.contrast = std::min(next.contrast + 0.12, 1.5);
    next.saturation = std::min(next.saturation + 0.35, 2.0);
    next.vibranceProxy = true;
    // The whole record is assigned at once, so all three values arrive as a single change.
    editor.adjustments = next;
    editor.statusText = QStringLiteral("Magic Color applied");
}

// The values are set, not added, so applying the look twice gives the same record as applying it
// once.
void AdjustmentEffectOps::applyHDRLook(ImageEditorViewModel& editor) {
    if (!editor.hasDocument()) return;
    editor.pushAdjustmentHistory();
    ColorAdjustments next = editor.adjustments.get();
    next.contrast = 1.2;
    next.highlights = 0.4;
    next.shadows = 0.35;
    next.clarityFeel = true;
    editor.adjustments = next;
    editor.statusText = QStringLiteral("HDR look applied");
}

bool AdjustmentEffectOps::applyAdjustmentEffect(ImageEditorViewModel& editor, const QString& name) {
    // These names are checked before the table. The two Magic Color names push a history step,
    // while the table's entries do not.
    if (name == QLatin1String("Auto Color") || name == QLatin1String("Magic Color")) {
        applyMagicColor(editor);
        return true;
    }
    // These names hand over to the shared filter presets in LookOps, so the adjustments they set
    // are decided there.
    if (name == QLatin1String("Chrome") || name == QLatin1String("Cellophane")) {
        LookOps::applyFilterPreset(editor, FilterPreset::chrome);
        return true;
    }
    if (name == QLatin1String("Noir")) {
        LookOps::applyFilterPreset(editor, FilterPreset::noir);
        return true;
    }
    const auto& table = adjustmentEffects();
    const auto it = std::find_if(table.begin(), table.end(),
                                 [&](const AdjustmentEffect& e) { return name == QLatin1String(e.name); });
    // An unknown name returns here before any write, so the editor is left exactly as it was.
    if (it == table.end()) return false;
    // Values are set, not added, each as a change of its own; no history step.
    for (const FieldWrite& w : it->writes)
        editor.adjustments.mutate([&](ColorAdjustments& a) { a.*(w.field) = w.value; });
    // The status shows the name exactly as it was passed. For an alias it could differ from the
    // table's spelling, but only the table path reaches this line.
    editor.statusText = name;
    return true;
}
