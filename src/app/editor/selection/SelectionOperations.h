#pragma once
// The pixel selection and what is drawn into it: operations on the editor,
// reporting through its statusText. Rectangles and lasso points are
// normalized (top-left origin); wand and quick-mask points are image pixels
// including the extent's origin.

#include "app/editor/session/EditorFields.h"

#include <QPointF>
#include <QRectF>

#include <optional>
#include <vector>

class ImageEditorViewModel;
enum class GradientFillStyle;

namespace SelectionOps {

// Smaller than this (a fraction of the photo) on a side, a rectangle is no selection.
inline constexpr double kMinSelection = 0.002;

// ===== Fills and strokes =====

void deleteSelection(ImageEditorViewModel& editor);
void fillSelectionSolid(ImageEditorViewModel& editor);
void contentAwareFillSelection(ImageEditorViewModel& editor);
// Outlines the selection's rectangle or ellipse in the paint colour.
void strokeSelection(ImageEditorViewModel& editor, double width);

// ===== Selecting =====

// A selection rectangle wider and taller than 0.002 exists.
bool hasPixelSelection(const ImageEditorViewModel& editor);
// The selection as a grey mask over `image`'s extent: the stored mask
// moved onto it, else one drawn from the rectangle and shape; feathered.
// None without a selection.
std::optional<imaging::Image> selectionMaskCI(const ImageEditorViewModel& editor, const imaging::Image& image);
// Sets the rectangle from the stored mask's covered samples.
void syncSelectionBoundsFromMask(ImageEditorViewModel& editor);
void updateMarqueeFromDrag(ImageEditorViewModel& editor, QPointF startNorm, QPointF endNorm);
void commitMarqueeDrag(ImageEditorViewModel& editor);
// A marquee drag that ended without a release: its start is forgotten and
// a rectangle too small to keep is dropped, without a status line.
void cancelMarqueeDrag(ImageEditorViewModel& editor);
void selectAllPixels(ImageEditorViewModel& editor);
void deselectPixels(ImageEditorViewModel& editor);
void invertPixelSelection(ImageEditorViewModel& editor);
void commitLassoSelection(ImageEditorViewModel& editor, const std::vector<QPointF>& normalizedPoints);
void commitPolygonalLasso(ImageEditorViewModel& editor, const std::vector<QPointF>& normalizedPoints);
void commitMagneticLasso(ImageEditorViewModel& editor, const std::vector<QPointF>& normalizedPoints);
// Quick-mask editing on, with a mask seeded from the selection (else all black).
void enterQuickMask(ImageEditorViewModel& editor);
void exitQuickMask(ImageEditorViewModel& editor);
void applyMagicWandSelection(ImageEditorViewModel& editor, QPointF at);
void paintQuickMask(ImageEditorViewModel& editor, QPointF at);
// A brush dab (point from the extent's corner) for the magic wand or the
// quick mask when one is the tool in force: true when it was theirs.
bool applySelectionToolDab(ImageEditorViewModel& editor, QPointF at);
// The quick mask tinted for the canvas while the mode is on; none otherwise.
OptionalBitmap quickMaskOverlayImage(const ImageEditorViewModel& editor);
void copySelectionToClipboard(ImageEditorViewModel& editor);
void copyMaskToPasteboard(ImageEditorViewModel& editor);
// The selection in image pixels, top-left origin, unrounded.
std::optional<QRectF> selectionPixelRectTopLeft(const ImageEditorViewModel& editor);

// ===== Gradients and the patch command =====

// Fills a gradient between two pixels; clears the gradient drag pixels.
void applyGradientFill(ImageEditorViewModel& editor, QPointF from, QPointF to, GradientFillStyle style);
// applyGradientFill with the current gradient style.
void applyLinearGradientFill(ImageEditorViewModel& editor, QPointF from, QPointF to);
// The patch tool's command: a content-aware fill of the marquee selection.
void applyPatchSelection(ImageEditorViewModel& editor);

}  // namespace SelectionOps
