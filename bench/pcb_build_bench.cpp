// The compact board builder on boards of 66 and 99 pads: ICs, pin headers,
// transistors and resistors in a ring with ground and cross links, the ICs
// sharing more nets than one layer holds, so some pins stay open. Each build runs once (a slow one takes long);
// the figure is its wall time, with the connections it left open.
#include "BenchSupport.h"

#include "app/design/circuit/CircuitParams.h"
#include "app/design/export/CompactPcbBuilder.h"
#include "app/design/model/CircuitKinds.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

namespace {

struct Board {
    std::vector<VectorObject> objects;
};

// Parts of the given kinds in a ring, every fourth part's first pin on
// ground and every seventh joined to the part eleven on, the ICs linked.
Board ring(const std::vector<CircuitKind>& kinds) {
    Board b;
    std::vector<std::size_t> parts;
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        VectorObject o(VectorShapeKind::circuit, 0, 0, 10, 10);
        o.circuitKind = kinds[i];
        o.ports = defaultPorts(kinds[i], kinds[i] == CircuitKind::ic ? 8 : 6);
        o.refDes = QStringLiteral("P%1").arg(i + 1);
        b.objects.push_back(o);
        parts.push_back(b.objects.size() - 1);
    }
    VectorObject gnd(VectorShapeKind::circuit, 0, 0, 10, 10);
    gnd.circuitKind = CircuitKind::ground;
    gnd.ports = defaultPorts(CircuitKind::ground, 1);
    b.objects.push_back(gnd);
    const std::size_t g = b.objects.size() - 1;
    const auto wire = [&](std::size_t a, std::size_t pa, std::size_t c, std::size_t pc) {
        VectorObject w(VectorShapeKind::circuit, 0, 0, 1, 1);
        w.circuitKind = CircuitKind::wire;
        w.wireFromObjectID = b.objects[a].id;
        w.wireFromPortID = b.objects[a].ports[pa].id;
        w.wireToObjectID = b.objects[c].id;
        w.wireToPortID = b.objects[c].ports[pc].id;
        b.objects.push_back(w);
    };
    const std::size_t n = parts.size();
    // ICs in turn share four nets on their free pins: no single layer holds
    // them all, so the builder searches until it settles for what it found.
    std::vector<std::size_t> ics;
    for (std::size_t i : parts)
        if (kinds[i] == CircuitKind::ic) ics.push_back(i);
    for (std::size_t k = 1; k < ics.size(); ++k)
        for (std::size_t pin = 2; pin < 6; ++pin) wire(ics[k - 1], pin, ics[k], pin);
    for (std::size_t i = 0; i < n; ++i) {
        wire(parts[i], 1, parts[(i + 1) % n], 0);
        if (i % 4 == 0) wire(parts[i], 0, g, 0);
        if (i % 7 == 0) wire(parts[i], 0, parts[(i + 11) % n], 1);
    }
    return b;
}

// 66 pads: three ICs, a header and eighteen resistors; 99: three ICs, two
// headers, a transistor and thirty resistors.
std::vector<CircuitKind> kindsOf(int ics, int headers, int npns, int resistors) {
    std::vector<CircuitKind> out;
    for (int i = 0; i < resistors; ++i) {
        out.push_back(CircuitKind::resistor);
        if (i % 8 == 3 && ics > 0) out.push_back(CircuitKind::ic), --ics;
        if (i % 8 == 6 && headers > 0) out.push_back(CircuitKind::pinHeader), --headers;
        if (i % 8 == 1 && npns > 0) out.push_back(CircuitKind::npn), --npns;
    }
    out.insert(out.end(), std::size_t(ics), CircuitKind::ic);
    out.insert(out.end(), std::size_t(headers), CircuitKind::pinHeader);
    out.insert(out.end(), std::size_t(npns), CircuitKind::npn);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    printProcessorLine();
    for (const Board& board : {ring(kindsOf(3, 1, 0, 18)), ring(kindsOf(3, 2, 1, 30))}) {
        QElapsedTimer timer;
        timer.start();
        const auto built = CircuitPCBBuilder::buildCompactBoard(board.objects, 0.25);
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        std::printf("pcb build %d pads: %.0f ms, %d pins left unrouted, board %.1f x %.1f mm\n", int(built.board.pads.size()),
                    ms, built.unrouted, built.board.widthMM, built.board.heightMM);
    }
    return 0;
}
