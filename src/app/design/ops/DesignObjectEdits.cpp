/*
 * Edits and queries on one object's frame, points and rings, plus hit tests for its path and its
 * free-transform handles. A combined outline is a single point list cut into rings by ringStarts.
 * rings, ringAt and setRingsRefit skip or write those starts by the same rule, so ring numbers
 * agree between them. The refit functions replace the points and then reset the frame to their
 * bounds.
 */
#include "app/design/ops/DesignObjectEdits.h"

#include <QLineF>
#include <QPolygonF>

#include "app/design/model/DesignGeometry.h"

#include <algorithm>
#include <cmath>

namespace DesignEdits {

void translate(VectorObject& object, double dx, double dy) {
    object.x += dx;
    object.y += dy;
    for (QPointF& p : object.points) p += QPointF(dx, dy);
}

void setPointsRefit(VectorObject& object, PagePoints points) {
    // The bounds are read before the points are moved into the object.
    const QRectF b = DesignGeometry::bounds(points);
    object.points = std::move(points);
    object.ringStarts.clear();
    object.x = b.x();
    object.y = b.y();
    // The floor of 1 keeps a degenerate path visible: points (0, 5) and (10, 5) give the frame x
    // 0, y 5, width 10, height 1.
    object.width = std::max(b.width(), 1.0);
    object.height = std::max(b.height(), 1.0);
}

void movePointsRefit(VectorObject& object, PagePoints points) {
    // setPointsRefit clears ringStarts, so the starts are copied first and restored only when the
    // point count is unchanged; with any other count the object becomes a single path.
    const auto starts = object.ringStarts;
    const bool sameCount = points.size() == object.points.size();
    setPointsRefit(object, std::move(points));
    if (sameCount) object.ringStarts = starts;
}

std::vector<PagePoints> rings(const VectorObject& object) {
    std::vector<PagePoints> out;
    const qsizetype n = object.points.size();
    qsizetype from = 0;
    for (std::int64_t s : object.ringStarts) {
        // A start is skipped unless it lies after the previous start and inside the list. With 10
        // points and starts {4, 4, 12, 7}, this yields rings [0, 4), [4, 7) and [7, 10).
        if (s <= from || s >= n) continue;
        out.push_back(object.points.mid(from, qsizetype(s) - from));
        from = qsizetype(s);
    }
    // There is always at least one ring, and it is empty when the object has no points.
    out.push_back(object.points.mid(from));
    return out;
}

void setRingsRefit(VectorObject& object, const std::vector<PagePoints>& parts) {
    PagePoints points;
    std::vector<std::int64_t> starts;
    for (const PagePoints& ring : parts) {
        if (ring.isEmpty()) continue;
        // Each start is the length of the list before its ring is appended: rings of 4 and 3
        // points store the starts {4}.
        if (!points.isEmpty()) starts.push_back(points.size());
        points += ring;
    }
    setPointsRefit(object, std::move(points));
    // The starts are set after the refit, because setPointsRefit clears them.
    object.ringStarts = std::move(starts);
}

RingAt ringAt(const VectorObject& object, int index) {
    RingAt at;
    const qsizetype n = object.points.size();
    for (std::int64_t s : object.ringStarts) {
        // This uses the same skip rule as rings(), so the ring number indexes rings(). With starts
        // {4, 7}, index 5 gives ring 1 beginning at 4, and a negative index gives ring 0.
        if (s <= at.begin || s >= n) continue;
        if (index < s) break;
        ++at.ring;
        at.begin = int(s);
    }
    return at;
}

bool isClosedRing(const PagePoints& ring) {
    // The endpoints must match exactly; a near miss leaves the ring open.
    return ring.size() >= 3 && ring.front().x() == ring.back().x() && ring.front().y() == ring.back().y();
}

bool pathHolds(const VectorObject& object, QPointF p, double reach) {
    // The stored, unrotated points are tested here.
    const bool alwaysClosed = object.kind == VectorShapeKind::polygon || object.kind == VectorShapeKind::star;
    bool inside = false;
    for (const PagePoints& ring : rings(object)) {
        if (ring.isEmpty()) continue;
        // Testing the first point first catches a one-point ring, which has no segments for the
        // loop below.
        if (QLineF(p, ring.front()).length() <= reach) return true;
        for (qsizetype i = 1; i < ring.size(); ++i) {
            const QPointF a = ring[i - 1], ab = ring[i] - a;
            const double len2 = QPointF::dotProduct(ab, ab);
            // t is the projection of p onto the segment, clamped to its ends; a zero-length
            // segment is measured from its start point.
            const double t = len2 > 0 ? std::clamp(QPointF::dotProduct(p - a, ab) / len2, 0.0, 1.0) : 0.0;
            if (QLineF(p, a + t * ab).length() <= reach) return true;
        }
        if ((alwaysClosed && ring.size() >= 3) || isClosedRing(ring))
            if (QPolygonF(ring).containsPoint(p, Qt::OddEvenFill)) inside = !inside;
    }
    return inside;
}

void reframe(VectorObject& object, const QRectF& to) {
    const double ow = object.width, oh = object.height;
    for (QPointF& p : object.points) {
        // u and v are the point's fractions across the old frame; old x 0, width 10, point x 5
        // mapped onto x 20, width 40 gives u 0.5 and a new x of 40.
        const double u = ow != 0 ? (p.x() - object.x) / ow : 0;
        const double v = oh != 0 ? (p.y() - object.y) / oh : 0;
        // An axis with zero extent cannot be scaled, so its points are shifted by the move of the
        // frame's origin.
        p.setX(ow != 0 ? to.x() + u * to.width() : p.x() + (to.x() - object.x));
        p.setY(oh != 0 ? to.y() + v * to.height() : p.y() + (to.y() - object.y));
    }
    // The frame is overwritten only after the loop, which reads the old origin and size.
    object.x = to.x();
    object.y = to.y();
    object.width = to.width();
    object.height = to.height();
}

QRectF normalizedFrame(const VectorObject& object) { return object.frame().normalized(); }

QPointF frameCenter(const VectorObject& object) {
    return QPointF(object.x + object.width / 2, object.y + object.height / 2);
}

QPointF turnedFramePoint(const VectorObject& object, QPointF offset) {
    // A non-finite rotation counts as 0. The offset turns counter-clockwise in the y-up page: at
    // 90° the offset (0, 10) becomes (-10, 0) from the centre.
    const double r = std::isfinite(object.rotation) ? object.rotation * M_PI / 180 : 0;
    const double c = std::cos(r), s = std::sin(r);
    return frameCenter(object) + QPointF(offset.x() * c - offset.y() * s, offset.x() * s + offset.y() * c);
}

PagePoints turnedPoints(const VectorObject& object) {
    // It returns the stored points as they are when there is no turn to apply, using the same
    // non-finite rule as turnedFramePoint.
    if (!std::isfinite(object.rotation) || object.rotation == 0) return object.points;
    const double r = object.rotation * M_PI / 180;
    const double c = std::cos(r), s = std::sin(r);
    const QPointF centre = frameCenter(object);
    PagePoints out;
    out.reserve(object.points.size());
    for (const QPointF& q : object.points) {
        const QPointF d = q - centre;
        out.append(centre + QPointF(d.x() * c - d.y() * s, d.x() * s + d.y() * c));
    }
    return out;
}

bool nearRotateKnob(const VectorObject& object, QPointF p, double lift, double reach) {
    // The knob sits straight above the centre at half the height plus lift and turns with the
    // object; the distance must be strictly less than reach.
    const QPointF knob = turnedFramePoint(object, QPointF(0, object.height / 2 + lift));
    return std::hypot(p.x() - knob.x(), p.y() - knob.y()) < reach;
}

bool nearScaleCorner(const VectorObject& object, QPointF p, double reach) {
    const double hw = object.width / 2, hh = object.height / 2;
    // The corners are offsets from the centre built from the stored width and height, then turned
    // like the knob.
    const QPointF corners[] = {{-hw, hh}, {hw, hh}, {-hw, -hh}, {hw, -hh}};
    return std::any_of(std::begin(corners), std::end(corners), [&](QPointF c) {
        const QPointF at = turnedFramePoint(object, c);
        return std::hypot(p.x() - at.x(), p.y() - at.y()) < reach;
    });
}

std::vector<int> selectedIndices(const VectorDocument& document, const QSet<QUuid>& ids) {
    std::vector<int> out;
    // An empty selection returns before the scan; identifiers not on the page add nothing, and
    // duplicated identifiers add every index that holds them.
    if (ids.isEmpty()) return out;
    for (int i = 0; i < int(document.objects.size()); ++i)
        if (ids.contains(document.objects[size_t(i)].id)) out.push_back(i);
    return out;
}

bool allFinite(const PagePoints& points) {
    // An empty list counts as finite.
    return std::all_of(points.begin(), points.end(),
                       [](const QPointF& p) { return std::isfinite(p.x()) && std::isfinite(p.y()); });
}

}  // namespace DesignEdits
