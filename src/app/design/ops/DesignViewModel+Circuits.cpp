// Circuit parts on the design page: placement and reference designators.
#include "app/design/circuit/CircuitParams.h"
#include "app/design/ops/DesignViewModel.h"

#include <algorithm>

namespace {

using K = CircuitKind;

struct PartColours {
    // Defaults used by every kind; coloursOf changes only what a kind overrides.
    double fillR = 0.12, fillG = 0.14, fillB = 0.18, fillOpacity = 0.92;
    double strokeR = 0.75, strokeG = 0.82, strokeB = 0.9;
};

PartColours coloursOf(CircuitKind kind) {
    PartColours c;
    const auto fill = [&](double r, double g, double b) {
        c.fillR = r;
        c.fillG = g;
        c.fillB = b;
    };
    const auto stroke = [&](double r, double g, double b) {
        c.strokeR = r;
        c.strokeG = g;
        c.strokeB = b;
    };
    switch (kind) {
    // Comma expressions let a kind set fill and opacity in one case; kinds such as wire keep every
    // default.
    case K::resistor: fill(0.85, 0.72, 0.35), c.fillOpacity = 0.35; break;
    case K::capacitor:
    case K::switchKey: c.fillOpacity = 0.15; break;
    case K::ic: fill(0.15, 0.22, 0.18); break;
    case K::pinHeader: fill(0.1, 0.1, 0.12); break;
    case K::wire: break;
    case K::ground: c.fillOpacity = 0, stroke(0.9, 0.9, 0.95); break;
    case K::vcc: fill(0.9, 0.25, 0.2), c.fillOpacity = 0.25, stroke(1.0, 0.4, 0.3); break;
    case K::junction: fill(0.2, 0.9, 0.55), c.fillOpacity = 1.0, stroke(0.1, 0.7, 0.4); break;
    case K::voltageSource:
    case K::currentSource: fill(0.2, 0.35, 0.55), c.fillOpacity = 0.25; break;
    case K::inductor: c.fillOpacity = 0.12, stroke(0.55, 0.75, 1.0); break;
    case K::diode: c.fillOpacity = 0.2; break;
    case K::led: fill(1.0, 0.25, 0.2), c.fillOpacity = 0.35; break;
    case K::npn: fill(0.2, 0.25, 0.3), c.fillOpacity = 0.4; break;
    case K::potentiometer: fill(0.75, 0.65, 0.3), c.fillOpacity = 0.3; break;
    case K::probe: fill(0.2, 0.9, 0.7), c.fillOpacity = 0.35; break;
    }
    return c;
}

std::int64_t placementPinCount(CircuitKind kind) {
    // The count becomes the object's sides and is passed to defaultPorts, so it decides how many
    // ports a new part gets.
    if (kind == K::ic) return 8;
    if (kind == K::pinHeader) return 6;
    return 2;
}

// The next number of the kind's prefix. Numbers only rise; after the counters
// were reset one already carried by a part on the page is skipped, so two
// parts never share a designator.
QString nextRefDes(DesignToolPart& tools, const VectorDocument& document, CircuitKind kind) {
    const QString prefix = refDesPrefix(kind);
    // Starts one above the counter, e.g. counter R = 3 with R4 already on the page tests R4, finds
    // it taken and settles on R5.
    int n = tools.refDesCounters.value(prefix, 0) + 1;
    const auto taken = [&](const QString& name) {
        return std::any_of(document.objects.begin(), document.objects.end(),
                           [&](const VectorObject& o) { return o.refDes == name; });
    };
    while (taken(prefix + QString::number(n))) ++n;
    // The counter is stored as the number given out, so the next call starts above it.
    tools.refDesCounters[prefix] = n;
    return prefix + QString::number(n);
}

}  // namespace

VectorObject DesignViewModel::placeCircuitComponent(CircuitKind kind, QPointF at) {
    const QSizeF sizeMM = defaultSizeMM(kind);
    const double w = mmToPoints(sizeMM.width()), h = mmToPoints(sizeMM.height());
    // The requested point is the part's centre; only the top-left corner is snapped, so the centre
    // may shift by the snap step.
    const QPointF origin = snap(QPointF(at.x() - w / 2, at.y() - h / 2));
    const PartColours colours = coloursOf(kind);

    VectorObject o(VectorShapeKind::circuit, origin.x(), origin.y(), w, h);
    o.fillR = colours.fillR;
    o.fillG = colours.fillG;
    o.fillB = colours.fillB;
    o.fillOpacity = colours.fillOpacity;
    o.strokeR = colours.strokeR;
    o.strokeG = colours.strokeG;
    o.strokeB = colours.strokeB;
    o.fillKind = VectorFillKind::solid;
    // Keeps the outline at least 0.12 mm even when the inspector's width is smaller.
    o.strokeWidthMM = std::max(props_->propStrokeMM(), 0.12);
    o.sides = placementPinCount(kind);
    o.text = QString();
    o.circuitKind = kind;
    o.ports = defaultPorts(kind, o.sides);
    setCircuitParams(o, defaultParams(kind));
    // Called before the part is added, so the page search sees only existing parts.
    o.refDes = nextRefDes(*tools_, document(), kind);
    o.name = o.refDes + ' ' + title(kind);

    page_->document.mutate([&](VectorDocument& d) { d.objects.push_back(o); });
    selection_->selectedIDs = QSet<QUuid>{o.id};
    syncProps(o);
    statusText = o.refDes + QStringLiteral(" \u00B7 ") + title(kind) + QStringLiteral(" \u00B7 ") +
                 QString::number(o.ports.size()) + QStringLiteral(" port(s)");
    lastToolAction = QStringLiteral("circuit:") + rawValue(kind);
    return o;
}
