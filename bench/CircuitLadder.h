/*
 * Builds a bench circuit page of a voltage source, a ground and, for each net after the first, a
 * resistor chained in series with a capacitor from its far end to ground, all joined by wire
 * objects that name object and port ids.
 */
#pragma once
// The benches' circuit page: a source and a long RC ladder, as many nets as asked.
#include "app/design/circuit/CircuitParams.h"
#include "app/design/model/CircuitKinds.h"
#include "app/design/model/VectorObject.h"

#include <QString>

#include <vector>

// A 5 V source, then nets − 1 sections of 1 kΩ in series with 1 µF to ground.
inline std::vector<VectorObject> ladder(int nets) {
    std::vector<VectorObject> objects;
    const auto part = [&](CircuitKind kind, const QString& ref, CircuitParams params) {
        VectorObject o(VectorShapeKind::circuit, 0, 0, 10, 10);
        o.circuitKind = kind;
        o.ports = defaultPorts(kind, 2);
        o.refDes = ref;
        setCircuitParams(o, params);
        objects.push_back(o);
        // Returns an index, not a reference, because later push_backs can reallocate the vector.
        return objects.size() - 1;
    };
    const auto wire = [&](std::size_t a, std::size_t pa, std::size_t b, std::size_t pb) {
        VectorObject w(VectorShapeKind::circuit, 0, 0, 1, 1);
        w.circuitKind = CircuitKind::wire;
        w.wireFromObjectID = objects[a].id;
        w.wireFromPortID = objects[a].ports[pa].id;
        w.wireToObjectID = objects[b].id;
        w.wireToPortID = objects[b].ports[pb].id;
        objects.push_back(w);
    };
    const auto source = part(CircuitKind::voltageSource, QStringLiteral("V1"), {{QStringLiteral("V"), 5}});
    const auto ground = part(CircuitKind::ground, QStringLiteral("GND1"), {});
    wire(source, 1, ground, 0);
    std::size_t previous = source;
    // With nets = 3 this makes V1, GND1, R1, C1, R2, C2 and 7 wires; nets of 1 or less leaves only
    // the source, ground and their wire.
    for (int i = 1; i < nets; ++i) {
        const auto r = part(CircuitKind::resistor, QStringLiteral("R%1").arg(i), {{QStringLiteral("R"), 1000}});
        const auto c = part(CircuitKind::capacitor, QStringLiteral("C%1").arg(i), {{QStringLiteral("C"), 1e-6}});
        // The first resistor takes the source's port 0, since port 1 goes to ground; each later
        // one takes the previous resistor's port 1.
        wire(previous, previous == source ? 0 : 1, r, 0);
        wire(r, 1, c, 0);
        wire(c, 1, ground, 0);
        previous = r;
    }
    return objects;
}
