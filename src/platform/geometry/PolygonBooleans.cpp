#include "platform/geometry/PolygonBooleans.h"

#include <clipper.hpp>

#include <cmath>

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
