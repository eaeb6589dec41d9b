/*
 * Carries out the choosing of a tool from its descriptor record. applySelection works through
 * quick mask, brush, mode, presets, active effect, status line and the after-select step, in that
 * order. A descriptor with no gesture falls back to the brush stroke. Also defines the dab
 * operations several tool families share and the accessors that name each tool's settings part.
 */
#include "app/editor/tools/ToolDescriptor.h"
#include "app/editor/brush/BrushOperations.h"

#include "app/editor/selection/SelectionOperations.h"
#include "app/editor/vision/VisionOperations.h"

#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/brush/BrushPart.h"
#include "app/editor/selection/SelectionPart.h"
#include "app/editor/geometry/CropPart.h"
#include "app/editor/tools/ToolsPart.h"
#include "app/editor/tools/ToolGestures.h"

namespace {

// raise keeps the larger value and lower keeps the smaller. For raise 40, a current 25 becomes 40
// while 60 is kept; assign always replaces.
double applied(const BrushPreset& p, double current) {
    switch (p.op) {
    case BrushPreset::Op::raise: return current < p.value ? p.value : current;
    case BrushPreset::Op::lower: return current > p.value ? p.value : current;
    case BrushPreset::Op::assign: return p.value;
    }
    // Reached only for an Op outside the enum, and then the value stays as it is.
    return current;
}

Published<double>& fieldOf(BrushPart& brush, BrushPreset::Field field) {
    switch (field) {
    case BrushPreset::Field::radius: return brush.brushRadius;
    case BrushPreset::Field::strength: return brush.brushStrength;
    case BrushPreset::Field::hardness: return brush.brushHardness;
    }
    return brush.brushRadius;
}

// A selection thinner than this is a stray click, not something to act on.
bool usableSelection(const std::optional<QRectF>& selection) {
    // Both sides must exceed 0.002, so a 0.5 × 0.001 rectangle counts as no selection.
    return selection && selection->width() > 0.002 && selection->height() > 0.002;
}

}  // namespace

const ToolGesture& ToolDescriptor::canvasGesture() const { return gesture ? *gesture : ToolGestures::brushStroke(); }

QString ToolDescriptor::title() const { return ::title(tool); }

QString ToolDescriptor::symbol() const { return systemImage(tool); }

void ToolDescriptor::applySelection(ImageEditorViewModel& e) const {
    // Only the mode flag is cleared; the mask data is left alone.
    if (!keepsQuickMask) e.selection().isQuickMaskMode = false;
    e.brush().selectedBrush = brush;
    if (setMode) setMode(e);
    // Presets run in list order after setMode, so each one starts from the value the mode switch
    // or an earlier preset left.
    for (const BrushPreset& p : presets) {
        Published<double>& field = fieldOf(e.brush(), p.field);
        field = applied(p, field.get());
    }
    e.brush().activeStudioEffect = tool;

    switch (status.kind) {
    case ToolStatusLine::Kind::ready:
        e.statusText = title() + QStringLiteral(" ready \u2014 drag on the photo \u00B7 set size/hardness on the right");
        break;
    case ToolStatusLine::Kind::fixed: e.statusText = QString::fromUtf8(status.text); break;
    case ToolStatusLine::Kind::bySelection:
        e.statusText = QString::fromUtf8(usableSelection(e.selection().selectionNormalized.get()) ? status.withSelection
                                                                                                   : status.text);
        break;
    case ToolStatusLine::Kind::setByAfterSelect: break;
    }
    // Runs last, so it can replace the status line, which setByAfterSelect leaves unwritten for
    // it.
    if (afterSelect) afterSelect(e);
}

namespace ToolDabs {
void retouch(ImageEditorViewModel& editor, QPointF at) {
    // When the retouch operation reports failure, the status line names the current brush tool as
    // not available yet.
    if (!VisionOps::applyRetouchToolDab(editor, at))
        editor.statusText = ::title(BrushOps::optionalBrushTool(editor)) + QStringLiteral(" is not available yet");
}
void selection(ImageEditorViewModel& editor, QPointF at) { SelectionOps::applySelectionToolDab(editor, at); }
}  // namespace ToolDabs

namespace ToolSettings {
EditorPart* brush(ImageEditorViewModel& editor) { return &editor.brush(); }
EditorPart* selection(ImageEditorViewModel& editor) { return &editor.selection(); }
EditorPart* tools(ImageEditorViewModel& editor) { return &editor.tools(); }
EditorPart* crop(ImageEditorViewModel& editor) { return &editor.crop(); }
}  // namespace ToolSettings
