#pragma once
// Vocabulary of the design page.

#include "app/core/EnumTable.h"

#include <QSizeF>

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

// The page sizes offered for a new page, in declaration order.
enum class DesignPagePreset { a4, letter, square300, laser300x200, custom };

template <>
struct EnumTraits<DesignPagePreset> {
    static std::span<const EnumCase<DesignPagePreset>> cases();
    static constexpr bool hasSystemImage = false;
};

// Width and height of the preset's page in millimetres.
QSizeF sizeMM(DesignPagePreset preset);

// The page of the design document: its size in millimetres and its aids.
struct DesignPage {
    QSizeF sizeMM{300, 200};
    double gridMM = 5;
    bool snapToGrid = true;
    bool showRulers = true;
    bool showGrid = true;
    friend bool operator==(const DesignPage&, const DesignPage&) = default;
};
