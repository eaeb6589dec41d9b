// Object effects: shadows, contour rings, extrusion, offset clones, blend, distort.
#include "app/core/NumberText.h"
#include "app/design/ops/DesignObjectEdits.h"
#include "app/design/ops/DesignViewModel.h"

#include <algorithm>
#include <cmath>

namespace {

// Returns -1 when nothing is selected or the selected id is not found in the document.
int targetIndex(const DesignViewModel& d) {
    const auto o = d.selectedObject();
    return o ? d.document().indexOf(o->id) : -1;
}

// The copy gets a new id so that it is a separate object from its source.
VectorObject freshCopy(const VectorObject& o) {
    VectorObject c = o;
    c.id = QUuid::createUuid();
    return c;
}

// Ring by ring, point by point, as far as both go; a ring closed in both
// stays closed.
std::vector<PagePoints> blendRings(const VectorObject& a, const VectorObject& b, double t) {
    // Rings beyond the shorter ring list are dropped. On a closed pair, the closing point is
    // trimmed before interpolating and re-added afterwards. For example, closed rings of 5 and 9
    // points give 4 mixed points plus the closing one. At t = 0 the result matches a, and at t = 1
    // it matches b.
    const std::vector<PagePoints> ra = DesignEdits::rings(a), rb = DesignEdits::rings(b);
    std::vector<PagePoints> out;
    for (size_t r = 0; r < std::min(ra.size(), rb.size()); ++r) {
        const bool closed = DesignEdits::isClosedRing(ra[r]) && DesignEdits::isClosedRing(rb[r]);
        const qsizetype trim = closed ? 1 : 0;
        const qsizetype n = std::min(ra[r].size(), rb[r].size()) - trim;
        PagePoints ring;
        for (qsizetype j = 0; j < n; ++j) ring.append(ra[r][j] + (rb[r][j] - ra[r][j]) * t);
        if (closed && !ring.isEmpty()) ring.append(ring.front());
        out.push_back(std::move(ring));
    }
    return out;
}

// Scales the points about c.
void scalePoints(VectorObject& o, QPointF c, double sx, double sy) {
    // Only the points move; x, y, width and height are left for the caller to set. For example,
    // with c = (10, 10) and sx = 2, the point (12, 10) becomes (14, 10).
    for (QPointF& p : o.points) p = QPointF(c.x() + sx * (p.x() - c.x()), c.y() + sy * (p.y() - c.y()));
}

}  // namespace

// Reports the refusal and returns -1 when there is no target.
static int effectTarget(DesignViewModel& d, const QString& refusal, const QString& tag) {
    const int i = targetIndex(d);
    if (i < 0) {
        d.statusText = refusal;
        d.lastToolAction = tag + QStringLiteral(":needSelection");
    }
    return i;
}

// Every copy is inserted at the same index, so the last copy made ends lowest in the list and the
// target moves up by the number of copies. Five copies at index 3 leave the target at index 8.
static void insertBelow(DesignViewModel& d, int index, const std::vector<VectorObject>& copiesInOrderMade) {
    d.page().document.mutate([&](VectorDocument& doc) {
        // Each later copy goes under the earlier ones.
        for (const VectorObject& c : copiesInOrderMade) doc.objects.insert(doc.objects.begin() + index, c);
    });
}

// Makes five black copies. k = 1 is offset by 11 at opacity 0.06, and k = 5 is offset by 2.2 at
// opacity 0.30. Once inserted, the k = 5 copy sits lowest in the list and the k = 1 copy sits next
// to the target.
void DesignViewModel::applyDropShadow() {
    const int i = effectTarget(*this, QStringLiteral("Select object for Drop Shadow"), QStringLiteral("dropShadow"));
    if (i < 0) return;
    // The object is held by value because the insertions below reallocate and shift the object
    // list.
    const VectorObject t = document().objects[size_t(i)];
    std::vector<VectorObject> copies;
    for (int k = 1; k <= 5; ++k) {
        const double o = 2.2 * (6 - k);
        VectorObject c = freshCopy(t);
        DesignEdits::translate(c, o, -o);
        c.fillR = c.fillG = c.fillB = 0;
        c.fillOpacity = 0.06 * k;
        c.strokeR = c.strokeG = c.strokeB = 0;
        // The stroke width is kept at 0.05 mm or more even when the source has no stroke.
        c.strokeWidthMM = std::max(t.strokeWidthMM, 0.05);
        c.name = QStringLiteral("Drop Shadow");
        copies.push_back(c);
    }
    insertBelow(*this, i, copies);
    statusText = QStringLiteral("Drop Shadow \u00B7 5 soft clones");
    lastToolAction = QStringLiteral("dropShadow");
}

void DesignViewModel::applyInnerShadow() {
    const int i = effectTarget(*this, QStringLiteral("Select object for Inner Shadow"), QStringLiteral("innerShadow"));
    if (i < 0) return;
    const VectorObject t = document().objects[size_t(i)];
    // The inset is 8% of the shorter side. A 100 × 50 frame gives d = 4, so the copy is 92 × 42 at
    // (x + 4, y + 4), with each side kept at 1 or more.
    const double w = t.width, h = t.height, d = std::min(w, h) * 0.08;
    VectorObject c = freshCopy(t);
    c.x = t.x + d;
    c.y = t.y + d;
    c.width = std::max(w - 2 * d, 1.0);
    c.height = std::max(h - 2 * d, 1.0);
    // The ratios use divisors of at least 1, so a zero-size frame does not divide by zero.
    scalePoints(c, DesignEdits::frameCenter(t), c.width / std::max(w, 1.0), c.height / std::max(h, 1.0));
    c.fillR = 0.05;
    c.fillG = 0.05;
    c.fillB = 0.08;
    c.fillOpacity = 0.45;
    c.name = QStringLiteral("Inner Shadow");
    // The shadow takes index i, which shifts the target to i + 1. There the target's fill opacity
    // is capped at 0.92, and a lower value is left as it is.
    page_->document.mutate([&](VectorDocument& doc) {
        doc.objects.insert(doc.objects.begin() + i, c);
        VectorObject& target = doc.objects[size_t(i + 1)];
        target.fillOpacity = std::min(target.fillOpacity, 0.92);
    });
    statusText = QStringLiteral("Inner Shadow applied");
    lastToolAction = QStringLiteral("innerShadow");
}

void DesignViewModel::applyContour() {
    const int i = effectTarget(*this, QStringLiteral("Select object for Contour"), QStringLiteral("contour"));
    if (i < 0) return;
    // The outline is made first so the rings have points to scale; the result is not checked.
    ensurePathPoints(i);
    // The object is read after ensurePathPoints, which may have replaced its points.
    const VectorObject t = document().objects[size_t(i)];
    const QPointF c = DesignEdits::frameCenter(t);
    std::vector<VectorObject> rings;
    for (int k = 1; k <= 3; ++k) {
        VectorObject r = freshCopy(t);
        // Rings are scaled about the frame centre by 1.08, 1.16 and 1.24. Each ring has no fill
        // and raises the red fill component by 0.05 per ring, capped at 1.
        const double f = 1 + 0.08 * k;
        PagePoints p = r.points;
        for (QPointF& q : p) q = c + (q - c) * f;
        DesignEdits::movePointsRefit(r, p);
        r.fillOpacity = 0;
        r.strokeWidthMM = std::max(t.strokeWidthMM, 0.12);
        r.fillR = std::min(t.fillR + 0.05 * k, 1.0);
        r.name = QStringLiteral("Contour %1").arg(k);
        rings.push_back(r);
    }
    insertBelow(*this, i, rings);
    statusText = QStringLiteral("Contour \u00B7 3 rings");
    lastToolAction = QStringLiteral("contour");
}

void DesignViewModel::applyExtrude() {
    const int i = effectTarget(*this, QStringLiteral("Select object to Extrude (3D\u21922D)"), QStringLiteral("extrude"));
    if (i < 0) return;
    VectorObject c = freshCopy(document().objects[size_t(i)]);
    c.kind = VectorShapeKind::extruded;
    DesignEdits::translate(c, 8, 8);
    c.fillOpacity = 0.2;
    c.name = QStringLiteral("Extrude");
    insertBelow(*this, i, {c});
    statusText = QStringLiteral("Extrude (3D\u21922D outline) applied");
    lastToolAction = QStringLiteral("extrude");
}

void DesignViewModel::applyOffsetClone(const QString& name, double dx, double dy, double opacity) {
    // The tag is the name in lower case with spaces removed, so "Soft Glow" becomes "softglow".
    const QString tag = name.toLower().remove(QLatin1Char(' '));
    const int i = effectTarget(*this, QStringLiteral("Select object for ") + name, tag);
    if (i < 0) return;
    VectorObject c = freshCopy(document().objects[size_t(i)]);
    DesignEdits::translate(c, dx, dy);
    c.fillOpacity = opacity;
    c.name = name;
    insertBelow(*this, i, {c});
    statusText = name + QStringLiteral(" applied");
    lastToolAction = tag;
}

void DesignViewModel::applyBlend() {
    const std::vector<VectorObject> operands = selectedObjects();
    if (operands.size() < 2) {
        statusText = QStringLiteral("Blend needs 2 selected objects");
        lastToolAction = QStringLiteral("blend:needPair");
        return;
    }
    // Only the first two selected objects are blended; any others stay selected but are ignored.
    const VectorObject& a = operands[0];
    const VectorObject& b = operands[1];
    std::vector<VectorObject> steps;
    QSet<QUuid> ids = selectedIDs();
    for (int k = 1; k <= 8; ++k) {
        // The steps run from 1/9 to 8/9, so neither end object is duplicated.
        const double t = k / 9.0;
        auto mix = [t](double u, double v) { return u + (v - u) * t; };
        // Fields not mixed below, such as kind and stroke colour, come from the first object.
        VectorObject s = freshCopy(a);
        s.x = mix(a.x, b.x);
        s.y = mix(a.y, b.y);
        s.width = mix(a.width, b.width);
        s.height = mix(a.height, b.height);
        s.rotation = mix(a.rotation, b.rotation);
        s.fillR = mix(a.fillR, b.fillR);
        s.fillG = mix(a.fillG, b.fillG);
        s.fillB = mix(a.fillB, b.fillB);
        s.fillOpacity = mix(a.fillOpacity, b.fillOpacity);
        s.strokeWidthMM = mix(a.strokeWidthMM, b.strokeWidthMM);
        s.points.clear();
        s.ringStarts.clear();
        // Points are blended only when both objects have at least two; otherwise the step has no
        // points.
        if (a.points.size() >= 2 && b.points.size() >= 2) DesignEdits::setRingsRefit(s, blendRings(a, b, t));
        // The frame is assigned again after the refit, so it always ends at the interpolated
        // values.
        s.x = mix(a.x, b.x);
        s.y = mix(a.y, b.y);
        s.width = mix(a.width, b.width);
        s.height = mix(a.height, b.height);
        s.name = QStringLiteral("Blend %1").arg(k);
        steps.push_back(s);
        ids.insert(s.id);
    }
    // The steps are appended at the end of the object list, and the selection becomes the original
    // ids plus all eight steps.
    page_->document.mutate([&](VectorDocument& doc) { doc.objects.insert(doc.objects.end(), steps.begin(), steps.end()); });
    selection_->selectedIDs = ids;
    // The inspector shows the new selection, so exact size acts on its own numbers.
    if (const auto shown = selectedObject()) syncProps(*shown);
    statusText = QStringLiteral("Blend \u00B7 8 intermediates (Draxel-style morph)");
    lastToolAction = QStringLiteral("blend");
}

void DesignViewModel::scaleSelection(double factor) {
    const int i = targetIndex(*this);
    if (i < 0) return;
    // A factor that is not finite leaves the object unchanged.
    if (!std::isfinite(factor)) return;
    page_->document.mutate([&](VectorDocument& doc) {
        VectorObject& o = doc.objects[size_t(i)];
        const QPointF c = DesignEdits::frameCenter(o);
        o.width *= factor;
        o.height *= factor;
        // The frame keeps its centre. A width of 100 at x = 0 scaled by 2 becomes 200 wide at x =
        // -50.
        o.x = c.x() - o.width / 2;
        o.y = c.y() - o.height / 2;
        scalePoints(o, c, factor, factor);
    });
    statusText = QStringLiteral("Scaled ") + NumberText::shortest(factor);
    lastToolAction = QStringLiteral("scale");
}
