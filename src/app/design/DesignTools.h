#pragma once
// Vocabulary of the design page.

#include "app/core/EnumTable.h"

// The circuit part kinds, in toolbox order.
enum class CircuitKind {
    resistor, capacitor, ic, pinHeader, wire, ground, vcc, junction, voltageSource,
    currentSource, inductor, diode, led, npn, switchKey, potentiometer, probe,
};

template <>
struct EnumTraits<CircuitKind> {
    static std::span<const EnumCase<CircuitKind>> cases();
    static constexpr bool hasSystemImage = true;
};
