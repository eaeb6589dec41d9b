// Hit testing, the selection rules of the tools and the two drag sessions.
#include "app/design/ops/DesignObjectEdits.h"
#include "app/design/ops/DesignViewModel.h"
#include "app/design/model/PageLimits.h"

#include <QLineF>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace {
// Objects picked by their frame take clicks up to 4 points outside it, so a frame spanning x 10 to
// 50 answers from 6 to 54.
constexpr double kHitMargin = 4;
// Half the 16-point band in which a drawn stroke takes a click.
constexpr double kStrokeReach = 8;

// Projects p onto the segment and clamps the fraction to 0…1, so a point past an end measures to
// that end; for a=(0,0), b=(10,0), p=(15,3), t clamps to 1 and the distance is about 5.83. A
// zero-length segment measures to a.
double segmentDistance(QPointF p, QPointF a, QPointF b) {
    const QPointF ab = b - a;
    const double len2 = QPointF::dotProduct(ab, ab);
    const double t = len2 > 0 ? std::clamp(QPointF::dotProduct(p - a, ab) / len2, 0.0, 1.0) : 0.0;
    return QLineF(p, a + t * ab).length();
}

// A wire is its segments: the empty corners of its frame belong to whatever lies beneath.
bool wireContains(const VectorObject& o, QPointF p) {
    // Starting at 1 pairs each point with the one before it, so a list of fewer than two points
    // has no segments and takes no click.
    for (qsizetype i = 1; i < o.points.size(); ++i)
        if (segmentDistance(p, o.points[i - 1], o.points[i]) <= kStrokeReach) return true;
    return false;
}

// Paths drawn as their points are picked as drawn: along the stroke, and
// inside when closed. Dimensions, scale bars and graph paper keep their frame
// (their labels and cells lie between the points).
bool pickedAsDrawn(const VectorObject& o) {
    using K = VectorShapeKind;
    switch (o.kind) {
    case K::polygon: case K::star: case K::line: case K::freehand: case K::spiral: case K::arrow: case K::connector:
        // With fewer than two points there is no stroke to follow, so the object falls back to its
        // frame.
        return o.points.size() >= 2;
    default: return false;
    }
}
}  // namespace

// Walks the objects from the back of the list, so the last one added wins where several overlap.
// Wires are tested by their segments, unrotated drawn paths by pathHolds, and everything else by
// its frame grown by kHitMargin.
std::optional<VectorObject> DesignViewModel::hitTest(QPointF p) const {
    const auto& objects = document().objects;
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
        if (it->kind == VectorShapeKind::circuit && it->circuitKind == CircuitKind::wire && it->points.size() >= 2) {
            if (wireContains(*it, p)) return *it;
            continue;
        }
        // A finite non-zero rotation sends a drawn path to the frame test instead; a non-finite
        // rotation is treated like zero.
        if (pickedAsDrawn(*it) && (!std::isfinite(it->rotation) || it->rotation == 0)) {
            // The reach widens by half the stroke, with a negative width counted as 0 and one past
            // kMaxStrokeMM counted as that maximum.
            if (DesignEdits::pathHolds(*it, p, kStrokeReach + mmToPoints(std::clamp(it->strokeWidthMM, 0.0, PageLimits::kMaxStrokeMM)) / 2))
                return *it;
            // A path that misses gets no frame test, so a click in the open space of a line falls
            // through to the objects below.
            continue;
        }
        const QRectF grown = DesignEdits::normalizedFrame(*it).adjusted(-kHitMargin, -kHitMargin, kHitMargin, kHitMargin);
        if (grown.contains(p)) return *it;
    }
    return std::nullopt;
}

// Returns whether something is selected afterwards. An existing selection is kept untouched;
// otherwise it tries an exact hit, then the object whose frame centre is nearest among frames
// grown by expand, then the page's only object wherever the click was.
bool DesignViewModel::ensureSelection(QPointF p, double expand) {
    if (!selectedIDs().isEmpty()) return true;
    auto selectOnly = [&](const VectorObject& o) {
        selection_->selectedIDs = QSet<QUuid>{o.id};
        syncProps(o);
        return true;
    };
    if (auto hit = hitTest(p)) return selectOnly(*hit);
    const auto& objects = document().objects;
    const VectorObject* best = nullptr;
    double bestDistance = std::numeric_limits<double>::max();
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
        const QRectF grown = DesignEdits::normalizedFrame(*it).adjusted(-expand, -expand, expand, expand);
        if (!grown.contains(p)) continue;
        const double d = QLineF(DesignEdits::frameCenter(*it), p).length();
        // Strictly smaller only: on a tie the object nearer the top stays.
        if (d < bestDistance) {
            bestDistance = d;
            best = &*it;
        }
    }
    if (best) return selectOnly(VectorObject(*best));
    // A lone object is chosen even when p lies far outside it.
    if (objects.size() == 1) return selectOnly(VectorObject(objects.front()));
    return false;
}

// Does nothing when two or more objects are already selected. Otherwise the selection becomes the
// two objects whose frame centres are nearest p. stable_sort keeps document order on ties:
// distances 5, 3, 3 give order 1, 2, 0, so objects 1 and 2 are chosen and the inspector shows
// object 1.
void DesignViewModel::ensurePairSelection(QPointF p) {
    if (selectedIDs().size() > 1) return;
    // On a page with one object this call is what selects it, since the code below returns early.
    ensureSelection(p, 64);
    const auto& objects = document().objects;
    if (objects.size() < 2) return;
    std::vector<int> order(objects.size());
    std::iota(order.begin(), order.end(), 0);
    std::vector<double> distance(objects.size());
    for (size_t i = 0; i < objects.size(); ++i) distance[i] = QLineF(DesignEdits::frameCenter(objects[i]), p).length();
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return distance[size_t(a)] < distance[size_t(b)]; });
    const VectorObject nearest = objects[size_t(order[0])];
    selection_->selectedIDs = QSet<QUuid>{nearest.id, objects[size_t(order[1])].id};
    syncProps(nearest);
}

// Snapshots the press point and, for each selected object, its origin and its points, keyed by id.
// The maps are cleared first so no object from an earlier drag lingers; an object with no points
// gets no points entry.
void DesignViewModel::beginMoveSession(QPointF p) {
    DesignDragSession& s = selection_->drag;
    s.moveStart = p;
    s.moveOrigins.clear();
    s.movePointOrigins.clear();
    for (const VectorObject& o : document().objects) {
        if (!selectedIDs().contains(o.id)) continue;
        s.moveOrigins.insert(o.id, QPointF(o.x, o.y));
        if (!o.points.isEmpty()) s.movePointOrigins.insert(o.id, o.points);
    }
}

// Snapshots each selected object's frame, rotation and points at the press, keyed by id, replacing
// any earlier session's bases.
void DesignViewModel::beginFreeTransformSession(QPointF p) {
    DesignDragSession& s = selection_->drag;
    s.moveStart = p;
    s.freeTransformBases.clear();
    for (const VectorObject& o : document().objects)
        if (selectedIDs().contains(o.id))
            s.freeTransformBases.insert(o.id, FreeTransformBase{o.x, o.y, o.width, o.height, o.rotation, o.points});
}
