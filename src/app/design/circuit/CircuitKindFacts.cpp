/*
 * Per-kind tables: the workbench's list of kinds, which kinds count as passive, default
 * parameters, editor labels, footprint sizes in millimetres and designator prefixes. Each table is
 * a switch over the kind. Several defaults here match the fallbacks appendLines uses for the
 * netlist: R 1000, C 1e-6, L 0.001, V 5, I 0.001, and the potentiometer's 10000 with wiper 0.5.
 */
#include "app/design/circuit/CircuitKindFacts.h"

namespace {
using K = CircuitKind;
}

const std::vector<CircuitKind>& workbenchCases() {
    // Built once on first call. It lists 17 kinds, wire included, in this order.
    static const std::vector<CircuitKind> cases = {
        K::voltageSource, K::currentSource, K::ground, K::vcc, K::resistor, K::potentiometer,
        K::capacitor, K::inductor, K::diode, K::led, K::npn, K::switchKey,
        K::ic, K::pinHeader, K::junction, K::probe, K::wire,
    };
    return cases;
}

// True for seven kinds. The potentiometer is among them even though its netlist line spans three
// nets.
bool isPassiveTwoTerminal(CircuitKind kind) {
    switch (kind) {
    case K::resistor:
    case K::capacitor:
    case K::inductor:
    case K::diode:
    case K::led:
    case K::switchKey:
    case K::potentiometer: return true;
    default: return false;
    }
}

CircuitParams defaultParams(CircuitKind kind) {
    switch (kind) {
    case K::resistor: return {{QStringLiteral("R"), 1000}};
    case K::capacitor: return {{QStringLiteral("C"), 1e-6}};
    case K::ic: return {{QStringLiteral("Vdd"), 5}};
    case K::vcc: return {{QStringLiteral("V"), 5}};
    // An f of 0 makes appendLines write a DC source. Any f above 0 turns the source into a sine.
    case K::voltageSource: return {{QStringLiteral("V"), 5}, {QStringLiteral("f"), 0}, {QStringLiteral("phase"), 0}};
    case K::currentSource: return {{QStringLiteral("I"), 0.001}};
    case K::inductor: return {{QStringLiteral("L"), 0.001}};
    case K::diode: return {{QStringLiteral("Is"), 1e-14}, {QStringLiteral("N"), 1}};
    case K::led: return {{QStringLiteral("Is"), 1e-20}, {QStringLiteral("N"), 2}, {QStringLiteral("Vf"), 2}};
    case K::npn: return {{QStringLiteral("Bf"), 100}, {QStringLiteral("Is"), 1e-14}};
    // A value of 1 is at least 0.5, so a new switch is written as a closed 0.01-ohm resistor.
    case K::switchKey: return {{QStringLiteral("closed"), 1}};
    case K::potentiometer: return {{QStringLiteral("R"), 10000}, {QStringLiteral("wiper"), 0.5}};
    case K::probe: return {{QStringLiteral("channel"), 1}};
    case K::pinHeader:
    case K::wire:
    case K::ground:
    case K::junction: return {};
    }
    // Reached only by a value outside the named kinds.
    return {};
}

std::vector<CircuitParamLabel> paramLabels(CircuitKind kind) {
    // Builds one editor row from UTF-8 literals. An empty unit marks a value with no unit.
    const auto row = [](const char* key, const char* title, const char* unit) {
        return CircuitParamLabel{QString::fromUtf8(key), QString::fromUtf8(title), QString::fromUtf8(unit)};
    };
    switch (kind) {
    case K::resistor: return {row("R", "Resistance", "\u03A9")};
    case K::capacitor: return {row("C", "Capacitance", "F")};
    case K::vcc: return {row("V", "Supply", "V")};
    case K::voltageSource:
        return {row("V", "Amplitude", "V"), row("f", "Frequency", "Hz"), row("phase", "Phase", "\u00B0")};
    case K::currentSource: return {row("I", "Current", "A")};
    case K::inductor: return {row("L", "Inductance", "H")};
    case K::diode:
    case K::led: return {row("Is", "Is", "A"), row("N", "Emission N", "")};
    case K::npn: return {row("Bf", "\u03B2 (Bf)", ""), row("Is", "Is", "A")};
    case K::switchKey: return {row("closed", "Closed (1/0)", "")};
    case K::potentiometer: return {row("R", "Resistance", "\u03A9"), row("wiper", "Wiper 0\u20261", "")};
    case K::probe: return {row("channel", "Scope ch", "")};
    case K::ic:
    case K::pinHeader:
    case K::wire:
    case K::ground:
    case K::junction: return {};
    }
    return {};
}

// Width and height in millimetres. A wire has no footprint.
QSizeF footprintMM(CircuitKind kind) {
    switch (kind) {
    case K::resistor:
    case K::inductor:
    case K::potentiometer: return {3.2, 1.6};
    case K::capacitor:
    case K::diode:
    case K::led: return {2.0, 1.25};
    case K::ic: return {10, 6};
    case K::pinHeader: return {12, 2.54};
    case K::wire: return {0, 0};
    case K::npn: return {4.0, 3.5};
    case K::switchKey: return {4.0, 3.0};
    case K::ground:
    case K::vcc:
    case K::junction:
    case K::voltageSource:
    case K::currentSource:
    case K::probe: return {2.5, 2.5};
    }
    return {0, 0};
}

// buildGraph keeps one automatic counter per prefix. Resistors and potentiometers therefore share
// the R numbers, and vcc and voltage sources share the V numbers. A switch gets S here, while its
// netlist line adds an R in front.
QString refDesPrefix(CircuitKind kind) {
    switch (kind) {
    case K::resistor:
    case K::potentiometer: return QStringLiteral("R");
    case K::capacitor: return QStringLiteral("C");
    case K::ic: return QStringLiteral("U");
    case K::pinHeader: return QStringLiteral("J");
    case K::wire: return QStringLiteral("W");
    case K::ground: return QStringLiteral("GND");
    case K::vcc:
    case K::voltageSource: return QStringLiteral("V");
    case K::junction: return QStringLiteral("TJ");
    case K::currentSource: return QStringLiteral("I");
    case K::inductor: return QStringLiteral("L");
    case K::diode:
    case K::led: return QStringLiteral("D");
    case K::npn: return QStringLiteral("Q");
    case K::switchKey: return QStringLiteral("S");
    case K::probe: return QStringLiteral("PR");
    }
    return QString();
}
