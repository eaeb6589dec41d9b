// The wire tool: port A, bends on empty space, port B; and wires that keep
// their ends on their ports while parts move.
#include "app/design/ops/DesignViewModel.h"

#include <cmath>

namespace {

constexpr double kPortHitRadius = 10;
constexpr double kCornerMinOffset = 2;

const VectorObject* findObject(const VectorDocument& d, const QUuid& id) {
    const int i = d.indexOf(id);
    return i < 0 ? nullptr : &d.objects[std::size_t(i)];
}

const CircuitPort* findPort(const VectorObject& o, const QUuid& id) {
    for (const CircuitPort& q : o.ports)
        if (q.id == id) return &q;
    return nullptr;
}

// The page position of the pick's port, or none when its part or port is gone.
std::optional<QPointF> portPosition(const VectorDocument& d, const WirePortPick& pick) {
    const VectorObject* o = findObject(d, pick.objectID);
    if (!o) return std::nullopt;
    const CircuitPort* q = findPort(*o, pick.port);
    if (!q) return std::nullopt;
    return o->portPagePoint(*q);
}

void refit(VectorObject& w) {
    const QRectF b = DesignGeometry::bounds(w.points);
    w.x = b.x();
    w.y = b.y();
    w.width = std::max(b.width(), 1.0);
    w.height = std::max(b.height(), 1.0);
}

}  // namespace

std::optional<WirePortPick> DesignViewModel::hitTestPort(QPointF p, double radius) const {
    std::optional<WirePortPick> best;
    double bestDistance = 0;
    for (const VectorObject& o : document().objects) {
        if (o.kind != VectorShapeKind::circuit || o.circuitKind == CircuitKind::wire || o.ports.empty()) continue;
        for (const CircuitPort& q : o.ports) {
            const QPointF at = o.portPagePoint(q);
            const double d = std::hypot(at.x() - p.x(), at.y() - p.y());
            if (d <= radius && (!best || d < bestDistance)) {
                best = WirePortPick{o.id, q.id};
                bestDistance = d;
            }
        }
    }
    return best;
}

void DesignViewModel::handleWireClick(QPointF p) {
    const std::optional<WirePortPick> hit = hitTestPort(p, kPortHitRadius);
    const std::optional<WirePortPick> a = tools_->wirePortPick();
    if (!a) {
        if (!hit) {
            statusText = QStringLiteral("Wire \u2014 click a component pin / pad first");
            return;
        }
        tools_->wirePortPick = hit;
        tools_->wireDraftBends = PagePoints();
        const std::optional<QPointF> at = portPosition(document(), *hit);
        selection_->draftPoints = at ? PagePoints{*at} : PagePoints();
        statusText = QStringLiteral("Wire \u2014 click empty space to bend, or click port B");
        return;
    }
    if (!hit) {
        tools_->wireDraftBends.mutate([&](PagePoints& bends) { bends.append(p); });
        selection_->draftPoints = wireDraftPreview(p);
        statusText = QStringLiteral("Wire bend ") + QString::number(tools_->wireDraftBends().size()) +
                     QStringLiteral(" \u2014 click port B to finish");
        lastToolAction = QStringLiteral("wireBend");
        return;
    }
    const std::optional<QPointF> pA = portPosition(document(), *a);
    const std::optional<QPointF> pB = portPosition(document(), *hit);
    if (*hit == *a || !pA || !pB) {
        statusText = QStringLiteral("Wire \u2014 pick a different port");
        return;
    }
    PagePoints pts{*pA};
    pts += tools_->wireDraftBends();
    pts.append(*pB);
    if (tools_->wireDraftBends().isEmpty() && std::abs(pA->x() - pB->x()) > kCornerMinOffset &&
        std::abs(pA->y() - pB->y()) > kCornerMinOffset)
        pts = PagePoints{*pA, QPointF(pB->x(), pA->y()), *pB};
    commitWire(pts, a, hit);
    tools_->wirePortPick = std::nullopt;
    tools_->wireDraftBends = PagePoints();
    selection_->draftPoints = PagePoints();
}

void DesignViewModel::commitWire(const PagePoints& points, const std::optional<WirePortPick>& from,
                                 const std::optional<WirePortPick>& to) {
    if (points.size() < 2) return;
    VectorObject w(VectorShapeKind::circuit, 0, 0, 1, 1);
    w.points = points;
    refit(w);
    w.fillR = 0.9;
    w.fillG = 0.9;
    w.fillB = 0.95;
    w.fillOpacity = 0;
    w.fillKind = VectorFillKind::solid;
    w.strokeR = 0.15;
    w.strokeG = 0.85;
    w.strokeB = 0.45;
    w.strokeWidthMM = std::max(props_->propStrokeMM(), 0.15);
    w.sides = 6;
    w.name = QStringLiteral("Wire");
    w.circuitKind = CircuitKind::wire;
    if (from) {
        w.wireFromObjectID = from->objectID;
        w.wireFromPortID = from->port;
    }
    if (to) {
        w.wireToObjectID = to->objectID;
        w.wireToPortID = to->port;
    }
    page_->document.mutate([&](VectorDocument& d) { d.objects.push_back(w); });
    selection_->selectedIDs = QSet<QUuid>{w.id};
    // The inspector shows the new selection, so exact size acts on its own numbers.
    if (const auto shown = selectedObject()) syncProps(*shown);
    statusText = QStringLiteral("Wire \u00B7 net linked \u00B7 ") + QString::number(points.size()) + QStringLiteral(" nodes");
    lastToolAction = QStringLiteral("circuit:wire");
}

void DesignViewModel::rubberBandConnectedWires() {
    const VectorDocument& d = document();
    // One change of the page for all wires: this runs on every pointer move.
    std::vector<std::pair<std::size_t, PagePoints>> updates;
    for (std::size_t i = 0; i < d.objects.size(); ++i) {
        const VectorObject& w = d.objects[i];
        if (w.circuitKind != CircuitKind::wire || !w.wireFromObjectID || !w.wireFromPortID || !w.wireToObjectID ||
            !w.wireToPortID)
            continue;
        const std::optional<QPointF> pA = portPosition(d, {*w.wireFromObjectID, *w.wireFromPortID});
        const std::optional<QPointF> pB = portPosition(d, {*w.wireToObjectID, *w.wireToPortID});
        if (!pA || !pB) continue;
        PagePoints pts = w.points;
        if (pts.size() > 1) {
            pts.front() = *pA;
            pts.back() = *pB;
        } else {
            pts = PagePoints{*pA, *pB};
        }
        updates.emplace_back(i, pts);
    }
    if (updates.empty()) return;
    QSet<QUuid> wires;
    for (const auto& update : updates) wires.insert(d.objects[update.first].id);
    page_->mutateObjects(wires, [&](VectorDocument& doc) {
        for (auto& [i, pts] : updates) {
            VectorObject& w = doc.objects[i];
            w.points = pts;
            refit(w);
        }
    });
}
