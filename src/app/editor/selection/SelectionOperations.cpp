// The pixel selection: its mask for an image, its bounds from a stored mask,
// the marquee, select all, deselect and invert. Selecting never touches the
// history.
#include "app/editor/session/ImageEditorViewModel.h"

#include "app/editor/selection/MaskBoundsScan.h"
#include "app/editor/selection/SelectionMasks.h"
#include "app/editor/selection/SelectionText.h"

#include <algorithm>
#include <cmath>

namespace {

// Smaller than this on a side, a rectangle is no selection.
constexpr double kMinSelection = 0.002;
// A marquee released smaller than this on a side is dropped.
constexpr double kMinMarquee = 0.004;

double unitClamped(double v) { return std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 1.0); }

}  // namespace

bool ImageEditorViewModel::hasPixelSelection() const {
    const auto& r = selection().selectionNormalized.get();
    return r && r->width() > kMinSelection && r->height() > kMinSelection;
}

std::optional<imaging::Image> ImageEditorViewModel::selectionMaskCI(const imaging::Image& image) const {
    const imaging::Rect e = image.extent();
    imaging::Image mask;
    if (const OptionalImage& stored = selection().selectionMaskCIImage.get()) {
        mask = SelectionMasks::aligned(*stored, e);
    } else {
        const auto& bounds = selection().selectionNormalized.get();
        if (!bounds) return std::nullopt;
        const QSizeF pixels = imagePixelSize();
        if (pixels.width() <= 1 || pixels.height() <= 1) return std::nullopt;
        const imaging::Rect r = SelectionMasks::imageRect(*bounds, pixels, e);
        mask = selection().selectionShape() == MarqueeSelectionShape::elliptical ? SelectionMasks::ellipse(r, e)
                                                                                 : SelectionMasks::rectangle(r, e);
    }
    return SelectionMasks::feathered(mask, selection().selectionFeather(), e);
}

void ImageEditorViewModel::syncSelectionBoundsFromMask() {
    const OptionalImage& mask = selection().selectionMaskCIImage.get();
    const std::optional<imaging::Image> source = currentSourceImage();
    if (!mask || !source) return;
    // Read as data: the grey level is the coverage, whatever the display wants.
    const std::optional<QRectF> bounds =
        MaskBoundsScan::scan(*mask, source->extent(), *SelectionMasks::dataContext());
    if (!bounds) return;
    selection().selectionNormalized = *bounds;
    selection().selectionShape = MarqueeSelectionShape::rectangular;
}

void ImageEditorViewModel::updateMarqueeFromDrag(QPointF startNorm, QPointF endNorm) {
    const double x0 = unitClamped(startNorm.x()), y0 = unitClamped(startNorm.y());
    const double x1 = unitClamped(endNorm.x()), y1 = unitClamped(endNorm.y());
    const QRectF r(std::min(x0, x1), std::min(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0));
    selection().selectionMaskCIImage = std::nullopt;
    selection().selectionNormalized = r;
}

void ImageEditorViewModel::commitMarqueeDrag() {
    selection().marqueeDragStartNorm = std::nullopt;
    const auto r = selection().selectionNormalized.get();
    if (!r) return;
    if (r->width() < kMinMarquee || r->height() < kMinMarquee) {
        selection().selectionNormalized = std::nullopt;
        statusText = QStringLiteral("Selection too small");
        return;
    }
    const QString shape =
        selection().selectionShape() == MarqueeSelectionShape::elliptical ? QStringLiteral("Elliptical") : QStringLiteral("Rectangular");
    statusText = shape + QStringLiteral(" selection \u00B7 Feather ") + SelectionText::wholeNumber(selection().selectionFeather());
}

void ImageEditorViewModel::cancelMarqueeDrag() {
    if (!selection().marqueeDragStartNorm()) return;
    selection().marqueeDragStartNorm = std::nullopt;
    const auto r = selection().selectionNormalized.get();
    if (r && !selection().selectionMaskCIImage() && (r->width() < kMinMarquee || r->height() < kMinMarquee))
        selection().selectionNormalized = std::nullopt;
}

void ImageEditorViewModel::selectAllPixels() {
    if (!hasDocument()) return;
    selection().selectionMaskCIImage = std::nullopt;
    selection().selectionNormalized = QRectF(0, 0, 1, 1);
    statusText = QStringLiteral("Select All");
}

void ImageEditorViewModel::deselectPixels() {
    selection().selectionNormalized = std::nullopt;
    selection().selectionMaskCIImage = std::nullopt;
    selection().marqueeDragStartNorm = std::nullopt;
    selection().isQuickMaskMode = false;
    statusText = QStringLiteral("Deselect");
}

void ImageEditorViewModel::invertPixelSelection() {
    if (!hasDocument()) return;
    const std::optional<imaging::Image> source = currentSourceImage();
    if (!source) return;
    const imaging::Rect e = source->extent();
    if (!selection().selectionMaskCIImage()) {
        std::optional<imaging::Image> mask = selectionMaskCI(*source);
        if (!mask) {
            selectAllPixels();
            mask = selectionMaskCI(*source);
        }
        if (!mask) {
            statusText = QStringLiteral("Invert \u2014 no selection");
            return;
        }
        selection().selectionMaskCIImage = *mask;
    }
    const imaging::Image aligned = SelectionMasks::aligned(*selection().selectionMaskCIImage(), e);
    selection().selectionMaskCIImage = SelectionMasks::inverted(aligned, e);
    selection().selectionNormalized = std::nullopt;
    syncSelectionBoundsFromMask();
    statusText = QStringLiteral("Selection inverted");
}
