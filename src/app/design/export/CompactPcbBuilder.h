#pragma once
// Packs the page's circuit onto a compact single-layer board and routes its
// nets on a 0.5 mm grid, keeping the copper of different nets apart.

#include "app/design/circuit/CircuitRecords.h"
#include "app/design/model/VectorObject.h"

#include <QSizeF>
#include <QString>
#include <QStringList>

#include <vector>

class JobProgress;

namespace CircuitPCBBuilder {

struct PinNorm {
    double nx = 0;  // across the footprint's width, 0…1
    double ny = 0;  // across its height
    QString name;
};

// The pins of a part kind on its footprint, in port order.
std::vector<PinNorm> defaultPortNorms(CircuitKind kind);
// Copper pad size in millimetres. The ic's pads lie along x, across its
// edges, so neighbouring pins 1.2 mm apart stay apart.
QSizeF padSizeMM(CircuitKind kind);

struct CompactBoard {
    PCBBoard board;
    // Connections no path could be found for: left out rather than drawn across other nets.
    int unrouted = 0;
    // One line per pin left out, pins named as on the page: "R8.A not joined to R7.B".
    QStringList open;
};

// Never fails; a page without parts gives an empty board of the minimum size.
// Copper keeps the clearance from the outline on every side; connections
// are routed on a grid round the parts, spreading them when some stay open.
// With a progress, reports after every routing pass and throws JobCancelled
// there once it is cancelled.
CompactBoard buildCompactBoard(const std::vector<VectorObject>& objects, double clearanceMM,
                               JobProgress* progress = nullptr);

}  // namespace CircuitPCBBuilder
