#pragma once
// The circuit part kinds of the design page and their connection points.

#include "app/core/EnumTable.h"

#include <QJsonObject>
#include <QSizeF>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <vector>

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

// Width and height of a newly placed part, in millimetres.
QSizeF defaultSizeMM(CircuitKind kind);

// A pin of a part, placed as fractions of its frame: nx 0 is the left edge,
// ny 0 the bottom edge (page y grows upwards).
struct CircuitPort {
    QUuid id = QUuid::createUuid();
    double nx = 0;
    double ny = 0;
    QString name;

    friend bool operator==(const CircuitPort&, const CircuitPort&) = default;

    // {"id", "nx", "ny", "name"}; fromJson needs all four and throws
    // JsonRecordError otherwise.
    QJsonObject toJson() const;
    static CircuitPort fromJson(const QJsonObject& json);
};

// The ports of a new part, with fresh ids on every call. Only ic (pinCount / 2
// pins a side, at least 2) and pinHeader (at least 2 pins) read pinCount.
std::vector<CircuitPort> defaultPorts(CircuitKind kind, std::int64_t pinCount);

// The circuit workbench's simulation mode and multimeter mode.
enum class CircuitSimMode { dc, transient };

template <>
struct EnumTraits<CircuitSimMode> {
    static std::span<const EnumCase<CircuitSimMode>> cases();
    static constexpr bool hasSystemImage = false;
};

enum class CircuitProbeKind { voltage, current, resistance, frequency, waveform };

template <>
struct EnumTraits<CircuitProbeKind> {
    static std::span<const EnumCase<CircuitProbeKind>> cases();
    static constexpr bool hasSystemImage = false;
};
