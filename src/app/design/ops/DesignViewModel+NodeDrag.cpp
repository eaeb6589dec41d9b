// The shape tool's node drag and the smear and smudge brushes.
#include "app/design/ops/DesignObjectEdits.h"
#include "app/design/ops/DesignViewModel.h"

#include <QLineF>

#include <algorithm>

namespace {

// This is the grab radius, in page points, for picking an existing node. A press farther than this
// from every node inserts a node instead.
constexpr double kNodeGrab = 10;
constexpr double kSmearReach = 64;
constexpr double kBrushMargin = 12;
// The smear brush radius is 0.65 of the frame's larger side, but never below kSmearMinRadius.
constexpr double kSmearFactor = 0.65;
constexpr double kSmearMinRadius = 36;

bool isSmudge(DraxelToolboxTool t) { return t == DraxelToolboxTool::smudge; }

}  // namespace

// A miss, or a hit with fewer than two points, clears the selection and starts no drag. The
// nearest node strictly within kNodeGrab is picked; on a tie the lower index wins because the
// comparison is strict.
void DesignViewModel::beginShapeNode(QPointF p) {
    const auto hit = hitTest(p);
    if (!hit || hit->points.size() < 2) {
        // The shape tool edits nodes; it never turns a shape into a path.
        selection_->selectedIDs = QSet<QUuid>();
        return;
    }
    selection_->selectedIDs = QSet<QUuid>{hit->id};
    syncProps(*hit);
    int found = -1;
    double best = kNodeGrab;
    for (int i = 0; i < int(hit->points.size()); ++i) {
        const double d = QLineF(hit->points[i], p).length();
        if (d < best) {
            best = d;
            found = i;
        }
    }
    if (found >= 0) {
        selection_->drag.nodeDragObjectID = hit->id;
        selection_->drag.nodeDragIndex = found;
        statusText = QStringLiteral("Dragging node %1/%2").arg(found + 1).arg(hit->points.size());
        return;
    }
    // When no node is close enough, the press inserts a node on the nearest segment of the hit
    // object and starts no drag.
    insertPathNode(hit->id, p);
    statusText = QStringLiteral("Shape/Nodes \u2014 drag a node or click path to insert");
}

void DesignViewModel::updateShapeNode(QPointF p) {
    const DesignDragSession& s = selection_->drag;
    // Both fields are set only by beginShapeNode. The object is looked up again by id, and an
    // index that is gone or out of range is ignored.
    if (!s.nodeDragObjectID || !s.nodeDragIndex) return;
    const int index = document().indexOf(*s.nodeDragObjectID);
    const int node = *s.nodeDragIndex;
    if (index < 0 || node < 0 || node >= int(document().objects[size_t(index)].points.size())) return;
    QPointF previous;
    page_->document.mutate([&](VectorDocument& d) {
        VectorObject& o = d.objects[size_t(index)];
        PagePoints points = o.points;
        // The first and the closing point of a closed ring are one node.
        const DesignEdits::RingAt at = DesignEdits::ringAt(o, node);
        const PagePoints ring = DesignEdits::rings(o)[size_t(at.ring)];
        const int last = at.begin + int(ring.size()) - 1;
        // Moving either end of a closed ring moves both, so the ring stays closed. For a 5-point
        // ring at begin 0 with points[4]==points[0], dragging node 4 also moves node 0.
        if (DesignEdits::isClosedRing(ring) && (node == at.begin || node == last)) {
            points[at.begin] = p;
            points[last] = p;
        }
        points[node] = p;
        // The label measures from the preceding node. For node 0 that is the node itself, so the
        // label reads zero.
        previous = points[std::max(node - 1, 0)];
        DesignEdits::movePointsRefit(o, points);
    });
    measureLabel = distanceLabel(previous, p);
    lastToolAction = QStringLiteral("nodeDrag");
}

void DesignViewModel::endShapeNode() {
    DesignDragSession& s = selection_->drag;
    // This is true only when beginShapeNode grabbed a node. rewritePendingTag replaces the tag
    // only while it still starts with "select:".
    const bool dragged = s.nodeDragIndex.has_value();
    s.nodeDragObjectID.reset();
    s.nodeDragIndex.reset();
    rewritePendingTag(dragged ? QStringLiteral("nodeDrag") : QStringLiteral("shapeNode:end"));
}

void DesignViewModel::beginSmear(QPointF p) {
    const DraxelToolboxTool tool = tools_->tool();
    const QString verb = isSmudge(tool) ? QStringLiteral("smudge") : QStringLiteral("smear");
    // The target is the object under the press if there is one, otherwise the selected object.
    ensureSelection(p, kSmearReach);
    auto target = hitTest(p);
    if (!target) target = selectedObject();
    const int index = target ? document().indexOf(target->id) : -1;
    if (index < 0) {
        statusText = title(tool) + QStringLiteral(" \u2014 select/click a path");
        lastToolAction = verb + QStringLiteral(":needSelection");
        return;
    }
    ensurePathPoints(index);
    const VectorObject o = document().objects[size_t(index)];
    if (o.points.size() < 2) {
        lastToolAction = verb + QStringLiteral(":noop");
        return;
    }
    selection_->selectedIDs = QSet<QUuid>{o.id};
    DesignDragSession& s = selection_->drag;
    s.smearObjectID = o.id;
    // The origins are snapshotted at the press, and updateSmear does nothing once the object's
    // point count no longer matches them.
    s.smearPointOrigins = o.points;
    // A target reached through the selection, far from the press, is smeared from its middle.
    const QRectF reach = DesignEdits::normalizedFrame(o).adjusted(-kBrushMargin, -kBrushMargin, kBrushMargin, kBrushMargin);
    s.smearBrushStart = reach.contains(p) ? p : DesignEdits::frameCenter(o);
    statusText = title(tool) + QStringLiteral(" \u2014 drag to offset nearby nodes");
    lastToolAction = verb + QStringLiteral("Begin");
}

void DesignViewModel::updateSmear(QPointF p) {
    const DesignDragSession& s = selection_->drag;
    if (!s.smearObjectID || !s.smearBrushStart) return;
    const int index = document().indexOf(*s.smearObjectID);
    if (index < 0) return;
    const VectorObject& current = document().objects[size_t(index)];
    if (current.points.size() != s.smearPointOrigins.size()) return;
    const QPointF start = *s.smearBrushStart;
    const double dx = p.x() - start.x(), dy = p.y() - start.y();
    // A 100×40 frame gives a radius of 65, while a 30×20 frame gives max(19.5, 36) = 36.
    const double radius = std::max(kSmearFactor * std::max(current.width, current.height), kSmearMinRadius);
    // Always from the points at the press, so returning to the press point restores them.
    PagePoints moved = s.smearPointOrigins;
    bool reached = false;
    for (qsizetype j = 0; j < moved.size(); ++j) {
        const QPointF o = s.smearPointOrigins[j];
        const double d = QLineF(o, start).length();
        if (d < radius) {
            // The falloff is linear: a node at the brush start moves the full drag, and one at
            // half the radius moves half of it.
            const double f = 1 - d / radius;
            moved[j] = QPointF(o.x() + dx * f, o.y() + dy * f);
            reached = true;
        }
    }
    // When no node is within the radius, only node 0 is nudged by a quarter of the drag, or by 2
    // on an axis with no movement, so the stroke still changes the path.
    if (!reached && !moved.isEmpty()) {
        const double ax = dx == 0 ? 2 : dx / 4, ay = dy == 0 ? 2 : dy / 4;
        moved[0] = s.smearPointOrigins[0] + QPointF(ax, ay);
    }
    page_->document.mutate([&](VectorDocument& d) { DesignEdits::movePointsRefit(d.objects[size_t(index)], moved); });
    lastToolAction = isSmudge(tools_->tool()) ? QStringLiteral("smudge") : QStringLiteral("smear");
}

void DesignViewModel::endSmear() {
    DesignDragSession& s = selection_->drag;
    s.smearObjectID.reset();
    s.smearPointOrigins.clear();
    s.smearBrushStart.reset();
    lastToolAction = isSmudge(tools_->tool()) ? QStringLiteral("smudge") : QStringLiteral("smear");
}
