// The wire tool: port A, bends on empty space, port B; and wires that keep
// their ends on their ports while parts move.
#include "app/design/ops/DesignDragIndex.h"
#include "app/design/ops/DesignViewModel.h"
#include "app/design/ops/DesignWireRoute.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kCornerMinOffset = 2;
// Half the 5 mm grid: a jog stays clear of the grid's own lines of parts.
constexpr double kJogStep = 2.5 * 72 / 25.4;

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

// Whether refitting would leave the wire's frame as it is.
bool fitted(const VectorObject& w) {
    const QRectF b = DesignGeometry::bounds(w.points);
    return w.x == b.x() && w.y == b.y() && w.width == std::max(b.width(), 1.0) && w.height == std::max(b.height(), 1.0);
}

bool connected(const VectorObject& w) {
    return w.circuitKind == CircuitKind::wire && w.wireFromObjectID && w.wireFromPortID && w.wireToObjectID &&
           w.wireToPortID;
}

// The port's page position on the part at the index, or none.
std::optional<QPointF> portPosition(const VectorDocument& d, int part, const QUuid& port) {
    if (part < 0) return std::nullopt;
    const VectorObject& o = d.objects[std::size_t(part)];
    const CircuitPort* q = findPort(o, port);
    if (!q) return std::nullopt;
    return o.portPagePoint(*q);
}

// The links of the wires that changed, or whose parts did, since the table
// was made; false when it has to be made afresh (an unnamed change, a wire
// linked anew, a page with an identifier twice).
bool followChanges(DesignDragIndex& index, const DesignPagePart& page, std::vector<int>& links) {
    DesignDragIndex::Wires& table = index.wires;
    const std::vector<VectorObject>& objects = page.document().objects;
    if (!table.built || table.count != objects.size()) return false;
    const QSet<QUuid>* changed = page.changedSince(table.revision);
    if (!changed) return false;
    if (changed->isEmpty()) return true;
    if (index.placesOf(page).duplicates) return false;
    for (const QUuid& id : *changed) {
        const int i = index.indexOf(page, id);
        if (i < 0) continue;
        const VectorObject& o = objects[std::size_t(i)];
        const auto own = table.linkOfWire.constFind(i);
        if (own == table.linkOfWire.constEnd()) {
            if (connected(o)) return false;
        } else {
            const DesignDragIndex::Wires::Link& l = table.links[std::size_t(*own)];
            if (!connected(o) || *o.wireFromObjectID != l.fromObject || *o.wireFromPortID != l.fromPort ||
                *o.wireToObjectID != l.toObject || *o.wireToPortID != l.toPort)
                return false;
            links.push_back(*own);
        }
        for (auto it = table.linksOfObject.constFind(i); it != table.linksOfObject.constEnd() && it.key() == i; ++it)
            links.push_back(*it);
    }
    std::sort(links.begin(), links.end());
    links.erase(std::unique(links.begin(), links.end()), links.end());
    return true;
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
    const std::optional<WirePortPick> hit = hitTestPort(p, DesignViewModel::kPortHitRadius);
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
    if (tools_->wireDraftBends().isEmpty()) {
        if (std::abs(pA->x() - pB->x()) > kCornerMinOffset && std::abs(pA->y() - pB->y()) > kCornerMinOffset)
            pts = PagePoints{*pA, QPointF(pB->x(), pA->y()), *pB};
        // Bends the person clicked stay; a route of our own keeps off other nets' wires.
        pts = DesignWireRoute::apartFromOtherNets(document(), pts, *a, *hit, kJogStep);
    }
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
    DesignDragIndex& index = *dragIndex_;
    DesignDragIndex::Wires& table = index.wires;
    // A wire is put back on its ports when it or one of its parts changed
    // since the last time; every wire when that cannot be told.
    std::vector<int> candidates;
    const bool known = followChanges(index, *page_, candidates);
    if (!known) {
        table.links.clear();
        table.linkOfWire.clear();
        table.linksOfObject.clear();
        for (std::size_t i = 0; i < d.objects.size(); ++i) {
            const VectorObject& w = d.objects[i];
            if (!connected(w)) continue;
            const int link = int(table.links.size());
            table.links.push_back({int(i), *w.wireFromObjectID, *w.wireFromPortID, *w.wireToObjectID, *w.wireToPortID,
                                   index.indexOf(*page_, *w.wireFromObjectID), index.indexOf(*page_, *w.wireToObjectID)});
            table.linkOfWire.insert(int(i), link);
            for (const int part : {table.links.back().from, table.links.back().to})
                if (part >= 0) table.linksOfObject.insert(part, link);
            candidates.push_back(link);
        }
        table.count = d.objects.size();
        table.built = true;
    }
    // Read before this change, so the next call sees the wires it moves.
    table.revision = page_->revision();
    // One change of the page for all wires: this runs on every pointer move.
    std::vector<std::pair<std::size_t, PagePoints>> updates;
    for (const int link : candidates) {
        const DesignDragIndex::Wires::Link& l = table.links[std::size_t(link)];
        const VectorObject& w = d.objects[std::size_t(l.wire)];
        const std::optional<QPointF> pA = portPosition(d, l.from, l.fromPort);
        const std::optional<QPointF> pB = portPosition(d, l.to, l.toPort);
        if (!pA || !pB) continue;
        PagePoints pts = w.points;
        if (pts.size() > 1) {
            pts.front() = *pA;
            pts.back() = *pB;
        } else {
            pts = PagePoints{*pA, *pB};
        }
        // A wire already on its ports stays as it is.
        if (pts == w.points && fitted(w)) continue;
        updates.emplace_back(std::size_t(l.wire), pts);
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
