// Circuit parts and wires on the design page.
#include "app/design/ops/DesignViewModel.h"

VectorObject DesignViewModel::placeCircuitComponent(CircuitKind, QPointF at) {
    statusText = QStringLiteral("Circuit parts are not available yet");
    return VectorObject(VectorShapeKind::circuit, at.x(), at.y(), 0, 0);
}

void DesignViewModel::handleWireClick(QPointF) {
    statusText = QStringLiteral("Circuit wires are not available yet");
}
