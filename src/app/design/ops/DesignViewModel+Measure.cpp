// The dimension, angle, scale-bar and impact tools.
#include "app/design/ops/DesignObjectEdits.h"
#include "app/design/ops/DesignViewModel.h"

#include <QLineF>

#include <cmath>

namespace {

// 4 mm: the parallel dimension line stands this far off the measured points.
constexpr double kParallelOffset = 4 * 72 / 25.4;
// Below this length a parallel dimension has no direction to offset along, so it stays a plain
// two-point line.
constexpr double kShortestParallel = 0.000001;
// 18 mm.
constexpr double kImpactRadius = 18 * 72 / 25.4;
// Even indices are outer tips and odd ones inner notches, so 32 points give 16 spikes.
constexpr int kImpactPoints = 32;

// Shared styling for measure annotations is a fully transparent fill and a 0.08 mm stroke. The
// placeholder 0..1 frame is replaced by the fit to the points.
VectorObject annotation(VectorShapeKind kind, const PagePoints& points, const QString& name) {
    VectorObject o(kind, 0, 0, 1, 1);
    o.fillR = 0.9;
    o.fillG = 0.9;
    o.fillB = 0.95;
    o.fillOpacity = 0;
    o.strokeWidthMM = 0.08;
    o.name = name;
    DesignEdits::setPointsRefit(o, points);
    return o;
}

QString angleLabel(QPointF a, QPointF v, QPointF b) {
    return QString::asprintf("%.1f\u00B0", DesignGeometry::angleDegrees(a, v, b));
}

// These are the tools whose live distance label is also copied into the status line; the angle
// tool is not among them.
bool isLinearMeasure(DraxelToolboxTool t) {
    using T = DraxelToolboxTool;
    return t == T::calipers || t == T::measureTool || t == T::parallelDimension || t == T::horizontalDimension ||
           t == T::verticalDimension || t == T::segmentDimension;
}

}  // namespace

// At least two draft points are needed. Horizontal and vertical dimensions move b onto a's row or
// column, so only that axis is measured: a=(0,0), b=(30,40) gives 30 for horizontal instead of 50.
void DesignViewModel::updateMeasureLabel() {
    const PagePoints& draft = selection_->draftPoints();
    if (draft.size() < 2) return;
    const QPointF a = draft[0];
    QPointF b = draft[1];
    const DraxelToolboxTool tool = tools_->tool();
    if (tool == DraxelToolboxTool::horizontalDimension) b.setY(a.y());
    if (tool == DraxelToolboxTool::verticalDimension) b.setX(a.x());
    measureLabel = distanceLabel(a, b);
    if (isLinearMeasure(tool)) statusText = measureLabel();
}

void DesignViewModel::updateAngleLabel() {
    // The general draft points take priority once they hold two; otherwise the angle clicks so far
    // are used. With exactly two points the second arm is still unknown, so an ellipsis is shown.
    const PagePoints& list = selection_->draftPoints().size() >= 2 ? selection_->draftPoints() : selection_->angleDraftPoints();
    if (list.size() < 2) return;
    if (list.size() == 2) {
        measureLabel = QStringLiteral("\u2026");
        return;
    }
    measureLabel = angleLabel(list[0], list[1], list[2]);
}

void DesignViewModel::commitDimension(QPointF a, QPointF b, DraxelToolboxTool mode) {
    using T = DraxelToolboxTool;
    PagePoints points{a, b};
    QPointF from = a, to = b;
    // For a parallel dimension the polyline runs a→a2→b2→b→b2→a2, giving two extension lines and
    // the dimension line. The label is measured between a2 and b2, the same length as a–b. For
    // example, a=(0,0) and b=(10,0) give n=(0,1), so a2=(0,11.34).
    if (mode == T::parallelDimension) {
        const double d = QLineF(a, b).length();
        if (d > kShortestParallel) {
            // Left of the direction a → b: above a left-to-right drag.
            const QPointF n(-(b.y() - a.y()) / d, (b.x() - a.x()) / d);
            const QPointF a2 = a + kParallelOffset * n, b2 = b + kParallelOffset * n;
            points = {a, a2, b2, b, b2, a2};
            from = a2;
            to = b2;
        }
    } else if (mode == T::horizontalDimension) {
        // Horizontal keeps a's y so only the x distance remains. Vertical, below, keeps a's x
        // instead.
        to = QPointF(b.x(), a.y());
        points = {a, to};
    } else if (mode == T::verticalDimension) {
        to = QPointF(a.x(), b.y());
        points = {a, to};
    }
    const QString label = distanceLabel(from, to);
    measureLabel = label;
    const bool calipers = mode == T::calipers;
    VectorObject o = annotation(VectorShapeKind::dimension, points, calipers ? QStringLiteral("Calipers") : QStringLiteral("Dimension"));
    o.text = label;
    page_->document.mutate([&](VectorDocument& d) { d.objects.push_back(o); });
    selection_->selectedIDs = QSet<QUuid>{o.id};
    statusText = o.name + QLatin1Char(' ') + label;
    lastToolAction = calipers ? QStringLiteral("calipers") : QStringLiteral("measure");
}

void DesignViewModel::commitAngleClick(QPointF p) {
    // Angle clicks accumulate across calls. Both draft lists mirror them so the preview and
    // updateAngleLabel see the same points.
    PagePoints clicks = selection_->angleDraftPoints();
    clicks.append(p);
    selection_->angleDraftPoints = clicks;
    selection_->draftPoints = clicks;
    if (clicks.size() < 3) {
        statusText = clicks.size() == 1 ? QStringLiteral("Angle \u2014 click vertex") : QStringLiteral("Angle \u2014 click second arm");
        lastToolAction = QStringLiteral("angleDraft:%1").arg(clicks.size());
        return;
    }
    // On the third click the points are arm, vertex and arm in click order. Both drafts are
    // cleared afterwards, so the next click starts a new angle.
    const QString label = angleLabel(clicks[0], clicks[1], clicks[2]);
    measureLabel = label;
    VectorObject o = annotation(VectorShapeKind::dimension, {clicks[0], clicks[1], clicks[2]}, QStringLiteral("Angle"));
    o.text = label;
    page_->document.mutate([&](VectorDocument& d) { d.objects.push_back(o); });
    selection_->selectedIDs = QSet<QUuid>{o.id};
    statusText = QStringLiteral("Angle ") + label;
    lastToolAction = QStringLiteral("angle");
    selection_->angleDraftPoints = PagePoints();
    selection_->draftPoints = PagePoints();
}

void DesignViewModel::placeScaleBar(QPointF p) {
    const double length = props_->scaleBarLengthMM();
    // The bar's length comes from the inspector, and the label below is derived from that same
    // length.
    VectorObject o = annotation(VectorShapeKind::scaleBar, DesignGeometry::scaleBarPoints(p, length, 5), QStringLiteral("Scale Bar"));
    o.strokeWidthMM = 0.12;
    o.text = scaleBarLabel(length);
    page_->document.mutate([&](VectorDocument& d) { d.objects.push_back(o); });
    selection_->selectedIDs = QSet<QUuid>{o.id};
    syncProps(o);
    statusText = QStringLiteral("Scale bar ") + o.text;
    lastToolAction = QStringLiteral("scaleBar");
}

void DesignViewModel::placeImpact(QPointF p) {
    PagePoints points;
    for (int i = 0; i < kImpactPoints; ++i) {
        // The step is 2π/32, and point 0 lies at angle −π/2. Odd points sit at 0.45 of the radius,
        // which forms the notches between spikes.
        const double angle = double(i) / kImpactPoints * 2 * M_PI - M_PI / 2;
        const double k = i % 2 == 0 ? 1.0 : 0.45;
        points.append(QPointF(p.x() + kImpactRadius * k * std::cos(angle), p.y() + kImpactRadius * k * std::sin(angle)));
    }
    // Repeating the first point closes the outline, so the status reports 33 points.
    points.append(points.front());
    VectorObject o = annotation(VectorShapeKind::star, points, QStringLiteral("Impact"));
    o.fillR = 1.0;
    o.fillG = 0.85;
    o.fillB = 0.2;
    o.fillOpacity = 0.85;
    o.strokeWidthMM = props_->propStrokeMM();
    // This matches the 16 outer tips among the 32 generated points.
    o.sides = 16;
    page_->document.mutate([&](VectorDocument& d) { d.objects.push_back(o); });
    selection_->selectedIDs = QSet<QUuid>{o.id};
    statusText = QStringLiteral("Impact starburst \u00B7 %1 pts").arg(points.size());
    lastToolAction = QStringLiteral("impact");
}
