// Whole-path reshaping: smooth, roughen and the point warps.
#include "app/design/ops/DesignObjectEdits.h"
#include "app/design/ops/DesignViewModel.h"

#include <QLineF>

#include <cmath>
#include <cstdint>

namespace {

// The index of the selected object that the set yields, or -1.
int firstSelectedIndex(const DesignViewModel& d) {
    const auto o = d.selectedObject();
    return o ? d.document().indexOf(o->id) : -1;
}

}  // namespace

// Works on a copy of the object and writes it back in one mutate. A path with fewer than 3 points
// returns with no status change.
void DesignViewModel::applySmooth() {
    const int index = firstSelectedIndex(*this);
    if (index < 0) {
        statusText = QStringLiteral("Select a path to Smooth");
        lastToolAction = QStringLiteral("smooth:needSelection");
        return;
    }
    ensurePathPoints(index);
    VectorObject o = document().objects[size_t(index)];
    if (o.points.size() < 3) return;
    // Ring by ring: a combined outline's rings never average into each other.
    std::vector<PagePoints> parts = DesignEdits::rings(o);
    for (PagePoints& p : parts) {
        const int n = int(p.size());
        if (n < 3) continue;
        // A ring counts as closed when its ends lie within 1.5 pt. In an open ring of 5 points,
        // points 1–3 are averaged from unsmoothed neighbours. In a closed ring of 5 points, only
        // points 1–2 are averaged, points 0 and 3 stay, and point 4 copies point 0.
        const bool closed = QLineF(p.front(), p.back()).length() < 1.5;
        const int last = closed ? n - 2 : n - 1;
        PagePoints q = p;
        for (int i = 1; i <= last - 1; ++i) q[i] = (p[i - 1] + p[i] + p[i + 1]) / 3;
        if (closed) q[n - 1] = q[0];
        p = q;
    }
    // The smoothed rings replace the object's points, and the object is refitted around them.
    DesignEdits::setRingsRefit(o, parts);
    page_->document.mutate([&](VectorDocument& d) { d.objects[size_t(index)] = o; });
    statusText = QStringLiteral("Smooth \u00B7 averaged nodes");
    lastToolAction = QStringLiteral("smooth");
}

void DesignViewModel::applyRoughen() {
    const int index = firstSelectedIndex(*this);
    if (index < 0) {
        statusText = QStringLiteral("Select a path to Roughen");
        lastToolAction = QStringLiteral("roughen:needSelection");
        return;
    }
    ensurePathPoints(index);
    VectorObject o = document().objects[size_t(index)];
    PagePoints p = o.points;
    // Fewer than 2 points returns with no status change.
    if (p.size() < 2) return;
    for (qsizetype i = 0; i < p.size(); ++i) {
        // Wrapping 32-bit sequences: the same path is always displaced the same way.
        const std::uint32_t k = std::uint32_t(i);
        const std::uint32_t a = 1103527590u + k * 1103515245u;
        const std::uint32_t b = 137332173u + k * 49703305u;
        // Each offset depends only on the point's index, and a % 1000 maps to −1 … 0.998. That
        // gives shifts between −2.5 and 2.495 pt on each axis.
        const double u = double(a % 1000u) / 1000.0 * 2 - 1;
        const double v = double(b % 1000u) / 1000.0 * 2 - 1;
        p[i] += QPointF(2.5 * u, 2.5 * v);
    }
    // A closed outline stays closed: its closing point takes the first one's jitter.
    const std::vector<PagePoints> before = DesignEdits::rings(o);
    qsizetype begin = 0;
    for (const PagePoints& ring : before) {
        if (DesignEdits::isClosedRing(ring)) p[begin + ring.size() - 1] = p[begin];
        begin += ring.size();
    }
    DesignEdits::movePointsRefit(o, p);
    page_->document.mutate([&](VectorDocument& d) { d.objects[size_t(index)] = o; });
    statusText = QStringLiteral("Roughen \u00B7 %1 nodes jittered").arg(p.size());
    lastToolAction = QStringLiteral("roughen");
}

void DesignViewModel::applyPointWarp(QPointF c0, DraxelToolboxTool mode) {
    int index = firstSelectedIndex(*this);
    // The object under c0 is used only when nothing at all is selected.
    if (index < 0 && selectedIDs().isEmpty())
        if (auto hit = hitTest(c0)) index = document().indexOf(hit->id);
    if (index < 0) {
        statusText = QStringLiteral("Select a path for ") + title(mode);
        lastToolAction = rawValue(mode) + QStringLiteral(":needSelection");
        return;
    }
    ensurePathPoints(index);
    VectorObject o = document().objects[size_t(index)];
    if (o.points.size() < 2) {
        // A path with fewer than 2 points gets only a noop tag, with no status.
        lastToolAction = rawValue(mode) + QStringLiteral(":noop");
        return;
    }
    selection_->selectedIDs = QSet<QUuid>{o.id};
    const QRectF grown = DesignEdits::normalizedFrame(o).adjusted(-8, -8, 8, 8);
    // The warp centre is the click when it lies within the frame grown by 8 pt; otherwise it is
    // the frame's centre.
    const QPointF c = grown.contains(c0) ? c0 : DesignEdits::frameCenter(o);
    // A 200 × 100 frame gives a radius of 110; a 40 × 30 frame is raised to 42.
    const double radius = std::max(0.55 * std::max(o.width, o.height), 42.0);
    PagePoints p = o.points;
    for (QPointF& q : p) {
        const QPointF d = q - c;
        const double r = std::hypot(d.x(), d.y());
        // Points at the centre or at or beyond the radius are left alone. f falls from 1 at the
        // centre to 0 at the radius.
        if (!(r > 0.001 && r < radius)) continue;
        const double f = 1 - r / radius;
        switch (mode) {
        // At half the radius, f = 0.5. Repel pushes the point 7 pt outward, attract pulls it 20%
        // of the way in, and any other mode turns it 0.575 radians about the centre.
        case DraxelToolboxTool::repel: q += d / r * 14 * f; break;
        case DraxelToolboxTool::attract: q -= 0.4 * f * d; break;
        default: {
            const double t = 1.15 * f;
            q = QPointF(c.x() + d.x() * std::cos(t) - d.y() * std::sin(t), c.y() + d.x() * std::sin(t) + d.y() * std::cos(t));
            break;
        }
        }
    }
    DesignEdits::movePointsRefit(o, p);
    page_->document.mutate([&](VectorDocument& d) { d.objects[size_t(index)] = o; });
    statusText = title(mode) + QStringLiteral(" \u00B7 warped %1 nodes").arg(p.size());
    lastToolAction = rawValue(mode);
}
