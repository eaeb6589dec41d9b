// The three lasso commits: a closed path becomes the stored selection mask.
#include "app/editor/session/ImageEditorViewModel.h"

#include "app/editor/selection/LassoEdgeSnapping.h"
#include "app/editor/selection/LassoMask.h"
#include "app/editor/selection/SelectionMasks.h"

namespace {
// Longer magnetic paths are committed as drawn.
constexpr std::size_t kMaxSnappedPoints = 80;
}  // namespace

void ImageEditorViewModel::commitLassoSelection(const std::vector<QPointF>& points) {
    const std::optional<imaging::Image> source = hasDocument() ? currentSourceImage() : std::nullopt;
    if (!source || points.size() < 3) {
        statusText = QStringLiteral("Lasso \u2014 drag a closed path");
        return;
    }
    const imaging::Rect e = source->extent();
    std::optional<imaging::Image> mask = LassoMask::rasterize(points, e);
    if (!mask) return;
    const imaging::Rect me = mask->extent();
    *mask = SelectionMasks::feathered(*mask, selection().selectionFeather(), me);
    selection().selectionMaskCIImage = *mask;
    selection().selectionNormalized = std::nullopt;
    syncSelectionBoundsFromMask();
    statusText = QStringLiteral("Lasso selection \u00B7 %1 points").arg(points.size());
}

void ImageEditorViewModel::commitPolygonalLasso(const std::vector<QPointF>& points) {
    commitLassoSelection(points);
    if (hasPixelSelection()) statusText = QStringLiteral("Polygonal Lasso \u00B7 %1 points").arg(points.size());
}

void ImageEditorViewModel::commitMagneticLasso(const std::vector<QPointF>& points) {
    if (!hasDocument() || points.size() < 3) {
        statusText = QStringLiteral("Magnetic Lasso \u2014 drag along edges");
        return;
    }
    std::vector<QPointF> path = points;
    if (const std::optional<imaging::Image> source = currentSourceImage(); source && path.size() <= kMaxSnappedPoints)
        path = LassoEdgeSnapping::snap(path, *source);
    commitLassoSelection(path);
    if (hasPixelSelection()) statusText = QStringLiteral("Magnetic Lasso \u00B7 edge-snapped");
}
