#pragma once
// The multimeter panel's readings from solved net voltages: every net, the
// current of every resistor, every probe, every source's setting.

#include "app/design/circuit/CircuitGraph.h"
#include "app/design/circuit/CircuitRecords.h"

#include <QHash>

namespace CircuitSimulator {

// The smallest resistance the solvers stamp; the meter divides by the same.
constexpr double kMinResistanceOhm = 1e-6;

std::vector<CircuitProbeReading> dmmProbes(const Graph& g, const QHash<QString, double>& voltages);

}  // namespace CircuitSimulator
