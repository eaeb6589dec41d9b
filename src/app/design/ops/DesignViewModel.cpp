#include "app/design/ops/DesignViewModel.h"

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

void DesignViewModel::newBlankPage(DesignPagePreset preset) {
    DesignPage blank;
    blank.sizeMM = sizeMM(preset);
    // Always a new page, even when the old one looked the same.
    page.mutate([&](DesignPage& p) { p = blank; });
    statusText = QStringLiteral("Blank page ") + title(preset);
    lastToolAction = QStringLiteral("newBlank");
}
