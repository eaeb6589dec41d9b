#pragma once
// Effects that change the look through the live adjustments only; the working
// image is never touched.

class ImageEditorViewModel;
class QString;

namespace AdjustmentEffectOps {

// One adjustment step, then contrast +0.12 (at most 1.5), saturation +0.35
// (at most 2) and the vibrance switch on. Nothing without a photo.
void applyMagicColor(ImageEditorViewModel& editor);
// One adjustment step, then the fixed HDR values. Nothing without a photo.
void applyHDRLook(ImageEditorViewModel& editor);
// The effect catalogue's entries that only set adjustments ("Auto Levels",
// "Vignette", "Auto Color", "Chrome"…): applies `name` and returns true
// when it is one of them, else returns false and changes nothing.
bool applyAdjustmentEffect(ImageEditorViewModel& editor, const QString& name);

}  // namespace AdjustmentEffectOps
