#include "platform/geometry/PolygonBooleans.h"

#include <clipper.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace PolygonBooleans {

namespace {

constexpr double kScale = 1000;
// Well inside Clipper's exact range, and far beyond any page.
constexpr double kLimit = 1e12;

ClipperLib::Path toPath(const Ring& ring) {
    ClipperLib::Path path;
    if (ring.size() < 3) return path;
    path.reserve(size_t(ring.size()));
    for (const QPointF& p : ring) {
        const double x = p.x() * kScale, y = p.y() * kScale;
        if (!std::isfinite(x) || !std::isfinite(y) || std::abs(x) > kLimit || std::abs(y) > kLimit) return {};
        const ClipperLib::IntPoint q(ClipperLib::cInt(std::llround(x)), ClipperLib::cInt(std::llround(y)));
        if (!path.empty() && path.back() == q) continue;
        path.push_back(q);
    }
    if (path.size() > 1 && path.front() == path.back()) path.pop_back();
    if (path.size() < 3) path.clear();
    return path;
}

Ring toRing(const ClipperLib::Path& path) {
    Ring ring;
    ring.reserve(qsizetype(path.size() + 1));
    for (const ClipperLib::IntPoint& q : path) ring.append(QPointF(double(q.X) / kScale, double(q.Y) / kScale));
    if (!ring.isEmpty()) ring.append(ring.front());
    return ring;
}

ClipperLib::Path toOpenPath(const Ring& line) {
    ClipperLib::Path path;
    path.reserve(size_t(line.size()));
    for (const QPointF& p : line) {
        const double x = p.x() * kScale, y = p.y() * kScale;
        if (!std::isfinite(x) || !std::isfinite(y) || std::abs(x) > kLimit || std::abs(y) > kLimit) return {};
        const ClipperLib::IntPoint q(ClipperLib::cInt(std::llround(x)), ClipperLib::cInt(std::llround(y)));
        if (!path.empty() && path.back() == q) continue;
        path.push_back(q);
    }
    if (path.size() < 2) path.clear();
    return path;
}

ClipperLib::Path rectPath(const QRectF& r) {
    const QRectF n = r.normalized();
    const auto at = [](double x, double y) {
        return ClipperLib::IntPoint(ClipperLib::cInt(std::llround(x * kScale)), ClipperLib::cInt(std::llround(y * kScale)));
    };
    if (!std::isfinite(n.left()) || !std::isfinite(n.right()) || !std::isfinite(n.top()) || !std::isfinite(n.bottom()) ||
        std::abs(n.left()) * kScale > kLimit || std::abs(n.right()) * kScale > kLimit ||
        std::abs(n.top()) * kScale > kLimit || std::abs(n.bottom()) * kScale > kLimit)
        return {};
    return {at(n.left(), n.top()), at(n.right(), n.top()), at(n.right(), n.bottom()), at(n.left(), n.bottom())};
}

// Where q lies along the polyline: segment index plus the fraction on it.
double along(const Ring& line, QPointF q) {
    double best = 0, bestD = std::numeric_limits<double>::max();
    for (qsizetype i = 0; i + 1 < line.size(); ++i) {
        const QPointF a = line[i], ab = line[i + 1] - a;
        const double len2 = QPointF::dotProduct(ab, ab);
        const double t = len2 > 0 ? std::clamp(QPointF::dotProduct(q - a, ab) / len2, 0.0, 1.0) : 0.0;
        const QPointF d = a + t * ab - q;
        const double dist = QPointF::dotProduct(d, d);
        if (dist < bestD) {
            bestD = dist;
            best = double(i) + t;
        }
    }
    return best;
}

void collect(const ClipperLib::PolyNode& node, std::vector<Ring>& out) {
    for (const ClipperLib::PolyNode* child : node.Childs) {
        if (child->Contour.size() >= 3) out.push_back(toRing(child->Contour));
        collect(*child, out);
    }
}

}  // namespace

std::vector<Ring> combine(const Ring& a, const Ring& b, Operation op) {
    ClipperLib::Clipper clipper;
    const ClipperLib::Path pa = toPath(a), pb = toPath(b);
    if (!pa.empty()) clipper.AddPath(pa, ClipperLib::ptSubject, true);
    if (!pb.empty()) clipper.AddPath(pb, ClipperLib::ptClip, true);
    const ClipperLib::ClipType type = op == Operation::unite      ? ClipperLib::ctUnion
                                      : op == Operation::subtract ? ClipperLib::ctDifference
                                                                  : ClipperLib::ctIntersection;
    ClipperLib::PolyTree tree;
    std::vector<Ring> out;
    if (!clipper.Execute(type, tree, ClipperLib::pftNonZero, ClipperLib::pftNonZero)) return out;
    collect(tree, out);
    return out;
}

std::vector<Ring> clipRingsToRect(const std::vector<Ring>& rings, const QRectF& rect) {
    std::vector<Ring> out;
    const ClipperLib::Path clip = rectPath(rect);
    if (clip.empty()) return out;
    ClipperLib::Clipper clipper;
    bool any = false;
    for (const Ring& r : rings) {
        const ClipperLib::Path p = toPath(r);
        if (p.empty()) continue;
        clipper.AddPath(p, ClipperLib::ptSubject, true);
        any = true;
    }
    if (!any) return out;
    clipper.AddPath(clip, ClipperLib::ptClip, true);
    ClipperLib::PolyTree tree;
    if (!clipper.Execute(ClipperLib::ctIntersection, tree, ClipperLib::pftNonZero, ClipperLib::pftNonZero)) return out;
    collect(tree, out);
    return out;
}

std::vector<Ring> clipPolylineToRect(const Ring& polyline, const QRectF& rect) {
    std::vector<Ring> out;
    const ClipperLib::Path clip = rectPath(rect);
    const ClipperLib::Path line = toOpenPath(polyline);
    if (clip.empty() || line.empty()) return out;
    ClipperLib::Clipper clipper;
    clipper.AddPath(line, ClipperLib::ptSubject, false);
    clipper.AddPath(clip, ClipperLib::ptClip, true);
    ClipperLib::PolyTree tree;
    if (!clipper.Execute(ClipperLib::ctIntersection, tree, ClipperLib::pftNonZero, ClipperLib::pftNonZero)) return out;
    ClipperLib::Paths open;
    ClipperLib::OpenPathsFromPolyTree(tree, open);
    // Clipper may hand runs back reversed or out of order: put them back as
    // they lie along the polyline.
    std::vector<std::pair<double, Ring>> runs;
    for (const ClipperLib::Path& p : open) {
        if (p.size() < 2) continue;
        Ring run;
        run.reserve(qsizetype(p.size()));
        for (const ClipperLib::IntPoint& q : p) run.append(QPointF(double(q.X) / kScale, double(q.Y) / kScale));
        double start = along(polyline, run.front());
        const double end = along(polyline, run.back());
        if (end < start) {
            std::reverse(run.begin(), run.end());
            start = end;
        }
        runs.emplace_back(start, std::move(run));
    }
    std::stable_sort(runs.begin(), runs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& r : runs) out.push_back(std::move(r.second));
    return out;
}

double signedArea(const Ring& ring) {
    double sum = 0;
    for (qsizetype i = 0; i + 1 < ring.size(); ++i)
        sum += ring[i].x() * ring[i + 1].y() - ring[i + 1].x() * ring[i].y();
    if (ring.size() > 2 && ring.front() != ring.back())
        sum += ring.back().x() * ring.front().y() - ring.front().x() * ring.back().y();
    return sum / 2;
}

double area(const std::vector<Ring>& rings) {
    double sum = 0;
    for (const Ring& r : rings) sum += signedArea(r);
    return sum;
}

}  // namespace PolygonBooleans
