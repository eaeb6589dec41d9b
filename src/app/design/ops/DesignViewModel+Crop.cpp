// The crop tool: trims the page's art to a dragged rectangle, keeping what lies inside.
#include "app/design/ops/DesignObjectEdits.h"
#include "app/design/ops/DesignViewModel.h"

#include "platform/geometry/PolygonBooleans.h"

#include <algorithm>
#include <cmath>

namespace {

// Drags narrower or shorter than 4 points are treated as clicks and trim nothing.
constexpr double kMinTrim = 4;
// An object whose overlap with the rectangle is under half a point in either direction is removed,
// e.g. a frame ending at 10 against a rectangle from 9.8 overlaps 0.2 and goes.
constexpr double kSliver = 0.5;
// Tolerance for deciding a frame already lies wholly inside the rectangle.
constexpr double kInside = 0.01;

using Ring = PolygonBooleans::Ring;

bool samePoint(QPointF a, QPointF b) { return a.x() == b.x() && a.y() == b.y(); }

// Separate strokes (a table's lines, a ring the knife opened) rather than
// islands and holes: some ring encloses nothing or is open.
bool isStrokeSet(const VectorObject& o) {
    if (o.ringStarts.empty()) return false;
    // One open or zero-area ring is enough to treat the whole object as strokes.
    for (const PagePoints& ring : DesignEdits::rings(o))
        if (!DesignEdits::isClosedRing(ring) || PolygonBooleans::signedArea(ring) == 0) return true;
    return false;
}

bool isClosedOutline(const VectorObject& o) {
    using K = VectorShapeKind;
    // Ring sets, polygons and stars are closed unless they hold strokes; any other object needs at
    // least 4 points with the first exactly equal to the last.
    if (!o.ringStarts.empty() || o.kind == K::polygon || o.kind == K::star) return !isStrokeSet(o);
    return o.points.size() >= 4 && samePoint(o.points.front(), o.points.back());
}

enum class Trim { kept, removed };

// Cuts a closed outline at the rectangle; its inside part keeps the object.
Trim trimClosed(VectorObject& o, const QRectF& r) {
    std::vector<Ring> parts = PolygonBooleans::clipRingsToRect(DesignEdits::rings(o), r);
    // Drops degenerate pieces with fewer than 4 points; if all are dropped the object is removed.
    std::erase_if(parts, [](const Ring& ring) { return ring.size() < 4; });
    if (parts.empty()) return Trim::removed;
    DesignEdits::setRingsRefit(o, parts);
    return Trim::kept;
}

}  // namespace

void DesignViewModel::cropTrim(QPointF p) {
    const PagePoints& draft = selection_->draftPoints();
    if (draft.isEmpty()) return;
    const QPointF a = draft.front();
    const QRectF r(std::min(p.x(), a.x()), std::min(p.y(), a.y()), std::abs(p.x() - a.x()), std::abs(p.y() - a.y()));
    if (r.width() < kMinTrim || r.height() < kMinTrim) {
        statusText = QStringLiteral("Crop \u2014 drag a trim rectangle (keeps art inside)");
        lastToolAction = QStringLiteral("crop:needDrag");
        return;
    }
    int trimmed = 0, removed = 0;
    page_->document.mutate([&](VectorDocument& d) {
        // Walks backwards so erasing at i, or inserting after i, never shifts an index still to be
        // visited.
        for (int i = int(d.objects.size()) - 1; i >= 0; --i) {
            VectorObject& o = d.objects[size_t(i)];
            const QRectF f = DesignEdits::normalizedFrame(o);
            const QRectF overlap = f.intersected(r);
            if (overlap.width() < kSliver || overlap.height() < kSliver) {
                d.objects.erase(d.objects.begin() + i);
                ++removed;
                continue;
            }
            // A frame already inside the rectangle is left untouched and counts as neither trimmed
            // nor removed.
            if (std::abs(overlap.left() - f.left()) < kInside && std::abs(overlap.top() - f.top()) < kInside &&
                std::abs(overlap.width() - f.width()) < kInside && std::abs(overlap.height() - f.height()) < kInside)
                continue;
            if (o.points.isEmpty() && o.kind == VectorShapeKind::ellipse) {
                // Cut like its outline, not squashed into the overlap.
                o.points = DesignGeometry::outlinePoints(o);
                o.kind = VectorShapeKind::freehand;
            }
            // Point-less shapes other than ellipses are cut by shrinking the frame to the overlap,
            // at least 1 × 1.
            if (o.points.isEmpty()) {
                o.x = overlap.left();
                o.y = overlap.top();
                o.width = std::max(overlap.width(), 1.0);
                o.height = std::max(overlap.height(), 1.0);
                ++trimmed;
                continue;
            }
            if (isClosedOutline(o)) {
                if (trimClosed(o, r) == Trim::removed) {
                    d.objects.erase(d.objects.begin() + i);
                    ++removed;
                } else {
                    ++trimmed;
                }
                continue;
            }
            if (isStrokeSet(o)) {
                // Each stroke keeps its inside runs, all still strokes of this object.
                std::vector<Ring> kept;
                for (const PagePoints& stroke : DesignEdits::rings(o))
                    for (Ring& run : PolygonBooleans::clipPolylineToRect(stroke, r)) kept.push_back(std::move(run));
                if (kept.empty()) {
                    d.objects.erase(d.objects.begin() + i);
                    ++removed;
                } else {
                    DesignEdits::setRingsRefit(o, kept);
                    ++trimmed;
                }
                continue;
            }
            // An open path keeps its inside runs; a second run becomes an
            // object of its own just above it, so no gap is bridged.
            const std::vector<Ring> runs = PolygonBooleans::clipPolylineToRect(o.points, r);
            if (runs.empty()) {
                d.objects.erase(d.objects.begin() + i);
                ++removed;
                continue;
            }
            std::vector<VectorObject> pieces;
            for (size_t k = 0; k < runs.size(); ++k) {
                VectorObject piece = o;
                // The first piece keeps the original id, the others get new ones.
                if (k > 0) piece.id = QUuid::createUuid();
                DesignEdits::setPointsRefit(piece, runs[k]);
                pieces.push_back(std::move(piece));
            }
            d.objects[size_t(i)] = pieces.front();
            d.objects.insert(d.objects.begin() + i + 1, pieces.begin() + 1, pieces.end());
            ++trimmed;
        }
    });
    // "Trimmed" counts only objects that changed; objects left alone because they were already
    // inside are not counted.
    statusText = QStringLiteral("Crop trim \u00B7 kept/trimmed %1 \u00B7 removed %2").arg(trimmed).arg(removed);
    lastToolAction = QStringLiteral("cropTrim");
}
