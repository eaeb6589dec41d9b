#pragma once
// The linear elements both solvers stamp, taken from the graph's parts, with
// the pins that carry no current left out and the circuits that have no
// answer refused by a sentence naming the part or net at fault.

#include "app/design/circuit/CircuitGraph.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

namespace CircuitSimulator {

struct Element {
    enum class Type { conductance, capacitor, inductor, voltage, current };
    Type type = Type::conductance;
    int component = 0;  // index into Graph::components
    QString a, b;       // the element's terminals' nets; "0" for ground
    double gDC = 0;     // conductance: siemens in a DC solve
    double gTransient = 0;  //  and in a transient step
    double value = 0;   // capacitor F, inductor H, source V or A
    double f = 0, phase = 0;  // a voltage source's sine
};

struct Elements {
    std::vector<Element> list;       // what carries current, in stamping order
    std::vector<QString> nets;       // the nets of the system, in netNames order
    QSet<QString> unconnected;       // nets left out: no current flows into them
    QString refusal;                 // why the circuit has no answer; empty when it has one
    QStringList unwired;             // parts no wire reaches, left out of the run
};

// What a run that solved says of the parts it left out; empty when none.
QString unwiredNote(const QStringList& unwired);

// The elements of the graph for a run in the mode. A pin alone on its net is
// left out with no current through it, and so is the part it belongs to
// (one branch of a transistor or potentiometer); a net no element reaches is
// left out.
Elements prepareElements(const Graph& graph, SimMode mode);

}  // namespace CircuitSimulator
