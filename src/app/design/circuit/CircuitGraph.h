#pragma once
// The circuit engine's front half: the parts and wires of a page become nets,
// components and a netlist text that ngspice reads as it stands.

#include "app/design/circuit/CircuitKindFacts.h"
#include "app/design/model/VectorObject.h"

#include <QHash>
#include <QSet>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>
#include <utility>
#include <vector>

namespace CircuitSimulator {

using SimMode = CircuitSimMode;

struct Component {
    QUuid objectID;
    CircuitKind kind = CircuitKind::resistor;
    QString refDes;  // unique within the graph, one line of text
    CircuitParams params;
    std::vector<QString> portNets;  // per port in port order; "0" is ground
    std::vector<QString> portNames;  // the ports' names as drawn, in the same order
};

// The net on a component's port; a port the graph has no net for is on ground.
inline QString portNet(const Component& c, std::size_t i) {
    return i < c.portNets.size() ? c.portNets[i] : QStringLiteral("0");
}

struct Graph {
    std::vector<Component> components;  // document order of the parts
    // Every net but ground, each once, in plain string order (N1, N10, N2, …).
    std::vector<QString> netNames;
    QString netlist;
    std::vector<QUuid> probeObjectIDs;
    int nodeCount() const { return int(netNames.size()); }
};

// Per net, a part pin on it that a person finds on the page ("R2.B"): the
// first part in document order with a pin there, probes, grounds and
// junctions only when nothing else is. Nets are internal names.
QHash<QString, QString> netPinLabels(const Graph& graph);
// "R3", "R3 and C2", "R1, R2 and C3"; past four names "… and 3 more".
QString partList(const QStringList& refDes);
// The designators of the parts with a pin on one of the nets, in document order.
QStringList partsOnNets(const Graph& graph, const QSet<QString>& nets);

// Never fails: a dangling wire connects nothing, a lone port is a net of its own.
Graph buildGraph(const std::vector<VectorObject>& objects);

// (object id, port id) of the port strictly nearer than 14 pt to the point;
// the earlier one of equally near ports.
std::optional<std::pair<QUuid, QUuid>> nearestPort(QPointF point, const std::vector<const VectorObject*>& parts);

// The value of `key`, or the fallback when the map lacks it.
double param(const CircuitParams& params, const QString& key, double fallback);

}  // namespace CircuitSimulator
