// Catalogue rows that hand over to another operation of the editor, or only
// tell the user where that work is done.
#include "app/editor/effects/EffectRow.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/adjustments/AdjustmentEffectOperations.h"
#include "app/editor/effects/EffectOperations.h"
#include "app/editor/frames/FrameOperations.h"
#include "app/editor/geometry/GeometryOperations.h"
#include "app/editor/vision/VisionOperations.h"
#include "app/editor/looks/LooksPart.h"
#include "app/editor/geometry/TransformEditSession.h"

namespace {

// The cut-outs report and commit themselves; `done` follows their delivery.
void scissor(ImageEditorViewModel& editor, const QString&, const EffectDone& done) { VisionOps::runMagicCutOut(editor, 42, done); }

// Passes `done` straight on, so a running macro waits for the cut-out's delivery before its next
// step.
void removeBackground(ImageEditorViewModel& editor, const QString&, const EffectDone& done) {
    VisionOps::runRemoveBackground(editor, done);
}

// `done` runs as soon as the replacement call returns.
void replaceImage(ImageEditorViewModel& editor, const QString&, const EffectDone& done) {
    VisionOps::replaceCenterWithPickedImage(editor);
    done();
}

// The only routing row with an image, so applyEditEffect commits it like any image effect and
// crops it to the photo.
imaging::Image textMask(const EffectInput& in) { return VisionOps::applyTextMask(in.editor, in.source); }

// Magic colour, the fixed adjustment settings and the presets they hand over to.
void adjustment(ImageEditorViewModel& editor, const QString& name, const EffectDone& done) {
    // A false result means the name has no adjustment case; the status then says so, and `done`
    // runs either way so a macro moves on.
    if (!AdjustmentEffectOps::applyAdjustmentEffect(editor, name))
        editor.statusText = name + QStringLiteral(" is not available yet");
    done();
}

// Only opens the transform edit in perspective mode and finishes at once; "Transform" reaches it
// too.
void perspective(ImageEditorViewModel& editor, const QString&, const EffectDone& done) {
    GeometryOps::beginTransformEdit(editor, TransformEditKind::perspective);
    done();
}

void warp(ImageEditorViewModel& editor, const QString&, const EffectDone& done) {
    GeometryOps::beginTransformEdit(editor, TransformEditKind::warp);
    done();
}

// Sets the looks part's selected frame to the soft rounded style before applying it, so that
// selection stays afterwards.
void roundedFrame(ImageEditorViewModel& editor, const QString&, const EffectDone& done) {
    editor.looks().selectedFrame = PhotoFrameStyle::roundedSoft;
    FrameOps::applySelectedFrame(editor);
    done();
}

// `done` runs as soon as the dialog call returns, not when a size has been chosen.
void resize(ImageEditorViewModel& editor, const QString&, const EffectDone& done) {
    GeometryOps::presentResizeDialog(editor);
    done();
}

// Keeps the centred 85%: a 4000×3000 photo becomes 3400×2550, committed as its own job.
void crop(ImageEditorViewModel& editor, const QString&, const EffectDone& done) {
    EffectOps::cropCenterPercent(editor, 0.85);
    done();
}

// Only writes a status naming where the work is done; the photo is not changed.
void threeD(ImageEditorViewModel& editor, const QString& name, const EffectDone& done) {
    editor.statusText = name + QStringLiteral(" \u2014 open 3D module (Taj Mahal / primitives)");
    done();
}

void collage(ImageEditorViewModel& editor, const QString& name, const EffectDone& done) {
    editor.statusText = name + QStringLiteral(" \u2014 open Collage module");
    done();
}

}  // namespace

// Most rows here run an operation and leave `image` null, and Text Mask is the reverse. Aliases
// such as "Auto Color" and "Magic Color" reach `adjustment` with the name they were called with,
// which it hands on.
const std::vector<EffectRow>& routingEffectRows() {
    static const std::vector<EffectRow> rows = {
        {{"Auto Color", "Magic Color"}, nullptr, true, &adjustment},
        {{"Auto Levels"}, nullptr, true, &adjustment},
        {{"Auto Contrast"}, nullptr, true, &adjustment},
        {{"Dehaze"}, nullptr, true, &adjustment},
        {{"Shadows/Highlights"}, nullptr, true, &adjustment},
        {{"Vignette"}, nullptr, true, &adjustment},
        {{"Remove Color Cast"}, nullptr, true, &adjustment},
        {{"White Balance"}, nullptr, true, &adjustment},
        {{"Hue/Saturation"}, nullptr, true, &adjustment},
        {{"Color Balance"}, nullptr, true, &adjustment},
        {{"Chrome", "Cellophane"}, nullptr, true, &adjustment},
        {{"Noir"}, nullptr, true, &adjustment},
        {{"Perspective", "Transform"}, nullptr, true, &perspective},
        {{"Warp", "Stretch"}, nullptr, true, &warp},
        {{"Margin/Round Corners", "Border Line"}, nullptr, true, &roundedFrame},
        {{"Resize"}, nullptr, true, &resize},
        {{"Crop"}, nullptr, true, &crop},
        {{"3D Objects", "3D Planes"}, nullptr, true, &threeD},
        {{"Geometric Collage"}, nullptr, true, &collage},
        {{"Scissor"}, nullptr, true, &scissor},
        {{"Remove Background", "Green Screen"}, nullptr, true, &removeBackground},
        {{"Text Mask"}, &textMask, true, nullptr},
        {{"Replace Image"}, nullptr, true, &replaceImage},
    };
    return rows;
}
