#pragma once
// The compact board as a DXF drawing (outline, copper, silkscreen layers), an
// SVG picture seen from the top and a Gerber RS-274X copper layer.

#include "app/design/circuit/CircuitRecords.h"

#include <QByteArray>
#include <QString>

namespace PcbWriters {

QByteArray dxf(const PCBBoard& board);
QByteArray svg(const PCBBoard& board);
QByteArray gerberCopper(const PCBBoard& board);

// Each writes its file atomically; a refused write throws LaserExportError (code 0).
void writeDXF(const PCBBoard& board, const QString& path);
void writeSVG(const PCBBoard& board, const QString& path);
void writeGerberCopper(const PCBBoard& board, const QString& path);

}  // namespace PcbWriters
