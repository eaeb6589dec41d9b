// The live figures: made from a drag, bent, duplicated, mirrored, deleted and
// merged into the photo (the only step here that touches pixels).

#include "app/editor/figures/FigureRendering.h"
#include "app/editor/figures/FigureOperations.h"
#include "app/editor/session/CommitJobs.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/figures/FiguresPart.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Turns a drag from a to b into the stroke's points, by tool. Lines and arrows get a mid point so
// there is a bend dot to drag. Freehand gets 9 points along the line, with a sine wobble between
// the ends. Polygon gets a hexagon fitted to the drag's box and closed by repeating its first
// point, 7 points in all. Any other tool gets just the two ends.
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
            // Example: at i = 2, t = 0.25 and w = 0.012·sin(0.75π) ≈ 0.0085, so the point is
            // shifted by about (0.0085, −0.0051).
            out.push_back(a + t * (b - a) + QPointF(w, -0.6 * w));
        }
        return out;
    }
    case FigureDrawTool::polygon: {
        const double rx = std::abs(b.x() - a.x()) / 2, ry = std::abs(b.y() - a.y()) / 2;
        std::vector<QPointF> out;
        for (int k = 0; k < 6; ++k) {
            // Vertices every 60° from −90°. At k = 0, cos is 0 and sin is −1, so the first vertex
            // is (m.x, m.y − ry).
            const double theta = (-90.0 + 60.0 * k) * std::numbers::pi / 180;
            out.emplace_back(m.x() + rx * std::cos(theta), m.y() + ry * std::sin(theta));
        }
        // Repeating the first vertex closes the outline when the points are joined in order.
        out.push_back(out.front());
        return out;
    }
    default: return {a, b};
    }
}

// The active stroke's position in the list, or nothing when no ID is set or the ID is not in the
// list.
std::optional<std::size_t> activeFigureIndex(const ImageEditorViewModel& editor) {
    const std::optional<QUuid>& id = editor.figures().activeFigureStrokeID.get();
    if (!id) return std::nullopt;
    const auto& list = editor.figures().figureStrokes.get();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].id == *id) return i;
    return std::nullopt;
}

}  // namespace

// Builds a stroke from the current colour, width, outline and dash settings, appends it to the end
// of the list and makes it active. It does not check for a document; placeFigure adds that check.
void FigureOps::beginFigureStroke(ImageEditorViewModel& editor, QPointF from, QPointF to) {
    const FigureDrawTool kind = editor.figures().figureTool.get();
    if (kind == FigureDrawTool::select) return;
    // The smallest drag counts: a rounding error must not drop 0.012 exactly.
    if (std::hypot(to.x() - from.x(), to.y() - from.y()) < 0.012 - 1e-12) return;
    CanvasFigureStroke f;
    f.points = pointsFor(kind, from, to);
    f.kind = kind;
    const RGBAColor& c = editor.figures().figureStrokeColor.get();
    f.colorRed = c.red;
    f.colorGreen = c.green;
    f.colorBlue = c.blue;
    f.colorAlpha = c.alpha;
    f.strokeWidth = editor.figures().figureStrokeWidth.get();
    f.boundaryWidth = editor.figures().figureOutlineWidth.get();
    // An outline width of 0 turns the boundary off.
    f.showBoundary = f.boundaryWidth > 0;
    f.strokeDash = editor.figures().figureStrokeDash.get();
    editor.figures().figureStrokes.mutate([&](std::vector<CanvasFigureStroke>& list) { list.push_back(f); });
    editor.figures().activeFigureStrokeID = f.id;
    editor.statusText = QStringLiteral("Figure placed — drag bend dots · double-click line to add bend · Merge to bake");
}

void FigureOps::placeFigure(ImageEditorViewModel& editor, QPointF from, QPointF to) {
    if (!editor.hasDocument()) {
        editor.statusText = QStringLiteral("Open a photo first");
        return;
    }
    beginFigureStroke(editor, from, to);
}

// Bends at the middle of the longest segment. Because the test is a strict >, the first of equally
// long segments wins. Example: for (0,0), (0.1,0), (0.4,0) the lengths are 0.1 and 0.3, so the
// bend goes at (0.25, 0).
void FigureOps::addMidBendOnActiveFigure(ImageEditorViewModel& editor) {
    const std::optional<std::size_t> index = activeFigureIndex(editor);
    if (!index || editor.figures().figureStrokes.get()[*index].points.size() < 2) {
        editor.statusText = QStringLiteral("Select a figure stroke first");
        return;
    }
    const CanvasFigureStroke& f = editor.figures().figureStrokes.get()[*index];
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
    // If every segment has length 0, mid stays empty and the list's middle point is used instead.
    addBendPoint(editor, f.id, mid.value_or(f.points[f.points.size() / 2]));
}

void FigureOps::addBendPoint(ImageEditorViewModel& editor, const QUuid& on, QPointF p) {
    const auto& strokes = editor.figures().figureStrokes();
    const auto it = std::find_if(strokes.begin(), strokes.end(), [&](const CanvasFigureStroke& f) { return f.id == on; });
    if (it == strokes.end() || it->points.size() < 2) return;
    const size_t index = size_t(it - strokes.begin());
    // The segment nearest the point; on a tie the earlier one.
    size_t bestSegment = 0;
    double best = INFINITY;
    for (size_t i = 0; i + 1 < it->points.size(); ++i) {
        const QPointF a = it->points[i], d = it->points[i + 1] - a;
        const double len2 = d.x() * d.x() + d.y() * d.y();
        // t projects p onto the segment and is clamped to its ends; a segment shorter than 1e-4
        // uses its start. Example: a = (0,0), d = (1,0), p = (2, 0.5) gives t = 1, q = (1,0) and a
        // distance of about 1.118.
        const double t = len2 <= 1e-8 ? 0.0 : std::clamp(QPointF::dotProduct(p - a, d) / len2, 0.0, 1.0);
        const QPointF q = a + t * d;
        const double dist = std::hypot(p.x() - q.x(), p.y() - q.y());
        if (dist < best) {
            best = dist;
            bestSegment = i;
        }
    }
    size_t count = 0;
    // index was found before mutate, and nothing touches the list in between, so it still names
    // the same stroke.
    editor.figures().figureStrokes.mutate([&](std::vector<CanvasFigureStroke>& list) {
        auto& pts = list[index].points;
        // Inserting at bestSegment + 1 places p between that segment's two ends, so the order of
        // points along the line is kept.
        pts.insert(pts.begin() + std::ptrdiff_t(bestSegment + 1), p);
        count = pts.size();
    });
    editor.figures().activeFigureStrokeID = on;
    editor.statusText = QStringLiteral("Bend point added (%1 points) — drag to shape").arg(count);
}

// Writes only when the stored stroke differs, so an unchanged update makes no change to the list.
// The ID becomes active even when it is not found.
void FigureOps::updateActiveFigureStroke(ImageEditorViewModel& editor, const CanvasFigureStroke& stroke) {
    const auto& list = editor.figures().figureStrokes.get();
    const auto it = std::find_if(list.begin(), list.end(), [&](const CanvasFigureStroke& f) { return f.id == stroke.id; });
    if (it != list.end() && !(*it == stroke)) {
        const std::size_t i = std::size_t(it - list.begin());
        editor.figures().figureStrokes.mutate([&](std::vector<CanvasFigureStroke>& l) { l[i] = stroke; });
    }
    editor.figures().activeFigureStrokeID = stroke.id;
}

void FigureOps::duplicateActiveFigureStroke(ImageEditorViewModel& editor) {
    const std::optional<std::size_t> index = activeFigureIndex(editor);
    if (!index) {
        editor.statusText = QStringLiteral("No figure to duplicate");
        return;
    }
    CanvasFigureStroke copy = editor.figures().figureStrokes.get()[*index];
    copy.id = QUuid::createUuid();
    // Shifts each point by 0.03, capped at 0.999 per axis (0.98 becomes 0.999). The copy is
    // inserted right after the original and becomes active.
    for (QPointF& p : copy.points) p = QPointF(std::min(p.x() + 0.03, 0.999), std::min(p.y() + 0.03, 0.999));
    editor.figures().figureStrokes.mutate(
        [&](std::vector<CanvasFigureStroke>& l) { l.insert(l.begin() + std::ptrdiff_t(*index + 1), copy); });
    editor.figures().activeFigureStrokeID = copy.id;
    editor.statusText = QStringLiteral("Figure duplicated");
}

// Mirrors the points about the centre of their bounding box. Example: x from 0.2 to 0.6 gives cx =
// 0.4, so 0.2 ↔ 0.6 and the box stays in place.
void FigureOps::flipActiveFigureStroke(ImageEditorViewModel& editor, bool horizontal) {
    const std::optional<std::size_t> index = activeFigureIndex(editor);
    if (!index) {
        editor.statusText = QStringLiteral("No figure to flip");
        return;
    }
    const auto& points = editor.figures().figureStrokes.get()[*index].points;
    if (points.empty()) return;
    double minX = points[0].x(), maxX = minX, minY = points[0].y(), maxY = minY;
    for (const QPointF& p : points) {
        minX = std::min(minX, p.x());
        maxX = std::max(maxX, p.x());
        minY = std::min(minY, p.y());
        maxY = std::max(maxY, p.y());
    }
    const double cx = (minX + maxX) / 2, cy = (minY + maxY) / 2;
    editor.figures().figureStrokes.mutate([&](std::vector<CanvasFigureStroke>& l) {
        for (QPointF& p : l[*index].points)
            p = horizontal ? QPointF(2 * cx - p.x(), p.y()) : QPointF(p.x(), 2 * cy - p.y());
    });
    editor.statusText = horizontal ? QStringLiteral("Figure flipped H") : QStringLiteral("Figure flipped V");
}

void FigureOps::flipActiveFigureStrokeHorizontal(ImageEditorViewModel& editor) { flipActiveFigureStroke(editor, true); }
void FigureOps::flipActiveFigureStrokeVertical(ImageEditorViewModel& editor) { flipActiveFigureStroke(editor, false); }

// Erases every stroke with the active ID. The last remaining stroke then becomes active, or none
// when the list is empty.
void FigureOps::deleteActiveFigureStroke(ImageEditorViewModel& editor) {
    const std::optional<QUuid> id = editor.figures().activeFigureStrokeID.get();
    if (!id) return;
    editor.figures().figureStrokes.mutate(
        [&](std::vector<CanvasFigureStroke>& l) { std::erase_if(l, [&](const CanvasFigureStroke& f) { return f.id == *id; }); });
    const auto& list = editor.figures().figureStrokes.get();
    editor.figures().activeFigureStrokeID = list.empty() ? std::nullopt : std::optional<QUuid>(list.back().id);
    editor.statusText = QStringLiteral("Figure deleted");
}

void FigureOps::mergeAllFigureStrokes(ImageEditorViewModel& editor) {
    const std::optional<imaging::Image> source = editor.currentSourceImage();
    if (!source || editor.figures().figureStrokes->empty()) {
        editor.statusText = QStringLiteral("No figures to merge");
        return;
    }
    // The figures as they lie when the job's turn comes; only those leave the list once it landed.
    auto merged = std::make_shared<std::vector<QUuid>>();
    CommitJob job;
    job.name = QStringLiteral("Merge All Figures");
    // The recipe reads the list when it runs, not now. An empty list at that point yields nothing
    // and sets the status text. The IDs it renders are collected in the shared merged vector.
    job.recipe = [&editor, merged](const imaging::Image& source) -> std::optional<imaging::Image> {
        const std::vector<CanvasFigureStroke>& figures = editor.figures().figureStrokes.get();
        if (figures.empty()) {
            editor.statusText = QStringLiteral("No figures to merge");
            return std::nullopt;
        }
        for (const CanvasFigureStroke& f : figures) merged->push_back(f.id);
        return FigureRendering::renderFigures(figures, source);
    };
    // Only the collected IDs are erased. The editor is captured by reference, so it must outlive
    // the job.
    job.committed = [&editor, merged] {
        editor.figures().figureStrokes.mutate([&](std::vector<CanvasFigureStroke>& l) {
            std::erase_if(l, [&](const CanvasFigureStroke& f) {
                return std::find(merged->begin(), merged->end(), f.id) != merged->end();
            });
        });
        editor.figures().activeFigureStrokeID = std::nullopt;
        editor.statusText = QStringLiteral("Figures merged into photo");
    };
    CommitJobs::start(editor, std::move(job));
}

// editor is not used; the result depends only on the figure and the image beneath it.
imaging::Image FigureOps::renderLiveFigure(const ImageEditorViewModel& editor, const CanvasFigureStroke& figure, const imaging::Image& over) {
    return FigureRendering::renderLiveFigure(figure, over);
}
