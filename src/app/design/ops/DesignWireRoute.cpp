/*
 * Settles a new wire's polyline so the page shows no joint with another net. apartFromOtherNets
 * first asks the maze module: it keeps the given route when that is clear of part bodies, dots and
 * other-net wires, and otherwise searches a lattice at half the step. Only when that search fails
 * does it build nets by union-find over wire end ports and gather the wires that touch neither
 * end's net. It then tests the given route, and after it a fixed list of corner and jog shapes,
 * against each gathered wire with staysApart.
 */
#include "app/design/ops/DesignWireRoute.h"
#include "app/design/ops/WireNetSets.h"
#include "app/design/ops/WirePageGeometry.h"

#include "app/design/ops/DesignWireMaze.h"

#include <QHash>
#include <QLineF>

#include <algorithm>
#include <cmath>
#include <limits>

namespace DesignWireRoute {

namespace {

// Closer than this, two lines read as one on the page.
constexpr double kTouch = 0.75;
// At infinite distance, so pointOnRoute never treats a point as lying at an excepted end; the
// route's own bends get no exemption.
const QPointF kNowhere(std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity());

using wiregeometry::distanceToLine;
using wiregeometry::distanceToSegment;

// Two segments on one line sharing more than a touch of length.
bool overlap(QPointF a, QPointF b, QPointF c, QPointF d) {
    // A segment no longer than kTouch has no usable direction, so it is never counted as
    // overlapping.
    if (QLineF(a, b).length() <= kTouch || QLineF(c, d).length() <= kTouch) return false;
    if (distanceToLine(c, a, b) > kTouch || distanceToLine(d, a, b) > kTouch) return false;
    const QPointF u = (b - a) / QLineF(a, b).length();
    // Project c and d onto a–b and clip to [0, length]: a=(0,0), b=(10,0), c=(8,0), d=(20,0) gives
    // lo 8 and hi 10, a shared 2 > 0.75.
    const double c0 = QPointF::dotProduct(c - a, u), d0 = QPointF::dotProduct(d - a, u);
    const double lo = std::max(0.0, std::min(c0, d0)), hi = std::min(QLineF(a, b).length(), std::max(c0, d0));
    return hi - lo > kTouch;
}

// A point of one on a segment of the other, away from the points excepted.
bool pointOnRoute(QPointF p, const PagePoints& route, QPointF exceptA, QPointF exceptB) {
    // Near an excepted point the touch is allowed, which lets the route's own port ends rest on
    // the other wire.
    if (QLineF(p, exceptA).length() <= kTouch || QLineF(p, exceptB).length() <= kTouch) return false;
    for (qsizetype i = 1; i < route.size(); ++i)
        if (distanceToSegment(p, route[i - 1], route[i]) <= kTouch) return true;
    return false;
}

using wirenets::Nets;
using wirenets::portKey;

}  // namespace

bool staysApart(const PagePoints& route, const PagePoints& other) {
    if (route.size() < 2 || other.size() < 2) return true;
    for (qsizetype i = 1; i < route.size(); ++i)
        for (qsizetype j = 1; j < other.size(); ++j)
            if (overlap(route[i - 1], route[i], other[j - 1], other[j])) return false;
    // The route's bends on the other wire, the other's bends and ends on the route.
    for (qsizetype i = 1; i + 1 < route.size(); ++i)
        if (pointOnRoute(route[i], other, kNowhere, kNowhere)) return false;
    // Every point of the other wire, ends included, is tested, so another net's end or bend may
    // not sit on the route.
    for (const QPointF& q : other)
        if (pointOnRoute(q, route, route.front(), route.back())) return false;
    return true;
}

PagePoints apartFromOtherNets(const VectorDocument& d, const PagePoints& route, const WirePortPick& a,
                              const WirePortPick& b, double step) {
    if (route.size() < 2) return route;
    // Round parts and other nets' dots and wires where there is a way.
    const DesignWireMaze::Obstacles obstacles = DesignWireMaze::obstaclesFor(d, a, b);
    if (DesignWireMaze::isClear(obstacles, route)) return route;
    // Only reached when the given route is not clear; a found lattice route is returned without
    // the staysApart tests below.
    if (const auto found = DesignWireMaze::search(obstacles, route.front(), route.back(), step / 2)) return *found;
    Nets nets;
    for (const VectorObject& w : d.objects) {
        if (w.circuitKind != CircuitKind::wire || !w.wireFromObjectID || !w.wireFromPortID || !w.wireToObjectID ||
            !w.wireToPortID)
            continue;
        nets.merge(portKey(*w.wireFromObjectID, *w.wireFromPortID), portKey(*w.wireToObjectID, *w.wireToPortID));
    }
    const QString netA = nets.find(portKey(a.objectID, a.port)), netB = nets.find(portKey(b.objectID, b.port));
    std::vector<const PagePoints*> others;
    for (const VectorObject& w : d.objects) {
        if (w.kind != VectorShapeKind::circuit || w.circuitKind != CircuitKind::wire || w.points.size() < 2) continue;
        const std::optional<QUuid> fo = w.wireFromObjectID, fp = w.wireFromPortID;
        const std::optional<QUuid> to = w.wireToObjectID, tp = w.wireToPortID;
        bool same = false;
        if (fo && fp) same = same || nets.find(portKey(*fo, *fp)) == netA || nets.find(portKey(*fo, *fp)) == netB;
        if (to && tp) same = same || nets.find(portKey(*to, *tp)) == netA || nets.find(portKey(*to, *tp)) == netB;
        if (!same) others.push_back(&w.points);
    }
    const auto apart = [&](const PagePoints& r) {
        return std::all_of(others.begin(), others.end(), [&](const PagePoints* o) { return staysApart(r, *o); });
    };
    // Even a route the obstacles rejected is kept when no other-net wire lies along or on it.
    if (others.empty() || apart(route)) return route;
    const QPointF pA = route.front(), pB = route.back();
    std::vector<PagePoints> tries;
    tries.push_back({pA, QPointF(pB.x(), pA.y()), pB});
    tries.push_back({pA, QPointF(pA.x(), pB.y()), pB});
    const double midX = (pA.x() + pB.x()) / 2, midY = (pA.y() + pB.y()) / 2;
    // Offsets 0, ±1 … ±12 steps from the midpoint, with 0 taken once: 25 offsets, each giving one
    // vertical-middle and one horizontal-middle jog, 52 tries with the two corners.
    for (int k = 0; k <= 12; ++k)
        for (const int side : {1, -1}) {
            if (k == 0 && side < 0) continue;
            const double x = midX + side * k * step, y = midY + side * k * step;
            tries.push_back({pA, QPointF(x, pA.y()), QPointF(x, pB.y()), pB});
            tries.push_back({pA, QPointF(pA.x(), y), QPointF(pB.x(), y), pB});
        }
    for (PagePoints& t : tries) {
        // Drop bends that lie on a straight run, so a jog never leaves a zero-length stub.
        PagePoints clean{t.front()};
        // With pA=(0,0), pB=(20,10) and step 5, the y=0 jog {pA,(0,0),(20,0),pB} loses its
        // repeated first bend; the last point is kept even when near, so the route still ends at
        // pB.
        for (qsizetype i = 1; i < t.size(); ++i)
            if (QLineF(t[i], clean.back()).length() > kTouch || i + 1 == t.size()) clean.append(t[i]);
        if (apart(clean)) return clean;
    }
    // When no try stays apart, the given route comes back unchanged.
    return route;
}

}  // namespace DesignWireRoute
