// Node edits of a path: knife, eraser, virtual segment delete, node insertion.
#include "app/design/ops/DesignObjectEdits.h"
#include "app/design/ops/DesignViewModel.h"

#include <QLineF>

#include <limits>

namespace {

// Ties go to the lower index. An empty list returns 0 with the distance left at the double
// maximum.
int nearestNode(const PagePoints& p, QPointF c, double* distance = nullptr) {
    int best = 0;
    double bestD = std::numeric_limits<double>::max();
    for (int i = 0; i < int(p.size()); ++i) {
        const double d = QLineF(p[i], c).length();
        if (d < bestD) {
            bestD = d;
            best = i;
        }
    }
    if (distance) *distance = bestD;
    return best;
}

// The clamped projection of c on segment ab.
QPointF project(QPointF a, QPointF b, QPointF c) {
    // Callers skip segments whose squared length is at most 1e-8 before calling this. For example,
    // a=(0,0), b=(10,0), c=(15,3) clamps t to 1 and returns (10,0).
    const QPointF ab = b - a;
    const double len2 = QPointF::dotProduct(ab, ab);
    const double t = std::clamp(QPointF::dotProduct(c - a, ab) / len2, 0.0, 1.0);
    return a + t * ab;
}

}  // namespace

// Hit object first, else the selected one; -1 when neither is on the page.
static int toolTarget(const DesignViewModel& d, QPointF c) {
    if (auto hit = d.hitTest(c)) return d.document().indexOf(hit->id);
    if (auto sel = d.selectedObject()) return d.document().indexOf(sel->id);
    return -1;
}

// The object is erased by its id, read before the mutation, and then the selection is cleared.
static void removeAt(DesignViewModel& d, int index) {
    const QUuid id = d.document().objects[size_t(index)].id;
    d.page().document.mutate([&](VectorDocument& doc) {
        std::erase_if(doc.objects, [&](const VectorObject& o) { return o.id == id; });
    });
    d.selection().selectedIDs = QSet<QUuid>();
}

void DesignViewModel::applyKnife(QPointF c) {
    lastToolAction = QStringLiteral("knife");
    const int index = toolTarget(*this, c);
    if (index < 0) {
        statusText = QStringLiteral("Knife \u2014 click a path to split");
        return;
    }
    ensurePathPoints(index);
    const VectorObject target = document().objects[size_t(index)];
    // Paths of fewer than four points are deleted outright rather than split.
    if (target.points.size() < 4) {
        removeAt(*this, index);
        statusText = QStringLiteral("Knife removed short path");
        return;
    }
    double dv = 0;
    // By default the cut falls at the nearest node; dv is its distance for the comparison below.
    const int iv = nearestNode(target.points, c, &dv);
    // Segments run inside a ring only: rings of a combined outline are not joined.
    std::vector<PagePoints> parts = DesignEdits::rings(target);
    int bestRing = -1, bestJ = -1;
    double ds = std::numeric_limits<double>::max();
    QPointF q;
    for (int r = 0; r < int(parts.size()); ++r) {
        const PagePoints& p = parts[size_t(r)];
        for (int j = 0; j + 1 < int(p.size()); ++j) {
            const QPointF ab = p[j + 1] - p[j];
            // Zero-length segments are skipped, so project never divides by zero.
            if (QPointF::dotProduct(ab, ab) <= 1e-8) continue;
            const QPointF proj = project(p[j], p[j + 1], c);
            const double d = QLineF(proj, c).length();
            if (d < ds) {
                ds = d;
                bestRing = r;
                bestJ = j;
                q = proj;
            }
        }
    }
    const DesignEdits::RingAt at = DesignEdits::ringAt(target, iv);
    int ring = at.ring, s = iv - at.begin;
    PagePoints p = parts[size_t(ring)];
    // The cut goes on the nearest segment only when it is more than half a point closer than the
    // nearest node; the projected point is then inserted and becomes the split index. For example,
    // a node 3 away and a segment 1 away gives 1.5 < 3, so the segment is cut.
    if (bestJ >= 0 && ds + 0.5 < dv) {
        ring = bestRing;
        p = parts[size_t(ring)];
        p.insert(bestJ + 1, q);
        s = bestJ + 1;
    }
    const int m = int(p.size());
    // s must stay within 1..m−2, so each half keeps at least two points: A gets s+1 and B gets
    // m−s.
    if (s < 1 || s >= m - 1) {
        statusText = QStringLiteral("Knife \u2014 click mid-path to split");
        return;
    }
    // The cut ring opens into A and B; the other rings stay with A as they were.
    parts[size_t(ring)] = p.mid(0, s + 1);
    VectorObject a = target;
    a.kind = VectorShapeKind::freehand;
    a.name = QStringLiteral("Knife A");
    DesignEdits::setRingsRefit(a, parts);
    // B copies A's kind and style, then gets a fresh id and only the second half of the cut ring.
    VectorObject b = a;
    b.id = QUuid::createUuid();
    b.name = QStringLiteral("Knife B");
    DesignEdits::setPointsRefit(b, p.mid(s));
    page_->document.mutate([&](VectorDocument& d) {
        // A replaces the original in place and B goes directly after it in the object list.
        d.objects[size_t(index)] = a;
        d.objects.insert(d.objects.begin() + index + 1, b);
    });
    selection_->selectedIDs = QSet<QUuid>{a.id, b.id};
    // The inspector shows the new selection, so exact size acts on its own numbers.
    if (const auto shown = selectedObject()) syncProps(*shown);
    statusText = QStringLiteral("Knife split \u00B7 %1+%2 nodes").arg(a.points.size()).arg(b.points.size());
}

void DesignViewModel::applyEraser(QPointF c) {
    lastToolAction = QStringLiteral("eraser");
    const int index = toolTarget(*this, c);
    if (index < 0) {
        statusText = QStringLiteral("Eraser \u2014 click a path node");
        return;
    }
    ensurePathPoints(index);
    VectorObject o = document().objects[size_t(index)];
    // With fewer than three points, removing a node would leave less than one segment, so the
    // whole object is removed.
    if (o.points.size() < 3) {
        removeAt(*this, index);
        statusText = QStringLiteral("Eraser removed object");
        return;
    }
    const int node = nearestNode(o.points, c);
    const DesignEdits::RingAt at = DesignEdits::ringAt(o, node);
    std::vector<PagePoints> parts = DesignEdits::rings(o);
    PagePoints& ring = parts[size_t(at.ring)];
    const bool closed = DesignEdits::isClosedRing(ring);
    // node − at.begin is the node's index inside its own ring.
    ring.removeAt(node - at.begin);
    // Erasing the corner where a closed outline starts keeps it closed.
    if (closed && node == at.begin && ring.size() >= 3) ring.back() = ring.front();
    // A ring reduced below two points is dropped only when other rings remain; a sole ring is
    // kept.
    if (parts.size() > 1 && ring.size() < 2) parts.erase(parts.begin() + at.ring);
    DesignEdits::setRingsRefit(o, parts);
    page_->document.mutate([&](VectorDocument& d) { d.objects[size_t(index)] = o; });
    selection_->selectedIDs = QSet<QUuid>{o.id};
    statusText = QStringLiteral("Eraser \u00B7 removed node \u00B7 %1 left").arg(o.points.size());
}

void DesignViewModel::applyVirtualSegmentDelete(QPointF c) {
    lastToolAction = QStringLiteral("virtualSegmentDelete");
    const int index = toolTarget(*this, c);
    if (index < 0) {
        statusText = QStringLiteral("Virtual Segment Delete \u2014 click a path");
        return;
    }
    ensurePathPoints(index);
    VectorObject o = document().objects[size_t(index)];
    const int n = int(o.points.size());
    if (n < 3) {
        removeAt(*this, index);
        statusText = QStringLiteral("Virtual Segment Delete \u2014 removed object");
        return;
    }
    const int node = nearestNode(o.points, c);
    const DesignEdits::RingAt at = DesignEdits::ringAt(o, node);
    std::vector<PagePoints> parts = DesignEdits::rings(o);
    PagePoints& p = parts[size_t(at.ring)];
    const int m = int(p.size());
    if (m < 3) {
        // A ring too short to lose an inner node goes as a whole.
        parts.erase(parts.begin() + at.ring);
    } else {
        // The two end nodes of the ring are never removed.
        int k = std::max(node - at.begin, 1);
        if (k == m - 1) k = m - 2;
        p.removeAt(k);
        // Ends left within 1.5 of each other after the removal are made identical, which closes
        // the ring.
        if (p.size() >= 2 && QLineF(p.front(), p.back()).length() < 1.5) p.back() = p.front();
    }
    DesignEdits::setRingsRefit(o, parts);
    page_->document.mutate([&](VectorDocument& d) { d.objects[size_t(index)] = o; });
    selection_->selectedIDs = QSet<QUuid>{o.id};
    statusText = QStringLiteral("Segment node removed \u00B7 %1 left").arg(o.points.size());
}

void DesignViewModel::insertPathNode(const QUuid& id, QPointF near) {
    const int index = document().indexOf(id);
    if (index < 0) return;
    VectorObject o = document().objects[size_t(index)];
    if (o.points.size() < 2) return;
    // The inserted point is the snapped position, not the raw press.
    const QPointF p = snap(near);
    // Only segments inside a ring: none joins one ring to the next.
    std::vector<PagePoints> parts = DesignEdits::rings(o);
    // Segment i of a ring runs from ring[i−1] to ring[i], and the new point goes at index i,
    // between them. A degenerate segment is measured to its start point.
    int bestRing = 0, best = 1;
    double bestD = std::numeric_limits<double>::max();
    for (int r = 0; r < int(parts.size()); ++r) {
        const PagePoints& ring = parts[size_t(r)];
        for (int i = 1; i < int(ring.size()); ++i) {
            const QPointF a = ring[i - 1], b = ring[i];
            const QPointF ab = b - a;
            const double d =
                QPointF::dotProduct(ab, ab) <= 1e-8 ? QLineF(p, a).length() : QLineF(p, project(a, b, p)).length();
            if (d < bestD) {
                bestD = d;
                bestRing = r;
                best = i;
            }
        }
    }
    parts[size_t(bestRing)].insert(best, p);
    DesignEdits::setRingsRefit(o, parts);
    // The count is read after the refit, since setRingsRefit rebuilds the points from the rings.
    const qsizetype count = o.points.size();
    page_->document.mutate([&](VectorDocument& d) { d.objects[size_t(index)] = o; });
    selection_->selectedIDs = QSet<QUuid>{o.id};
    statusText = QStringLiteral("Node inserted \u00B7 %1 nodes").arg(count);
    lastToolAction = QStringLiteral("insertNode");
}
