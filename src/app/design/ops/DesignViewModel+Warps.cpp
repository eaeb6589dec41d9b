// Perspective, envelope and mirror warps of the selection's points.
#include "app/design/ops/DesignObjectEdits.h"
#include "app/design/ops/DesignViewModel.h"

#include <algorithm>
#include <cmath>

namespace {

// Index of the inspector's object in the document, or -1 when nothing is selected or its id is no
// longer on the page.
int targetIndex(const DesignViewModel& d) {
    const auto o = d.selectedObject();
    return o ? d.document().indexOf(o->id) : -1;
}

// The check ignores case and repeated warps never stack their prefixes: "Star" becomes
// "Perspective:Star" once, and a second perspective leaves it as it is.
void prefixName(VectorObject& o, const QString& word) {
    if (!o.name.toLower().contains(word.toLower())) o.name = word + QLatin1Char(':') + o.name;
}

}  // namespace

// Draws each point toward the vertical centre line in proportion to its distance from the top: t
// is 0 at the top and 1 at the bottom. With pull 0.5, a bottom point 40 right of centre ends 20
// right of it. k equals pull for widths of 1 or more and shrinks for narrower shapes. The result
// becomes a freehand path.
void DesignViewModel::applyPerspectiveSelection(double pull) {
    const int i = targetIndex(*this);
    if (i < 0) {
        statusText = QStringLiteral("Select a shape for perspective");
        return;
    }
    // A shape drawn from its frame gets its closed outline first (the first
    // point repeated), so the warp keeps every side.
    ensurePathPoints(i);
    VectorObject o = document().objects[size_t(i)];
    PagePoints s = o.points;
    const QRectF b = DesignGeometry::bounds(s);
    // Also catches bounds holding NaN, since the comparison fails for them.
    if (!(b.bottom() > b.top())) return;  // flat: nothing to recede
    const double cx = b.center().x(), w = b.width(), h = std::max(b.height(), 1.0);
    const double k = pull * w / std::max(w, 1.0);
    for (QPointF& p : s) {
        const double t = (p.y() - b.top()) / h;
        p.setX(p.x() + k * t * (cx - p.x()));
    }
    DesignEdits::movePointsRefit(o, s);
    o.kind = VectorShapeKind::freehand;
    prefixName(o, QStringLiteral("Perspective"));
    page_->document.mutate([&](VectorDocument& d) { d.objects[size_t(i)] = o; });
    statusText = QStringLiteral("Perspective applied");
    lastToolAction = QStringLiteral("perspective");
}

// Maps each point by its fractions u and v across the frame onto the line between two curves. a
// bends one edge by a·h·sin(πu), so the bulge peaks at mid-width: with a = 0.2, u = 0.5 and v = 1,
// the point lands at y + 1.27h. A non-finite a leaves the object untouched and sets no status.
void DesignViewModel::applyEnvelope(double a) {
    const int i = targetIndex(*this);
    if (i < 0) {
        statusText = QStringLiteral("Select object for Envelope");
        lastToolAction = QStringLiteral("envelope:needSelection");
        return;
    }
    if (!std::isfinite(a)) return;
    ensurePathPoints(i);
    VectorObject o = document().objects[size_t(i)];
    const double x = o.x, y = o.y, w = std::max(o.width, 1.0), h = std::max(o.height, 1.0);
    PagePoints p = o.points;
    for (QPointF& q : p) {
        const double u = (q.x() - x) / w, v = (q.y() - y) / h;
        const QPointF bottom(x + 0.06 * w + 0.99 * w * u, y - 0.03 * h + 0.07 * h * u);
        const QPointF top(x - 0.03 * w + 0.97 * w * u,
                          y + (1.02 + 0.15 * a) * h + (0.03 + 0.05 * a) * h * u + a * h * std::sin(M_PI * u));
        q = bottom + v * (top - bottom);
    }
    DesignEdits::movePointsRefit(o, p);
    prefixName(o, QStringLiteral("Envelope"));
    page_->document.mutate([&](VectorDocument& d) { d.objects[size_t(i)] = o; });
    statusText = QStringLiteral("Envelope warp applied");
    lastToolAction = QStringLiteral("envelope");
}

// Reflects every selected object about the centre of the union of their unrotated frames, so the
// group keeps its place as a whole.
void DesignViewModel::mirrorSelection(bool horizontal) {
    const std::vector<int> indices = DesignEdits::selectedIndices(document(), selectedIDs());
    if (indices.empty()) {
        statusText = QStringLiteral("Select objects to mirror");
        return;
    }
    QRectF box;
    // A default QRectF is null, so the first frame seeds the union.
    for (int i : indices) box = box.isNull() ? document().objects[size_t(i)].frame() : box.united(document().objects[size_t(i)].frame());
    const QPointF c = box.center();
    for (int i : indices) {
        ensurePathPoints(i);
        VectorObject o = document().objects[size_t(i)];
        // A reflection reverses the sense of a turn, so the angle changes sign.
        o.rotation = -o.rotation;
        PagePoints p = o.points;
        // With a centre at x 100, a point at x 130 moves to x 70.
        for (QPointF& q : p) q = horizontal ? QPointF(2 * c.x() - q.x(), q.y()) : QPointF(q.x(), 2 * c.y() - q.y());
        DesignEdits::movePointsRefit(o, p);
        page_->document.mutate([&](VectorDocument& d) { d.objects[size_t(i)] = o; });
    }
    statusText = horizontal ? QStringLiteral("Mirrored horizontally") : QStringLiteral("Mirrored vertically");
    lastToolAction = horizontal ? QStringLiteral("mirrorH") : QStringLiteral("mirrorV");
}
