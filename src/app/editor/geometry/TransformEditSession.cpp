/*
 * Backs TransformEditSession with its enum table for the two kinds, the starting session, and
 * point setters that keep every coordinate within the allowed band. Equality compares both point
 * lists exactly, not with QPointF's fuzzy comparison.
 */
#include "app/editor/geometry/TransformEditSession.h"

#include <cmath>

namespace {

// Entries must follow the enum's declaration order; the static_assert enforces this and the count
// of two.
constexpr EnumCase<TransformEditKind> kKinds[] = {
    {TransformEditKind::perspective, "perspective", "Perspective", nullptr},
    {TransformEditKind::warp, "warp", "Warp", nullptr},
};
static_assert(enumTableInOrder(kKinds) && std::size(kKinds) == 2);

// fmax and fmin let a number win over NaN, so NaN lands on the lower bound.
double clampCoordinate(double v) {
    // For example, 1.2 becomes 1.05, −0.3 becomes −0.05 and 0.4 stays 0.4.
    return std::fmin(std::fmax(v, TransformEditSession::kMinCoordinate), TransformEditSession::kMaxCoordinate);
}

void setPoint(std::vector<QPointF>& points, int at, QPointF to) {
    // An index outside the list changes nothing; the list never grows.
    if (at < 0 || at >= int(points.size())) return;
    points[std::size_t(at)] = QPointF(clampCoordinate(to.x()), clampCoordinate(to.y()));
}

// QPointF's own == is fuzzy; an edit is equal only to the very same values.
bool samePoints(const std::vector<QPointF>& a, const std::vector<QPointF>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].x() != b[i].x() || a[i].y() != b[i].y()) return false;
    return true;
}

}  // namespace

std::span<const EnumCase<TransformEditKind>> EnumTraits<TransformEditKind>::cases() { return kKinds; }

TransformEditSession TransformEditSession::identity(TransformEditKind kind) {
    TransformEditSession s;
    s.kind = kind;
    // Order: top-left, top-right, bottom-right, bottom-left.
    s.corners = {{0.05, 0.05}, {0.95, 0.05}, {0.95, 0.95}, {0.05, 0.95}};
    // The mesh lies on the photo's edges and centre lines, so at first it leaves the photo
    // unchanged.
    s.mesh = {{0, 0}, {0.5, 0}, {1, 0}, {0, 0.5}, {0.5, 0.5}, {1, 0.5}, {0, 1}, {0.5, 1}, {1, 1}};
    return s;
}

void TransformEditSession::setCorner(int at, QPointF to) { setPoint(corners, at, to); }

void TransformEditSession::setMeshPoint(int at, QPointF to) { setPoint(mesh, at, to); }

bool operator==(const TransformEditSession& a, const TransformEditSession& b) {
    // Both lists are compared whatever the kind, so a change to the list that is not rendered
    // still makes two sessions unequal.
    return a.kind == b.kind && samePoints(a.corners, b.corners) && samePoints(a.mesh, b.mesh);
}
