/*
 * Builds the design state and switches circuit tools, each switch setting a status hint and
 * recording the tool as the last action.
 */
#include "app/design/DesignViewModel.h"

DesignViewModel::DesignViewModel(QObject* parent) : ObservableObject(parent) {}

DesignViewModel::~DesignViewModel() = default;

void DesignViewModel::selectCircuitTool(CircuitKind kind) {
    circuitTool = kind;
    if (kind == CircuitKind::wire) {
        statusText = QStringLiteral("Wire \u2014 click port A, optional bends on empty space, then port B");
    } else {
        statusText = title(kind) + QStringLiteral(" \u2014 click to place (snaps to grid)");
    }
    lastToolAction = QStringLiteral("circuit:") + rawValue(kind);
}
