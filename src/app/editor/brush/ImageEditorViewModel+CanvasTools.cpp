#include "app/editor/session/ImageEditorViewModel.h"

#include <algorithm>
#include <cmath>

// The canvas's entry points into painting and the tools that act on the photo.
// The brush engine and the tool operations arrive with their own work; until
// then each of these keeps only the state the canvas relies on and says
// nothing that would claim an edit was made.

void ImageEditorViewModel::beginBrushStroke() {
    if (brush().isBrushStrokeActive()) return;
    brush().paintBucketConsumed = false;
    brush().isBrushStrokeActive = true;
}

void ImageEditorViewModel::applyBrush(QPointF at) {
    // The magic wand and the quick mask paint the selection, not the photo.
    if (applySelectionToolDab(at)) return;
    // The smart retouch tools act through the editor's own operations.
    if (applyRetouchToolDab(at)) return;
    // No brush engine yet: a dab changes no pixels.
}

void ImageEditorViewModel::endBrushStroke() {
    brush().isBrushStrokeActive = false;
    brush().brushStrokeLastPoint = std::nullopt;
}

void ImageEditorViewModel::applyGradientFill(QPointF from, QPointF to, GradientFillStyle style) {
    Q_UNUSED(from);
    Q_UNUSED(to);
    Q_UNUSED(style);
    // Nothing is filled yet; the drag is over either way.
    tools().gradientDragStartPixel = std::nullopt;
    tools().gradientDragEndPixel = std::nullopt;
}

void ImageEditorViewModel::clearLayerSelection() {
    layers().selectedLayerIDs = QSet<QUuid>();
    text().textLayerSelected = false;
    layers().activeImageLayerID = std::nullopt;
}

void ImageEditorViewModel::addBendPoint(const QUuid& on, QPointF p) {
    const auto& strokes = figures().figureStrokes();
    const auto it = std::find_if(strokes.begin(), strokes.end(), [&](const CanvasFigureStroke& f) { return f.id == on; });
    if (it == strokes.end() || it->points.size() < 2) return;
    const size_t index = size_t(it - strokes.begin());
    // The segment nearest the point; on a tie the earlier one.
    size_t bestSegment = 0;
    double best = INFINITY;
    for (size_t i = 0; i + 1 < it->points.size(); ++i) {
        const QPointF a = it->points[i], d = it->points[i + 1] - a;
        const double len2 = d.x() * d.x() + d.y() * d.y();
        const double t = len2 <= 1e-8 ? 0.0 : std::clamp(QPointF::dotProduct(p - a, d) / len2, 0.0, 1.0);
        const QPointF q = a + t * d;
        const double dist = std::hypot(p.x() - q.x(), p.y() - q.y());
        if (dist < best) {
            best = dist;
            bestSegment = i;
        }
    }
    size_t count = 0;
    figures().figureStrokes.mutate([&](std::vector<CanvasFigureStroke>& list) {
        auto& pts = list[index].points;
        pts.insert(pts.begin() + std::ptrdiff_t(bestSegment + 1), p);
        count = pts.size();
    });
    figures().activeFigureStrokeID = on;
    statusText = QStringLiteral("Bend point added (%1 points) — drag to shape").arg(count);
}
