#pragma once
// The multimeter panel's readings from solved net voltages: every net, the
// current of every resistor, every probe, every source's setting.

#include "app/design/circuit/CircuitGraph.h"
#include "app/design/circuit/CircuitRecords.h"

#include <QHash>
#include <QSet>

namespace CircuitSimulator {

// The smallest resistance the solvers stamp; the meter divides by the same.
constexpr double kMinResistanceOhm = 1e-6;

// A resistor on a net in `unconnected` carries no current; a probe there
// says it is not connected.
std::vector<CircuitProbeReading> dmmProbes(const Graph& g, const QHash<QString, double>& voltages,
                                           const QSet<QString>& unconnected = {});

}  // namespace CircuitSimulator
