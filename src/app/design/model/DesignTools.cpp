/*
 * Supplies the display tables for the circuit kinds and the page presets, and the size of each
 * preset in millimetres. The 17 circuit rows and 5 preset rows follow their enums' declaration
 * order and back EnumTraits::cases; the presets carry no system image.
 */
#include "app/design/model/DesignTools.h"

namespace {
using K = CircuitKind;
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
static_assert(enumTableInOrder(kCircuitKinds));
static_assert(std::size(kCircuitKinds) == 17);
}  // namespace

std::span<const EnumCase<CircuitKind>> EnumTraits<CircuitKind>::cases() {
    return kCircuitKinds;
}

namespace {
using P = DesignPagePreset;
constexpr EnumCase<DesignPagePreset> kPagePresets[] = {
    {P::a4, "a4", "A4 (210\u00D7297 mm)", nullptr},
    {P::letter, "letter", "Letter (8.5\u00D711 in)", nullptr},
    {P::square300, "square300", "300\u00D7300 mm", nullptr},
    {P::laser300x200, "laser300x200", "Laser bed 300\u00D7200 mm", nullptr},
    {P::custom, "custom", "Custom", nullptr},
};
static_assert(enumTableInOrder(kPagePresets));
static_assert(std::size(kPagePresets) == 5);
}  // namespace

std::span<const EnumCase<DesignPagePreset>> EnumTraits<DesignPagePreset>::cases() { return kPagePresets; }

// Letter is 8.5 × 11 in converted at 25.4 mm per inch. The laser bed and Custom both fall through
// to 300 × 200 mm, so Custom reports the laser bed size.
QSizeF sizeMM(DesignPagePreset preset) {
    switch (preset) {
    case P::a4: return {210, 297};
    case P::letter: return {215.9, 279.4};
    case P::square300: return {300, 300};
    case P::laser300x200:
    case P::custom: break;
    }
    // The return after the switch also covers a value outside the declared presets.
    return {300, 200};
}
