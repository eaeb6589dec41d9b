#pragma once
#include <QString>

#include <array>

// The circuit part kinds of the design page, in toolbox order.
enum class CircuitKind {
    resistor,
    capacitor,
    ic,
    pinHeader,
    wire,
    ground,
    vcc,
    junction,
    voltageSource,
    currentSource,
    inductor,
    diode,
    led,
    npn,
    switchKey,
    potentiometer,
    probe,
};

namespace CircuitKinds {
const std::array<CircuitKind, 17>& allCases();
QString rawValue(CircuitKind kind);
QString title(CircuitKind kind);
}  // namespace CircuitKinds
