// The three lasso commits: a closed path becomes the stored selection mask.
#include "app/editor/selection/SelectionOperations.h"
#include "app/editor/session/ImageEditorViewModel.h"

#include "app/editor/selection/LassoEdgeSnapping.h"
#include "app/editor/selection/LassoMask.h"
#include "app/editor/selection/SelectionMasks.h"
#include "app/editor/selection/SelectionPart.h"

namespace {
// Longer magnetic paths are committed as drawn.
constexpr std::size_t kMaxSnappedPoints = 80;
}  // namespace

// Rasterizes the points over the source extent, feathers the mask by the current feather, stores
// it as the selection and then derives the rectangle from it. Fewer than three points, or no
// source image, only sets the hint text.
void SelectionOps::commitLassoSelection(ImageEditorViewModel& editor, const std::vector<QPointF>& points) {
    const std::optional<imaging::Image> source = editor.hasDocument() ? editor.currentSourceImage() : std::nullopt;
    if (!source || points.size() < 3) {
        editor.statusText = QStringLiteral("Lasso \u2014 drag a closed path");
        return;
    }
    const imaging::Rect e = source->extent();
    std::optional<imaging::Image> mask = LassoMask::rasterize(points, e);
    if (!mask) return;
    const imaging::Rect me = mask->extent();
    *mask = SelectionMasks::feathered(*mask, editor.selection().selectionFeather(), me);
    editor.selection().selectionMaskCIImage = *mask;
    // The rectangle is cleared before the sync, so if the scan finds no covered samples, no stale
    // rectangle stays beside the new mask.
    editor.selection().selectionNormalized = std::nullopt;
    syncSelectionBoundsFromMask(editor);
    editor.statusText = QStringLiteral("Lasso selection \u00B7 %1 points").arg(points.size());
}

void SelectionOps::commitPolygonalLasso(ImageEditorViewModel& editor, const std::vector<QPointF>& points) {
    commitLassoSelection(editor, points);
    // commitLassoSelection sets its own status line; this replaces it only when a large enough
    // rectangle exists, so a failure's hint is kept.
    if (hasPixelSelection(editor)) editor.statusText = QStringLiteral("Polygonal Lasso \u00B7 %1 points").arg(points.size());
}

void SelectionOps::commitMagneticLasso(ImageEditorViewModel& editor, const std::vector<QPointF>& points) {
    if (!editor.hasDocument() || points.size() < 3) {
        editor.statusText = QStringLiteral("Magnetic Lasso \u2014 drag along edges");
        return;
    }
    std::vector<QPointF> path = points;
    // A path longer than kMaxSnappedPoints is not snapped, so 81 points are committed as drawn.
    // Without a source image the path is also kept as it is, and commitLassoSelection then shows
    // its hint.
    if (const std::optional<imaging::Image> source = editor.currentSourceImage(); source && path.size() <= kMaxSnappedPoints)
        path = LassoEdgeSnapping::snap(path, *source);
    commitLassoSelection(editor, path);
    if (hasPixelSelection(editor)) editor.statusText = QStringLiteral("Magnetic Lasso \u00B7 edge-snapped");
}
