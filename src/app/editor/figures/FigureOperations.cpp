// The live figures: made from a drag, bent, duplicated, mirrored, deleted and
// merged into the photo (the only step here that touches pixels).

#include "app/editor/figures/FigureRendering.h"
#include "app/editor/session/ImageEditorViewModel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

std::vector<QPointF> pointsFor(FigureDrawTool kind, QPointF a, QPointF b) {
    const QPointF m = (a + b) / 2;
    switch (kind) {
    case FigureDrawTool::arrow:
    case FigureDrawTool::line: return {a, m, b};
    case FigureDrawTool::freehand: {
        std::vector<QPointF> out;
        for (int i = 0; i <= 8; ++i) {
            const double t = i / 8.0;
            // A small fixed wobble in normalised units; none at the two ends.
            const double w = (i == 0 || i == 8) ? 0 : 0.012 * std::sin(3 * std::numbers::pi * t);
            out.push_back(a + t * (b - a) + QPointF(w, -0.6 * w));
        }
        return out;
    }
    case FigureDrawTool::polygon: {
        const double rx = std::abs(b.x() - a.x()) / 2, ry = std::abs(b.y() - a.y()) / 2;
        std::vector<QPointF> out;
        for (int k = 0; k < 6; ++k) {
            const double theta = (-90.0 + 60.0 * k) * std::numbers::pi / 180;
            out.emplace_back(m.x() + rx * std::cos(theta), m.y() + ry * std::sin(theta));
        }
        out.push_back(out.front());
        return out;
    }
    default: return {a, b};
    }
}

}  // namespace

std::optional<std::size_t> ImageEditorViewModel::activeFigureIndex() const {
    const std::optional<QUuid>& id = figures().activeFigureStrokeID.get();
    if (!id) return std::nullopt;
    const auto& list = figures().figureStrokes.get();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].id == *id) return i;
    return std::nullopt;
}

void ImageEditorViewModel::beginFigureStroke(QPointF from, QPointF to) {
    const FigureDrawTool kind = figures().figureTool.get();
    if (kind == FigureDrawTool::select) return;
    // The smallest drag counts: a rounding error must not drop 0.012 exactly.
    if (std::hypot(to.x() - from.x(), to.y() - from.y()) < 0.012 - 1e-12) return;
    CanvasFigureStroke f;
    f.points = pointsFor(kind, from, to);
    f.kind = kind;
    const RGBAColor& c = figures().figureStrokeColor.get();
    f.colorRed = c.red;
    f.colorGreen = c.green;
    f.colorBlue = c.blue;
    f.colorAlpha = c.alpha;
    f.strokeWidth = figures().figureStrokeWidth.get();
    f.boundaryWidth = figures().figureOutlineWidth.get();
    f.showBoundary = f.boundaryWidth > 0;
    f.strokeDash = figures().figureStrokeDash.get();
    figures().figureStrokes.mutate([&](std::vector<CanvasFigureStroke>& list) { list.push_back(f); });
    figures().activeFigureStrokeID = f.id;
    statusText = QStringLiteral("Figure placed — drag bend dots · double-click line to add bend · Merge to bake");
}

void ImageEditorViewModel::placeFigure(QPointF from, QPointF to) {
    if (!hasDocument()) {
        statusText = QStringLiteral("Open a photo first");
        return;
    }
    beginFigureStroke(from, to);
}

void ImageEditorViewModel::addMidBendOnActiveFigure() {
    const std::optional<std::size_t> index = activeFigureIndex();
    if (!index || figures().figureStrokes.get()[*index].points.size() < 2) {
        statusText = QStringLiteral("Select a figure stroke first");
        return;
    }
    const CanvasFigureStroke& f = figures().figureStrokes.get()[*index];
    double longest = 0;
    std::optional<QPointF> mid;
    for (std::size_t k = 1; k < f.points.size(); ++k) {
        const QPointF d = f.points[k] - f.points[k - 1];
        const double length = std::hypot(d.x(), d.y());
        if (length > longest) {
            longest = length;
            mid = (f.points[k] + f.points[k - 1]) / 2;
        }
    }
    addBendPoint(f.id, mid.value_or(f.points[f.points.size() / 2]));
}

void ImageEditorViewModel::updateActiveFigureStroke(const CanvasFigureStroke& stroke) {
    const auto& list = figures().figureStrokes.get();
    const auto it = std::find_if(list.begin(), list.end(), [&](const CanvasFigureStroke& f) { return f.id == stroke.id; });
    if (it != list.end() && !(*it == stroke)) {
        const std::size_t i = std::size_t(it - list.begin());
        figures().figureStrokes.mutate([&](std::vector<CanvasFigureStroke>& l) { l[i] = stroke; });
    }
    figures().activeFigureStrokeID = stroke.id;
}

void ImageEditorViewModel::duplicateActiveFigureStroke() {
    const std::optional<std::size_t> index = activeFigureIndex();
    if (!index) {
        statusText = QStringLiteral("No figure to duplicate");
        return;
    }
    CanvasFigureStroke copy = figures().figureStrokes.get()[*index];
    copy.id = QUuid::createUuid();
    for (QPointF& p : copy.points) p = QPointF(std::min(p.x() + 0.03, 0.999), std::min(p.y() + 0.03, 0.999));
    figures().figureStrokes.mutate(
        [&](std::vector<CanvasFigureStroke>& l) { l.insert(l.begin() + std::ptrdiff_t(*index + 1), copy); });
    figures().activeFigureStrokeID = copy.id;
    statusText = QStringLiteral("Figure duplicated");
}

void ImageEditorViewModel::flipActiveFigureStroke(bool horizontal) {
    const std::optional<std::size_t> index = activeFigureIndex();
    if (!index) {
        statusText = QStringLiteral("No figure to flip");
        return;
    }
    const auto& points = figures().figureStrokes.get()[*index].points;
    if (points.empty()) return;
    double minX = points[0].x(), maxX = minX, minY = points[0].y(), maxY = minY;
    for (const QPointF& p : points) {
        minX = std::min(minX, p.x());
        maxX = std::max(maxX, p.x());
        minY = std::min(minY, p.y());
        maxY = std::max(maxY, p.y());
    }
    const double cx = (minX + maxX) / 2, cy = (minY + maxY) / 2;
    figures().figureStrokes.mutate([&](std::vector<CanvasFigureStroke>& l) {
        for (QPointF& p : l[*index].points)
            p = horizontal ? QPointF(2 * cx - p.x(), p.y()) : QPointF(p.x(), 2 * cy - p.y());
    });
    statusText = horizontal ? QStringLiteral("Figure flipped H") : QStringLiteral("Figure flipped V");
}

void ImageEditorViewModel::flipActiveFigureStrokeHorizontal() { flipActiveFigureStroke(true); }
void ImageEditorViewModel::flipActiveFigureStrokeVertical() { flipActiveFigureStroke(false); }

void ImageEditorViewModel::deleteActiveFigureStroke() {
    const std::optional<QUuid> id = figures().activeFigureStrokeID.get();
    if (!id) return;
    figures().figureStrokes.mutate(
        [&](std::vector<CanvasFigureStroke>& l) { std::erase_if(l, [&](const CanvasFigureStroke& f) { return f.id == *id; }); });
    const auto& list = figures().figureStrokes.get();
    figures().activeFigureStrokeID = list.empty() ? std::nullopt : std::optional<QUuid>(list.back().id);
    statusText = QStringLiteral("Figure deleted");
}

void ImageEditorViewModel::mergeAllFigureStrokes() {
    const std::optional<imaging::Image> source = currentSourceImage();
    if (!source || figures().figureStrokes->empty()) {
        statusText = QStringLiteral("No figures to merge");
        return;
    }
    const imaging::Image merged = FigureRendering::renderFigures(figures().figureStrokes.get(), *source);
    replaceWorkingImage(merged, true);
    figures().figureStrokes = {};
    figures().activeFigureStrokeID = std::nullopt;
    statusText = QStringLiteral("Figures merged into photo");
}

imaging::Image ImageEditorViewModel::renderLiveFigure(const CanvasFigureStroke& figure, const imaging::Image& over) const {
    return FigureRendering::renderLiveFigure(figure, over);
}
