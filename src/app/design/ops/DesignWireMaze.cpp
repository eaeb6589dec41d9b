#include "app/design/ops/DesignWireMaze.h"
#include "app/design/ops/WireNetSets.h"
#include "app/design/ops/WirePageGeometry.h"

#include <QHash>
#include <QLineF>

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>
#include <tuple>

namespace DesignWireMaze {

namespace {

// Closer than this, two lines read as one on the page.
constexpr double kTouch = 0.75;
// A port dot is 6 pt across: a wire nearer its centre than this runs through it.
constexpr double kDotClear = 3.5;
// A wire this near a part's outline reads as part of it.
constexpr double kBodyMargin = 1.0;
// What a bend costs, in lattice steps: a longer way round beats a staircase.
constexpr double kBendSteps = 4;
// Lattice lines beyond the two ends on every side; more when parts lie in the way.
constexpr int kReach = 40;
constexpr int kMaxLines = 400;

using wiregeometry::distanceToLine;
using wiregeometry::distanceToSegment;

// The segment p–q lying along u–v for some length.
bool alongOf(QPointF p, QPointF q, QPointF u, QPointF v) {
    const double len = QLineF(u, v).length();
    if (len <= 0) return false;
    if (distanceToLine(p, u, v) > kTouch || distanceToLine(q, u, v) > kTouch) return false;
    const QPointF dir = (v - u) / len;
    const double p0 = QPointF::dotProduct(p - u, dir), q0 = QPointF::dotProduct(q - u, dir);
    return std::min(std::max(p0, q0), len) - std::max(std::min(p0, q0), 0.0) > 1e-6;
}

// Whether the segment passes through the open rectangle (Liang–Barsky);
// touching its outline is not passing through.
bool crossesRect(QPointF p, QPointF q, const QRectF& r) {
    constexpr double e = 1e-9;
    double t0 = 0, t1 = 1;
    const double dx = q.x() - p.x(), dy = q.y() - p.y();
    const auto clip = [&](double pk, double qk) {
        if (pk == 0) return qk > 0;  // parallel to this side: through only when within it
        const double t = qk / pk;
        if (pk < 0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
        return t0 < t1;
    };
    return clip(-dx, p.x() - r.left() - e) && clip(dx, r.right() - p.x() - e) && clip(-dy, p.y() - r.top() - e) &&
           clip(dy, r.bottom() - p.y() - e);
}

// The pieces of p–q farther than r from c, appended to `out`.
void outsideOf(QPointF p, QPointF q, QPointF c, double r, std::vector<std::pair<QPointF, QPointF>>& out) {
    const QPointF d = q - p, f = p - c;
    const double a = QPointF::dotProduct(d, d), b = 2 * QPointF::dotProduct(f, d);
    const double disc = b * b - 4 * a * (QPointF::dotProduct(f, f) - r * r);
    if (a <= 0 || disc <= 0) {
        if (a > 0 || QLineF(p, c).length() >= r) out.emplace_back(p, q);
        return;
    }
    const double t1 = (-b - std::sqrt(disc)) / (2 * a), t2 = (-b + std::sqrt(disc)) / (2 * a);
    if (t1 > 1e-9) out.emplace_back(p, p + d * std::min(t1, 1.0));
    if (t2 < 1 - 1e-9) out.emplace_back(p + d * std::max(t2, 0.0), q);
}

bool stretchClear(const Obstacles& o, QPointF p, QPointF q) {
    for (const Obstacles::Body& b : o.bodies) {
        // Near one of the wire's own ports the outline is its way out: what
        // lies that near is not held against it.
        std::vector<std::pair<QPointF, QPointF>> pieces{{p, q}};
        for (const QPointF& end : b.ends) {
            std::vector<std::pair<QPointF, QPointF>> kept;
            for (const auto& [s, t] : pieces) outsideOf(s, t, end, kBodyMargin + 0.5, kept);
            pieces = std::move(kept);
        }
        const QRectF grown = b.rect.adjusted(-kBodyMargin, -kBodyMargin, kBodyMargin, kBodyMargin);
        for (const auto& [s, t] : pieces)
            if (crossesRect(s, t, grown)) return false;
    }
    for (const QPointF& dot : o.dots)
        if (distanceToSegment(dot, p, q) < kDotClear) return false;
    for (const PagePoints* w : o.wires) {
        for (qsizetype i = 1; i < w->size(); ++i)
            if (alongOf(p, q, (*w)[i - 1], (*w)[i])) return false;
        for (const QPointF& v : *w)
            if (distanceToSegment(v, p, q) <= kTouch) return false;
    }
    return true;
}

// A bend here would sit on another net's wire and read as a joint.
bool bendClear(const Obstacles& o, QPointF at) {
    for (const PagePoints* w : o.wires)
        for (qsizetype i = 1; i < w->size(); ++i)
            if (distanceToSegment(at, (*w)[i - 1], (*w)[i]) <= kTouch) return false;
    return true;
}

// Lattice coordinates: the lines through `from` `pitch` apart, and `to`'s own.
std::vector<double> lines(double from, double to, double lo, double hi, double pitch) {
    std::vector<double> out;
    const int first = int(std::floor((lo - from) / pitch)), last = int(std::ceil((hi - from) / pitch));
    for (int k = first; k <= last; ++k) out.push_back(from + k * pitch);
    out.push_back(to);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end(), [](double a, double b) { return std::abs(a - b) < 1e-6; }), out.end());
    return out;
}

using wirenets::Nets;
using wirenets::portKey;

bool onEdge(const CircuitPort& q) { return q.nx <= 0 || q.nx >= 1 || q.ny <= 0 || q.ny >= 1; }

}  // namespace

Obstacles obstaclesFor(const VectorDocument& d, const WirePortPick& a, const WirePortPick& b) {
    Nets nets;
    for (const VectorObject& w : d.objects)
        if (w.circuitKind == CircuitKind::wire && w.wireFromObjectID && w.wireFromPortID && w.wireToObjectID &&
            w.wireToPortID)
            nets.merge(portKey(*w.wireFromObjectID, *w.wireFromPortID), portKey(*w.wireToObjectID, *w.wireToPortID));
    const QString netA = nets.find(portKey(a.objectID, a.port)), netB = nets.find(portKey(b.objectID, b.port));
    const auto ours = [&](const QUuid& object, const QUuid& port) {
        const QString n = nets.find(portKey(object, port));
        return n == netA || n == netB;
    };

    Obstacles o;
    for (const VectorObject& part : d.objects) {
        if (part.kind != VectorShapeKind::circuit || !part.circuitKind || *part.circuitKind == CircuitKind::wire) continue;
        Obstacles::Body body;
        body.rect = QRectF(part.x, part.y, part.width, part.height);
        // A junction is a dot, nothing more; a part the wire starts inside
        // (a pin header's row) lets it out wherever it goes.
        bool solid = *part.circuitKind != CircuitKind::junction;
        for (const CircuitPort& q : part.ports) {
            const bool end = (part.id == a.objectID && q.id == a.port) || (part.id == b.objectID && q.id == b.port);
            if (end) {
                if (onEdge(q)) body.ends.push_back(part.portPagePoint(q));
                else solid = false;
            }
            if (!ours(part.id, q.id)) o.dots.push_back(part.portPagePoint(q));
        }
        if (solid) o.bodies.push_back(std::move(body));
    }
    for (const VectorObject& w : d.objects) {
        if (w.kind != VectorShapeKind::circuit || w.circuitKind != CircuitKind::wire || w.points.size() < 2) continue;
        bool same = false;
        if (w.wireFromObjectID && w.wireFromPortID) same = same || ours(*w.wireFromObjectID, *w.wireFromPortID);
        if (w.wireToObjectID && w.wireToPortID) same = same || ours(*w.wireToObjectID, *w.wireToPortID);
        if (!same) o.wires.push_back(&w.points);
    }
    return o;
}

bool isClear(const Obstacles& o, const PagePoints& route) {
    if (route.size() < 2) return false;
    for (qsizetype i = 1; i < route.size(); ++i)
        if (!stretchClear(o, route[i - 1], route[i])) return false;
    for (qsizetype i = 1; i + 1 < route.size(); ++i)
        if (!bendClear(o, route[i])) return false;
    return true;
}

std::optional<PagePoints> search(const Obstacles& o, QPointF from, QPointF to, double pitch) {
    if (!(pitch > 0)) return std::nullopt;
    // The lattice: round both ends, and round the parts near them.
    QRectF area = QRectF(from, to).normalized();
    const QRectF near = area.adjusted(-kReach * pitch, -kReach * pitch, kReach * pitch, kReach * pitch);
    for (const Obstacles::Body& b : o.bodies)
        if (b.rect.intersects(near)) area = area.united(b.rect);
    area.adjust(-8 * pitch, -8 * pitch, 8 * pitch, 8 * pitch);
    area = area.united(near);
    double step = pitch;
    while (std::max(area.width(), area.height()) / step > kMaxLines) step *= 2;
    const std::vector<double> xs = lines(from.x(), to.x(), area.left(), area.right(), step);
    const std::vector<double> ys = lines(from.y(), to.y(), area.top(), area.bottom(), step);
    const int nx = int(xs.size()), ny = int(ys.size());
    const auto indexOf = [](const std::vector<double>& v, double x) {
        return int(std::min_element(v.begin(), v.end(), [&](double a, double b) { return std::abs(a - x) < std::abs(b - x); }) -
                   v.begin());
    };
    const int start = indexOf(ys, from.y()) * nx + indexOf(xs, from.x());
    const int goal = indexOf(ys, to.y()) * nx + indexOf(xs, to.x());
    if (start == goal) return std::nullopt;
    const auto point = [&](int n) { return QPointF(xs[std::size_t(n % nx)], ys[std::size_t(n / nx)]); };

    // Stretches and bends, each judged once when the search first asks.
    std::vector<signed char> rightOpen(std::size_t(nx * ny), -1), upOpen(std::size_t(nx * ny), -1),
        bendOpen(std::size_t(nx * ny), -1);
    const auto edgeOpen = [&](int n, int dir) {
        // dir: 0 +x, 1 −x, 2 +y, 3 −y
        const int i = n % nx, j = n / nx;
        int base = n;
        std::vector<signed char>* memo = &rightOpen;
        switch (dir) {
        case 0: if (i + 1 >= nx) return false; break;
        case 1: if (i < 1) return false; base = n - 1; break;
        case 2: if (j + 1 >= ny) return false; memo = &upOpen; break;
        default: if (j < 1) return false; base = n - nx; memo = &upOpen; break;
        }
        signed char& m = (*memo)[std::size_t(base)];
        if (m < 0) m = stretchClear(o, point(base), point(memo == &rightOpen ? base + 1 : base + nx)) ? 1 : 0;
        return m == 1;
    };
    const auto canBend = [&](int n) {
        signed char& m = bendOpen[std::size_t(n)];
        if (m < 0) m = bendClear(o, point(n)) ? 1 : 0;
        return m == 1;
    };
    const int steps[4] = {1, -1, nx, -nx};

    const double bend = kBendSteps * pitch;
    const QPointF goalAt = point(goal);
    const auto estimate = [&](int n) {
        const QPointF p = point(n);
        return std::abs(p.x() - goalAt.x()) + std::abs(p.y() - goalAt.y());
    };
    const std::size_t states = std::size_t(nx * ny) * 5;  // direction of arrival, or none at the start
    std::vector<double> cost(states, std::numeric_limits<double>::infinity());
    std::vector<int> previous(states, -1);
    using Entry = std::tuple<double, int, int>;  // estimate, arrival order, state
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    int arrival = 0;
    const int first = start * 5 + 4;
    cost[std::size_t(first)] = 0;
    open.emplace(estimate(start), arrival++, first);
    int reached = -1;
    while (!open.empty()) {
        const auto [f, order, s] = open.top();
        open.pop();
        const int n = s / 5, came = s % 5;
        if (f - estimate(n) > cost[std::size_t(s)] + 1e-9) continue;
        if (n == goal) {
            reached = s;
            break;
        }
        for (int dir = 0; dir < 4; ++dir) {
            if (came < 4 && (dir ^ 1) == came) continue;  // no way straight back
            const bool turn = came < 4 && dir != came;
            if (turn && !canBend(n)) continue;
            if (!edgeOpen(n, dir)) continue;
            const int m = n + steps[dir];
            const double c = cost[std::size_t(s)] + QLineF(point(n), point(m)).length() + (turn ? bend : 0);
            const int t = m * 5 + dir;
            if (c >= cost[std::size_t(t)]) continue;
            cost[std::size_t(t)] = c;
            previous[std::size_t(t)] = s;
            open.emplace(c + estimate(m), arrival++, t);
        }
    }
    if (reached < 0) return std::nullopt;
    std::vector<int> nodes;
    for (int s = reached; s >= 0; s = previous[std::size_t(s)]) nodes.push_back(s / 5);
    std::reverse(nodes.begin(), nodes.end());
    PagePoints route{from};
    for (std::size_t k = 1; k + 1 < nodes.size(); ++k) {
        const QPointF a = point(nodes[k - 1]), b = point(nodes[k]), c = point(nodes[k + 1]);
        const bool straight = (std::abs(a.x() - b.x()) < 1e-9 && std::abs(b.x() - c.x()) < 1e-9) ||
                              (std::abs(a.y() - b.y()) < 1e-9 && std::abs(b.y() - c.y()) < 1e-9);
        if (!straight) route.append(b);
    }
    route.append(to);
    return route;
}

}  // namespace DesignWireMaze
