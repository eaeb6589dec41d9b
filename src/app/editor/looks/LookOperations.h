#pragma once
// One-step looks on the live adjustments: film looks, filter presets, reset and bake.

#include <QString>

class ImageEditorViewModel;
enum class FilterPreset;

namespace LookOps {

// Loads the look's adjustments, keeping brighten, darken, negative, the
// colour profile and the film amount (100 when it was 0); one adjustment step.
void applyFilmLook(ImageEditorViewModel& editor, int tab, const QString& name);
// Selects the preset and loads its adjustments; one adjustment step.
void applyFilterPreset(ImageEditorViewModel& editor, FilterPreset preset);
// One adjustment step, then the default adjustments. Nothing without a photo.
void resetAdjustments(ImageEditorViewModel& editor);
// Bakes the adjustments (within their masks) into the pixels and resets
// them; live figures stay live, not drawn into the pixels as well.
void bakeLiveAdjustments(ImageEditorViewModel& editor);

}  // namespace LookOps
