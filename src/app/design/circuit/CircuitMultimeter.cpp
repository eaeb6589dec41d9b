/*
 * Turns solved net voltages into the multimeter's lines, in four runs: each non-ground net sorted
 * by id, each resistor's current, each probe's voltage, then each source's setting. Currents come
 * from Ohm's law on the same voltage map with the resistance clamped as the solver clamped it.
 * Nets are named by their pin labels where netPinLabels gives one.
 */
#include "app/design/circuit/CircuitMultimeter.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace CircuitSimulator {

namespace {
// Four significant digits, so a value such as 0.005 shows as "0.005".
QString g4(double v) { return QString::asprintf("%.4g", v); }

// A channel without an integer form (not finite, beyond 64 bits) shows as 1.
qint64 channelNumber(double ch) {
    // 9.2e18 stays just under the qint64 limit, so the conversion below is in range. Truncation
    // goes toward zero: 2.7 gives 2 and −3.9 gives −3.
    if (!std::isfinite(ch) || std::fabs(ch) >= 9.2e18) return 1;
    return qint64(std::trunc(ch));
}
}  // namespace

std::vector<CircuitProbeReading> dmmProbes(const Graph& g, const QHash<QString, double>& voltages,
                                           const QSet<QString>& unconnected) {
    // A net absent from the map reads 0 V.
    const auto V = [&](const QString& n) { return voltages.value(n, 0.0); };
    std::vector<CircuitProbeReading> out;
    const auto reading = [&](QString label, CircuitProbeKind kind, double value, QString unit, QString detail) {
        CircuitProbeReading r;
        r.label = std::move(label);
        r.kind = kind;
        r.value = value;
        r.unit = std::move(unit);
        r.detail = std::move(detail);
        out.push_back(std::move(r));
    };

    const QHash<QString, QString> pins = netPinLabels(g);
    // A net without a pin label falls back to its own id.
    const auto pin = [&](const QString& n) { return n == QLatin1String("0") ? QStringLiteral("GND") : pins.value(n, n); };
    QStringList nets = voltages.keys();
    // Sorting fixes the order of the lines whatever the hash order of the map.
    std::sort(nets.begin(), nets.end());
    for (const QString& n : nets) {
        if (n == QLatin1String("0")) continue;
        const double v = voltages.value(n);
        reading(QStringLiteral("V(") + pin(n) + ')', CircuitProbeKind::voltage, v, QStringLiteral("V"), g4(v) + QStringLiteral(" V"));
    }
    for (const Component& c : g.components) {
        if (c.kind != CircuitKind::resistor) continue;
        // The resistance the solver stamped, so the reading matches the solution.
        const double r = std::fmax(param(c.params, QStringLiteral("R"), 1000), kMinResistanceOhm);
        // Either end on an unconnected net gives 0 A rather than a current computed from a default
        // voltage.
        const bool open = unconnected.contains(portNet(c, 0)) || unconnected.contains(portNet(c, 1));
        // With 5 V and 0 V across R1 = 1000, this reads 0.005 A and the detail "0.005 A ·
        // R1=1000Ω".
        const double i = open ? 0.0 : (V(portNet(c, 0)) - V(portNet(c, 1))) / r;
        reading(QStringLiteral("I(") + c.refDes + ')', CircuitProbeKind::current, i, QStringLiteral("A"),
                g4(i) + QStringLiteral(" A \u00B7 ") + c.refDes + '=' + g4(r) + QStringLiteral("\u03A9"));
    }
    for (const Component& c : g.components) {
        if (c.kind != CircuitKind::probe) continue;
        const QString n = portNet(c, 0);
        // A probe without "channel" is channel 1.
        const qint64 ch = channelNumber(param(c.params, QStringLiteral("channel"), 1));
        reading(QStringLiteral("Probe ") + c.refDes, CircuitProbeKind::voltage, V(n), QStringLiteral("V"),
                QStringLiteral("ch ") + QString::number(ch) + QStringLiteral(" \u00B7 ") + pin(n) +
                    (unconnected.contains(n) ? QStringLiteral(" \u00B7 not connected") : QString()));
    }
    for (const Component& c : g.components) {
        if (c.kind != CircuitKind::voltageSource && c.kind != CircuitKind::vcc) continue;
        // The stored "V" (default 5) is shown, not a solved value, so this line does not depend on
        // the solution.
        reading(c.refDes + QStringLiteral(" set"), CircuitProbeKind::voltage, param(c.params, QStringLiteral("V"), 5),
                QStringLiteral("V"), QStringLiteral("source setting"));
    }
    return out;
}

}  // namespace CircuitSimulator
