// The pixel selection: its mask for an image, its bounds from a stored mask,
// the marquee, select all, deselect and invert. Selecting never touches the
// history.
#include "app/editor/selection/SelectionOperations.h"
#include "app/editor/session/ImageEditorViewModel.h"

#include "app/editor/selection/MaskBoundsScan.h"
#include "app/editor/selection/SelectionMasks.h"
#include "app/editor/selection/SelectionText.h"
#include "app/editor/selection/SelectionPart.h"

#include <algorithm>
#include <cmath>

namespace {

// A marquee released smaller than this on a side is dropped.
constexpr double kMinMarquee = 0.004;

// NaN becomes 0 and other values are clamped to the unit range (infinities to 0 or 1), so a drag
// past the photo's edge pins the marquee to the border.
double unitClamped(double v) { return std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 1.0); }

}  // namespace

bool SelectionOps::hasPixelSelection(const ImageEditorViewModel& editor) {
    const auto& r = editor.selection().selectionNormalized.get();
    // Both sides must exceed kMinSelection (0.002); a stored mask with no rectangle counts as no
    // selection here.
    return r && r->width() > kMinSelection && r->height() > kMinSelection;
}

std::optional<imaging::Image> SelectionOps::selectionMaskCI(const ImageEditorViewModel& editor, const imaging::Image& image) {
    const imaging::Rect e = image.extent();
    imaging::Image mask;
    if (const OptionalImage& stored = editor.selection().selectionMaskCIImage.get()) {
        // A stored mask takes precedence over the rectangle and shape; it is aligned onto the
        // image's extent.
        mask = SelectionMasks::aligned(*stored, e);
    } else {
        const auto& bounds = editor.selection().selectionNormalized.get();
        if (!bounds) return std::nullopt;
        const QSizeF pixels = editor.imagePixelSize();
        // A pixel size of 1 or less on either side counts as unknown, and no mask is drawn.
        if (pixels.width() <= 1 || pixels.height() <= 1) return std::nullopt;
        const imaging::Rect r = SelectionMasks::imageRect(*bounds, pixels, e);
        mask = editor.selection().selectionShape() == MarqueeSelectionShape::elliptical ? SelectionMasks::ellipse(r, e)
                                                                                 : SelectionMasks::rectangle(r, e);
    }
    // The feather is applied to a stored mask as well as to a drawn one.
    return SelectionMasks::feathered(mask, editor.selection().selectionFeather(), e);
}

void SelectionOps::syncSelectionBoundsFromMask(ImageEditorViewModel& editor) {
    const OptionalImage& mask = editor.selection().selectionMaskCIImage.get();
    const std::optional<imaging::Image> source = editor.currentSourceImage();
    if (!mask || !source) return;
    // Read as data: the grey level is the coverage, whatever the display wants.
    const std::optional<QRectF> bounds =
        MaskBoundsScan::scan(*mask, source->extent(), *SelectionMasks::dataContext());
    // An empty scan keeps whatever rectangle was there before.
    if (!bounds) return;
    editor.selection().selectionNormalized = *bounds;
    // Bounds taken from a mask are a box, so the shape is set to rectangular.
    editor.selection().selectionShape = MarqueeSelectionShape::rectangular;
}

void SelectionOps::updateMarqueeFromDrag(ImageEditorViewModel& editor, QPointF startNorm, QPointF endNorm) {
    const double x0 = unitClamped(startNorm.x()), y0 = unitClamped(startNorm.y());
    const double x1 = unitClamped(endNorm.x()), y1 = unitClamped(endNorm.y());
    // Taking the min and abs of the corners makes a drag in any direction give the same rectangle:
    // (0.6, 0.5) to (0.2, 0.1) gives x 0.2, y 0.1, 0.4 × 0.4.
    const QRectF r(std::min(x0, x1), std::min(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0));
    // The drag clears any stored mask, so the marquee rectangle alone is the selection.
    editor.selection().selectionMaskCIImage = std::nullopt;
    editor.selection().selectionNormalized = r;
}

void SelectionOps::commitMarqueeDrag(ImageEditorViewModel& editor) {
    // The drag start is forgotten first, so the drag ends even when the rectangle is then dropped.
    editor.selection().marqueeDragStartNorm = std::nullopt;
    const auto r = editor.selection().selectionNormalized.get();
    if (!r) return;
    // kMinMarquee (0.004) is twice kMinSelection; a rectangle narrower on either side is removed
    // and reported.
    if (r->width() < kMinMarquee || r->height() < kMinMarquee) {
        editor.selection().selectionNormalized = std::nullopt;
        editor.statusText = QStringLiteral("Selection too small");
        return;
    }
    const QString shape =
        editor.selection().selectionShape() == MarqueeSelectionShape::elliptical ? QStringLiteral("Elliptical") : QStringLiteral("Rectangular");
    editor.statusText = shape + QStringLiteral(" selection \u00B7 Feather ") + SelectionText::wholeNumber(editor.selection().selectionFeather());
}

void SelectionOps::cancelMarqueeDrag(ImageEditorViewModel& editor) {
    if (!editor.selection().marqueeDragStartNorm()) return;
    editor.selection().marqueeDragStartNorm = std::nullopt;
    const auto r = editor.selection().selectionNormalized.get();
    // Unlike commitMarqueeDrag, this keeps a small rectangle that stands beside a stored mask, and
    // it writes no status line.
    if (r && !editor.selection().selectionMaskCIImage() && (r->width() < kMinMarquee || r->height() < kMinMarquee))
        editor.selection().selectionNormalized = std::nullopt;
}

void SelectionOps::selectAllPixels(ImageEditorViewModel& editor) {
    if (!editor.hasDocument()) return;
    editor.selection().selectionMaskCIImage = std::nullopt;
    // The unit rectangle with no stored mask selects the whole photo.
    editor.selection().selectionNormalized = QRectF(0, 0, 1, 1);
    editor.statusText = QStringLiteral("Select All");
}

void SelectionOps::deselectPixels(ImageEditorViewModel& editor) {
    // The quick mask's tiles and painted image stay, but with no stored mask the next dab starts a
    // new tile set.
    editor.selection().selectionNormalized = std::nullopt;
    editor.selection().selectionMaskCIImage = std::nullopt;
    editor.selection().marqueeDragStartNorm = std::nullopt;
    editor.selection().isQuickMaskMode = false;
    editor.statusText = QStringLiteral("Deselect");
}

void SelectionOps::invertPixelSelection(ImageEditorViewModel& editor) {
    if (!editor.hasDocument()) return;
    const std::optional<imaging::Image> source = editor.currentSourceImage();
    if (!source) return;
    const imaging::Rect e = source->extent();
    // Without a stored mask, the rectangle and shape are first drawn into a feathered mask. With
    // no selection at all, everything is selected first, so inverting nothing gives an empty
    // selection.
    if (!editor.selection().selectionMaskCIImage()) {
        std::optional<imaging::Image> mask = selectionMaskCI(editor, *source);
        if (!mask) {
            selectAllPixels(editor);
            mask = selectionMaskCI(editor, *source);
        }
        if (!mask) {
            editor.statusText = QStringLiteral("Invert \u2014 no selection");
            return;
        }
        editor.selection().selectionMaskCIImage = *mask;
    }
    const imaging::Image aligned = SelectionMasks::aligned(*editor.selection().selectionMaskCIImage(), e);
    editor.selection().selectionMaskCIImage = SelectionMasks::inverted(aligned, e);
    // The rectangle is cleared before the rescan, so an inverted mask with no covered samples
    // leaves no rectangle.
    editor.selection().selectionNormalized = std::nullopt;
    syncSelectionBoundsFromMask(editor);
    editor.statusText = QStringLiteral("Selection inverted");
}
