/*
 * Describes the circuit enums through constexpr tables (key, display name, optional system image),
 * the default frame size of each part kind, and each kind's initial pins. Static asserts tie the
 * tables' row order to the enumerators, because defaultSizeMM indexes its table by enum value.
 * defaultPorts places pins as fractions of the frame and gives every pin a new UUID through
 * CircuitPort's default.
 */
#include "app/design/model/CircuitKinds.h"

#include "app/core/JsonFields.h"

#include <algorithm>

namespace {
using K = CircuitKind;
// Rows are enumerator, stored key, display name and system image name, in enumerator order.
constexpr EnumCase<CircuitKind> kCircuitKinds[] = {
    {K::resistor, "resistor", "Resistor", "waveform.path"},
    {K::capacitor, "capacitor", "Capacitor", "rectangle.split.3x1"},
    {K::ic, "ic", "IC Block", "memorychip"},
    {K::pinHeader, "pinHeader", "Pin Header", "rectangle.grid.1x2"},
    {K::wire, "wire", "Wire", "line.diagonal"},
    {K::ground, "ground", "Ground", "arrow.down.to.line"},
    {K::vcc, "vcc", "VCC", "bolt.circle"},
    {K::junction, "junction", "Junction", "circle.fill"},
    {K::voltageSource, "voltageSource", "V Source", "plus.minus.circle"},
    {K::currentSource, "currentSource", "I Source", "arrow.up.arrow.down.circle"},
    {K::inductor, "inductor", "Inductor", "wave.3.right"},
    {K::diode, "diode", "Diode", "arrowtriangle.right.fill"},
    {K::led, "led", "LED", "lightbulb.fill"},
    {K::npn, "npn", "NPN BJT", "arrow.triangle.branch"},
    {K::switchKey, "switchKey", "Switch", "switch.2"},
    {K::potentiometer, "potentiometer", "Potentiometer", "dial.low"},
    {K::probe, "probe", "Probe", "antenna.radiowaves.left.and.right"},
};
// Row order must match the enumerators, so adding a kind means adding it here, in kDefaultSizes
// and in defaultPorts at the same position.
static_assert(enumTableInOrder(kCircuitKinds));
static_assert(std::size(kCircuitKinds) == 17);

// Same order as the kinds.
constexpr double kDefaultSizes[][2] = {
    {18, 8}, {12, 14}, {28, 36}, {36, 10}, {1, 1}, {12, 14}, {12, 14}, {4, 4}, {12, 14},
    {12, 14}, {18, 10}, {14, 10}, {14, 10}, {16, 16}, {16, 10}, {18, 8}, {12, 14},
};
// Same length, not same order: a row placed wrong still compiles, so sizes must follow the kind
// order by hand.
static_assert(std::size(kDefaultSizes) == std::size(kCircuitKinds));

// No system images, matching hasSystemImage false for this enum.
constexpr EnumCase<CircuitSimMode> kSimModes[] = {
    {CircuitSimMode::dc, "dc", "DC Operating Point", nullptr},
    {CircuitSimMode::transient, "transient", "Transient (Scope)", nullptr},
};
static_assert(enumTableInOrder(kSimModes));

using Q = CircuitProbeKind;
constexpr EnumCase<CircuitProbeKind> kProbeKinds[] = {
    {Q::voltage, "voltage", "Voltage", nullptr},          {Q::current, "current", "Current", nullptr},
    {Q::resistance, "resistance", "Resistance", nullptr}, {Q::frequency, "frequency", "Frequency", nullptr},
    {Q::waveform, "waveform", "Waveform", nullptr},
};
static_assert(enumTableInOrder(kProbeKinds));

// Builds a pin at fractions of the frame; its id is the new UUID from CircuitPort's default.
CircuitPort port(double nx, double ny, const QString& name) {
    CircuitPort p;
    p.nx = nx;
    p.ny = ny;
    p.name = name;
    return p;
}
}  // namespace

// Each cases() hands out its table as a span, which is valid for the program's lifetime.
std::span<const EnumCase<CircuitKind>> EnumTraits<CircuitKind>::cases() { return kCircuitKinds; }
std::span<const EnumCase<CircuitSimMode>> EnumTraits<CircuitSimMode>::cases() { return kSimModes; }
std::span<const EnumCase<CircuitProbeKind>> EnumTraits<CircuitProbeKind>::cases() { return kProbeKinds; }

QSizeF defaultSizeMM(CircuitKind kind) {
    // Indexes by the enumerator value: ic is 2, giving 28 × 36 mm.
    const auto& s = kDefaultSizes[static_cast<std::size_t>(kind)];
    return {s[0], s[1]};
}

QJsonObject CircuitPort::toJson() const {
    QJsonObject o;
    o.insert(QStringLiteral("id"), JsonFields::uuidText(id));
    o.insert(QStringLiteral("nx"), JsonFields::number(nx, "nx"));
    o.insert(QStringLiteral("ny"), JsonFields::number(ny, "ny"));
    o.insert(QStringLiteral("name"), name);
    return o;
}

CircuitPort CircuitPort::fromJson(const QJsonObject& json) {
    CircuitPort p;
    // A missing or badly typed field throws instead of leaving a default, so a stored port never
    // gains a new id on load.
    p.id = JsonFields::requiredUuid(json, "id");
    p.nx = JsonFields::requiredNumber(json, "nx");
    p.ny = JsonFields::requiredNumber(json, "ny");
    p.name = JsonFields::requiredString(json, "name");
    return p;
}

std::vector<CircuitPort> defaultPorts(CircuitKind kind, std::int64_t pinCount) {
    // U+2212, the typographic minus sign, rather than the hyphen.
    const QString minus = QStringLiteral("\u2212");
    switch (kind) {
    case K::resistor:
    case K::inductor:
    case K::diode:
    case K::led:
    // Two-terminal parts have pins at the middle of the left and right edges.
    case K::switchKey: return {port(0, 0.5, QStringLiteral("A")), port(1, 0.5, QStringLiteral("B"))};
    case K::capacitor:
    case K::voltageSource:
    // Polarised parts have + at the top edge (ny 1) and − at the bottom, because ny 0 is the
    // bottom.
    case K::currentSource: return {port(0.5, 1, QStringLiteral("+")), port(0.5, 0, minus)};
    case K::npn:
        return {port(0.5, 1, QStringLiteral("C")), port(0, 0.5, QStringLiteral("B")), port(0.5, 0, QStringLiteral("E"))};
    case K::potentiometer:
        return {port(0, 0.5, QStringLiteral("1")), port(0.5, 1, QStringLiteral("W")), port(1, 0.5, QStringLiteral("2"))};
    case K::ground: return {port(0.5, 1, QStringLiteral("GND"))};
    case K::vcc: return {port(0.5, 0, QStringLiteral("VCC"))};
    case K::junction: return {port(0.5, 0.5, QStringLiteral("J"))};
    case K::probe: return {port(0.5, 0, QStringLiteral("IN"))};
    case K::wire: return {};
    case K::pinHeader: {
        // A typed pin count must not allocate without end.
        const std::int64_t n = std::clamp<std::int64_t>(pinCount, 2, 1000);
        std::vector<CircuitPort> out;
        for (std::int64_t i = 1; i <= n; ++i)
            out.push_back(port((double(i) - 0.5) / double(n), 0.5, QStringLiteral("P%1").arg(i)));
        return out;
    }
    case K::ic: {
        // At least 4 pins, halved per side with integer division, so 7 gives 3 a side and 6 pins
        // in all.
        const std::int64_t h = std::clamp<std::int64_t>(pinCount, 4, 1000) / 2;
        std::vector<CircuitPort> out;
        for (std::int64_t i = 1; i <= h; ++i)
            out.push_back(port(0, 1 - (double(i) - 0.5) / double(h), QStringLiteral("L%1").arg(i)));
        for (std::int64_t i = 1; i <= h; ++i)
            out.push_back(port(1, (double(i) - 0.5) / double(h), QStringLiteral("R%1").arg(i)));
        return out;
    }
    }
    // Reached only by a value outside the listed kinds, which gets no pins.
    return {};
}
