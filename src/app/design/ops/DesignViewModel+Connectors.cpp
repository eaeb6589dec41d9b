// Connectors, transparency and the eyedropper: releases whose whole work is the tool's.
#include "app/design/ops/DesignViewModel.h"

#include <algorithm>

void DesignViewModel::commitConnector(DraxelToolboxTool tool, QPointF p) {
    using T = DraxelToolboxTool;
    // The draft's first point is the drag's start; with no draft there is no start and nothing is
    // placed.
    const PagePoints& draft = selection_->draftPoints();
    if (draft.isEmpty()) return;
    const QPointF a = draft.front();
    PagePoints points;
    if (tool == T::connectorRightAngle) {
        // Right-angle route: level from the start to p's x, then straight to p.
        points = {a, QPointF(p.x(), a.y()), p};
    } else if (tool == T::connectorRounded) {
        // Across to the middle, a quadratic bend up or down in ten steps, across to p.
        const double mx = (a.x() + p.x()) / 2, my = (a.y() + p.y()) / 2;
        const QPointF b0(mx, a.y()), c(mx, my), b1(mx, p.y());
        points = {a, b0};
        for (int k = 1; k <= 10; ++k) {
            const double t = k / 10.0, u = 1 - t;
            // Quadratic Bézier from b0 through control c to b1; t runs 0.1 to 1.0, so the last
            // sample is b1 itself and the path holds 13 points.
            points.append(u * u * b0 + 2 * u * t * c + t * t * b1);
        }
        points.append(p);
    } else {
        points = {a, p};
    }
    // Seeded from the first point so the bounds need no sentinel values.
    double minX = points.front().x(), maxX = minX, minY = points.front().y(), maxY = minY;
    for (const QPointF& q : points) {
        minX = std::min(minX, q.x());
        maxX = std::max(maxX, q.x());
        minY = std::min(minY, q.y());
        maxY = std::max(maxY, q.y());
    }
    // The frame is the points' extent, not enlarged: a level connector has height 0.
    VectorObject o(VectorShapeKind::connector, minX, minY, maxX - minX, maxY - minY);
    o.fillR = 0.9;
    o.fillG = 0.9;
    o.fillB = 0.95;
    o.fillOpacity = 0;
    o.strokeWidthMM = props_->propStrokeMM();
    o.sides = 6;
    o.points = points;
    o.name = title(tool);
    page_->document.mutate([&](VectorDocument& d) { d.objects.push_back(o); });
    selection_->selectedIDs = QSet<QUuid>{o.id};
    statusText = title(tool) + QStringLiteral(" placed");
    lastToolAction = QStringLiteral("connector:") + rawValue(tool);
}

void DesignViewModel::applyTransparency(QPointF p) {
    // Lets ensureSelection pick something near p, with 64 as its distance argument, when nothing
    // is selected.
    ensureSelection(p, 64);
    if (selectedIDs().isEmpty()) {
        statusText = QStringLiteral("Select object for Transparency");
        lastToolAction = QStringLiteral("transparency:needSelection");
        return;
    }
    page_->document.mutate([&](VectorDocument& d) {
        for (VectorObject& o : d.objects)
            if (selectedIDs().contains(o.id)) o.fillOpacity = 0.35;
    });
    statusText = QStringLiteral("Transparency 35%");
    lastToolAction = QStringLiteral("transparency");
}

void DesignViewModel::applyEyedropper(QPointF p) {
    // An object directly under p replaces the selection; only a miss falls back to ensureSelection
    // and the selection it leaves.
    std::optional<VectorObject> sampled = hitTest(p);
    if (sampled) {
        selection_->selectedIDs = QSet<QUuid>{sampled->id};
    } else if (ensureSelection(p, 64)) {
        sampled = selectedObject();
    }
    if (!sampled) {
        statusText = QStringLiteral("Eyedropper \u2014 click an object");
        lastToolAction = QStringLiteral("eyedropper:miss");
        return;
    }
    // Loads the sampled object's attributes into the inspector via syncProps; the sampled object
    // itself is not changed.
    syncProps(*sampled);
    statusText = QStringLiteral("Eyedropper \u00B7 ") + sampled->name;
    lastToolAction = QStringLiteral("eyedropper");
}
