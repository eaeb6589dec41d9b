// Node edits of a path: knife, eraser, virtual segment delete, node insertion.
#include "app/design/ops/DesignObjectEdits.h"
#include "app/design/ops/DesignViewModel.h"

#include <QLineF>

#include <limits>

namespace {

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
    PagePoints p = target.points;
    const int n = int(p.size());
    if (n < 4) {
        removeAt(*this, index);
        statusText = QStringLiteral("Knife removed short path");
        return;
    }
    double dv = 0;
    const int iv = nearestNode(p, c, &dv);
    int bestJ = -1;
    double ds = std::numeric_limits<double>::max();
    QPointF q;
    for (int j = 0; j + 1 < n; ++j) {
        const QPointF ab = p[j + 1] - p[j];
        if (QPointF::dotProduct(ab, ab) <= 1e-8) continue;
        const QPointF proj = project(p[j], p[j + 1], c);
        const double d = QLineF(proj, c).length();
        if (d < ds) {
            ds = d;
            bestJ = j;
            q = proj;
        }
    }
    int s = iv;
    if (bestJ >= 0 && ds + 0.5 < dv) {
        p.insert(bestJ + 1, q);
        s = bestJ + 1;
    }
    const int m = int(p.size());
    if (s < 1 || s >= m - 1) {
        statusText = QStringLiteral("Knife \u2014 click mid-path to split");
        return;
    }
    VectorObject a = target;
    a.kind = VectorShapeKind::freehand;
    a.name = QStringLiteral("Knife A");
    DesignEdits::setPointsRefit(a, p.mid(0, s + 1));
    VectorObject b = a;
    b.id = QUuid::createUuid();
    b.name = QStringLiteral("Knife B");
    DesignEdits::setPointsRefit(b, p.mid(s));
    page_->document.mutate([&](VectorDocument& d) {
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
    if (o.points.size() < 3) {
        removeAt(*this, index);
        statusText = QStringLiteral("Eraser removed object");
        return;
    }
    PagePoints p = o.points;
    p.removeAt(nearestNode(p, c));
    DesignEdits::setPointsRefit(o, p);
    page_->document.mutate([&](VectorDocument& d) { d.objects[size_t(index)] = o; });
    selection_->selectedIDs = QSet<QUuid>{o.id};
    statusText = QStringLiteral("Eraser \u00B7 removed node \u00B7 %1 left").arg(p.size());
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
    PagePoints p = o.points;
    int k = std::max(nearestNode(p, c), 1);
    if (k == n - 1) k = n - 2;
    p.removeAt(k);
    if (p.size() >= 2 && QLineF(p.front(), p.back()).length() < 1.5) p.back() = p.front();
    DesignEdits::setPointsRefit(o, p);
    page_->document.mutate([&](VectorDocument& d) { d.objects[size_t(index)] = o; });
    selection_->selectedIDs = QSet<QUuid>{o.id};
    statusText = QStringLiteral("Segment node removed \u00B7 %1 left").arg(p.size());
}

void DesignViewModel::insertPathNode(const QUuid& id, QPointF near) {
    const int index = document().indexOf(id);
    if (index < 0) return;
    VectorObject o = document().objects[size_t(index)];
    if (o.points.size() < 2) return;
    const QPointF p = snap(near);
    int best = 1;
    double bestD = std::numeric_limits<double>::max();
    for (int i = 1; i < int(o.points.size()); ++i) {
        const QPointF a = o.points[i - 1], b = o.points[i];
        const QPointF ab = b - a;
        const double d = QPointF::dotProduct(ab, ab) <= 1e-8 ? QLineF(p, a).length() : QLineF(p, project(a, b, p)).length();
        if (d < bestD) {
            bestD = d;
            best = i;
        }
    }
    PagePoints pts = o.points;
    pts.insert(best, p);
    DesignEdits::setPointsRefit(o, pts);
    page_->document.mutate([&](VectorDocument& d) { d.objects[size_t(index)] = o; });
    selection_->selectedIDs = QSet<QUuid>{o.id};
    statusText = QStringLiteral("Node inserted \u00B7 %1 nodes").arg(pts.size());
    lastToolAction = QStringLiteral("insertNode");
}
