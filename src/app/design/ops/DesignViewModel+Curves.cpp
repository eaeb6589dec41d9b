// Convert to curves, centre guidelines and snapping.
#include "app/design/ops/DesignObjectEdits.h"
#include "app/design/ops/DesignViewModel.h"

#include <cmath>

namespace {

// Returns n points on the ellipse inscribed in the object's frame, then repeats the first point to
// close the ring, so the result has n + 1 points. Odd-numbered points sit at innerFactor of the
// radius. For example, n = 10 with innerFactor 0.45 gives five outer tips and five inner points at
// 45%, then the closing point, for 11 in all.
PagePoints ringAround(const VectorObject& o, std::int64_t n, double innerFactor, double startAngle) {
    const double cx = o.x + o.width / 2, cy = o.y + o.height / 2, a = o.width / 2, b = o.height / 2;
    PagePoints out;
    out.reserve(qsizetype(n + 1));
    for (std::int64_t i = 0; i < n; ++i) {
        const double t = 2 * M_PI * double(i) / double(n) + startAngle;
        const double r = (i % 2 == 1) ? innerFactor : 1.0;
        out.append(QPointF(cx + r * a * std::cos(t), cy + r * b * std::sin(t)));
    }
    out.append(out.front());
    return out;
}

// Traces the frame's four corners and repeats the first corner to close the ring, giving 5 points.
PagePoints frameRectangle(const VectorObject& o) {
    return {{o.x, o.y}, {o.x + o.width, o.y}, {o.x + o.width, o.y + o.height}, {o.x, o.y + o.height}, {o.x, o.y}};
}

}  // namespace

void DesignViewModel::convertSelectionToCurves() {
    const auto target = selectedObject();
    // The index is -1 when nothing is selected or the selected id is not in the document, so both
    // cases take the refusal below.
    const int index = target ? document().indexOf(target->id) : -1;
    if (index < 0) {
        statusText = QStringLiteral("Select an object to convert");
        return;
    }
    const VectorObject& o = *target;
    // Any object with three or more points already counts as a path, so nothing is edited.
    if (o.points.size() >= 3) {
        statusText = QStringLiteral("Already curves \u00B7 %1 nodes").arg(o.points.size());
        lastToolAction = QStringLiteral("toCurves:noop");
        return;
    }
    using K = VectorShapeKind;
    // Sides are clamped before they become point counts for the polygon and star rings.
    const std::int64_t sides = DesignGeometry::clampSides(o.sides);
    PagePoints nodes;
    switch (o.kind) {
    case K::rectangle: case K::graphPaper: case K::basicShape: nodes = frameRectangle(o); break;
    case K::polygon: nodes = ringAround(o, sides, 1.0, -M_PI / 2); break;
    // The star alternates outer and inner points, so 5 sides gives 10 nodes plus the closing one.
    case K::star: nodes = ringAround(o, 2 * sides, 0.45, -M_PI / 2); break;
    // The ellipse is approximated by 32 points plus the closing point, so it reports 33 nodes.
    case K::ellipse: nodes = ringAround(o, 32, 1.0, 0); break;
    default:
        statusText = QStringLiteral("Convert to Curves \u2014 already path / unsupported");
        lastToolAction = QStringLiteral("toCurves:noop");
        return;
    }
    // The index found above is reused inside the edit, so the object list must not change between
    // the lookup and this mutation.
    page_->document.mutate([&](VectorDocument& d) {
        VectorObject& w = d.objects[size_t(index)];
        w.points = nodes;
        // Ring starts are cleared so the new point list reads as a single ring.
        w.ringStarts.clear();
        w.kind = K::freehand;
        w.fillOpacity = 0;
    });
    // The count includes the closing duplicate, so a rectangle reports 5 nodes.
    statusText = QStringLiteral("Converted to curves \u00B7 %1 nodes").arg(nodes.size());
    lastToolAction = QStringLiteral("toCurves");
}

void DesignViewModel::addGuidelineThroughSelectionCenter() {
    const auto o = selectedObject();
    if (!o) {
        statusText = QStringLiteral("Select an object for center guideline");
        return;
    }
    Guideline v, h;
    v.orientation = GuidelineOrientation::vertical;
    // The frame centre is converted from points to millimetres at 72 points per 25.4 mm. For
    // example, x 0 with width 144 gives 72 pt, which is 25.4 mm.
    v.positionMM = (o->x + o->width * 0.5) * 25.4 / 72;
    h.orientation = GuidelineOrientation::horizontal;
    h.positionMM = (o->y + o->height * 0.5) * 25.4 / 72;
    // Both guidelines are appended in one edit, vertical first.
    page_->document.mutate([&](VectorDocument& d) {
        d.guidelines.push_back(v);
        d.guidelines.push_back(h);
    });
    statusText = QStringLiteral("Guidelines through center");
    lastToolAction = QStringLiteral("guideCenter");
}

QPointF DesignViewModel::snap(QPointF p) const {
    const VectorDocument& d = document();
    if (!d.snapToGrid) return p;
    // A grid step of zero or less leaves the coordinates unrounded.
    QPointF q = DesignGeometry::snapToGridStep(p, d.gridSpacingMM);
    // 1 mm, inclusive; the hair over it keeps "exactly 1 mm" inside after rounding.
    constexpr double kGuideReach = 72 / 25.4 + 1e-9;
    // In list order, each guideline testing the point as the ones before left it.
    for (const Guideline& g : d.guidelines) {
        // Guideline positions are stored in millimetres, so each is turned back into page points
        // before it is compared.
        const double at = mmToPoints(g.positionMM);
        if (g.orientation == GuidelineOrientation::vertical) {
            if (std::abs(q.x() - at) <= kGuideReach) q.setX(at);
        } else if (std::abs(q.y() - at) <= kGuideReach) {
            q.setY(at);
        }
    }
    return q;
}

// Returns false for an index out of range and true at once when the object already has three or
// more points. Otherwise it generates an outline for the kind. Only rectangle, basic shape and
// ellipse become freehand. The other kinds keep their kind but gain outline points.
bool DesignViewModel::ensurePathPoints(int index) {
    if (index < 0 || index >= int(document().objects.size())) return false;
    const VectorObject& o = document().objects[size_t(index)];
    if (o.points.size() >= 3) return true;
    using K = VectorShapeKind;
    const std::int64_t sides = DesignGeometry::clampSides(o.sides);
    PagePoints pts;
    std::optional<K> newKind;
    switch (o.kind) {
    case K::rectangle: case K::basicShape: pts = frameRectangle(o); newKind = K::freehand; break;
    case K::text: case K::photo: case K::graphPaper: case K::extruded: pts = frameRectangle(o); break;
    // This uses 24 ellipse points, fewer than the 32 that convert-to-curves uses.
    case K::ellipse: pts = ringAround(o, 24, 1.0, 0); newKind = K::freehand; break;
    case K::polygon: pts = ringAround(o, sides, 1.0, -M_PI / 2); break;
    case K::star: pts = ringAround(o, 2 * sides, 0.45, -M_PI / 2); break;
    // The spiral has 97 points covering three turns (6π). Its radius grows linearly from the
    // centre at t = 0 to half the frame at t = 1.
    case K::spiral: {
        const double cx = o.x + o.width / 2, cy = o.y + o.height / 2;
        for (int k = 0; k <= 96; ++k) {
            const double t = k / 96.0, a = 6 * M_PI * t;
            pts.append(QPointF(cx + t * o.width / 2 * std::cos(a), cy + t * o.height / 2 * std::sin(a)));
        }
        break;
    }
    default:
        // Any other kind with exactly two points is left as it is and still counts as having a
        // path.
        if (o.points.size() == 2) return true;
        pts = frameRectangle(o);
        break;
    }
    page_->document.mutate([&](VectorDocument& d) {
        VectorObject& w = d.objects[size_t(index)];
        DesignEdits::setPointsRefit(w, pts);
        if (newKind) w.kind = *newKind;
    });
    // Success means the stored object ended up with more than one point after the refit.
    return document().objects[size_t(index)].points.size() > 1;
}
