/*
 * Turns a page's objects into a Graph of nets, components and netlist text, and offers helpers
 * that read a finished Graph for messages. buildGraph splits objects into parts and wires, then
 * joins the ports each wire links in a union-find. It names each joined set "0" when it holds a
 * ground port and N1, N2, … otherwise, gives every part a unique designator and writes its netlist
 * line through appendLines. It ends with the sorted list of non-ground nets. netPinLabels,
 * partList and partsOnNets only read the components and nets that buildGraph filled in.
 */
#include "app/design/circuit/CircuitGraph.h"

#include "app/core/NumberText.h"
#include "app/design/circuit/CircuitParams.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace CircuitSimulator {

namespace {

using PortKey = std::pair<QUuid, QUuid>;

// Union-find over ports with path compression.
class PortSets {
public:
    // A port seen for the first time becomes its own root. On the way back from the recursion,
    // each visited port is pointed straight at the root, so later lookups on the same chain take
    // one step.
    PortKey find(const PortKey& p) {
        auto it = parent_.find(p);
        if (it == parent_.end()) {
            parent_.insert(p, p);
            return p;
        }
        if (it.value() == p) return p;
        const PortKey root = find(it.value());
        parent_[p] = root;
        return root;
    }
    // Hangs the root of `from` under the root of `to`. There is no rank, so the tree's shape
    // follows merge order until find flattens it.
    void merge(const PortKey& from, const PortKey& to) {
        const PortKey a = find(from), b = find(to);
        if (a != b) parent_[a] = b;
    }

private:
    QHash<PortKey, PortKey> parent_;
};

QString num(double v) { return NumberText::shortest(v); }

// A designator is one netlist field: a line break or blank inside it would
// start a new line or field.
QString oneField(const QString& text) {
    QString out;
    out.reserve(text.size());
    // Whitespace, control and format characters each become an underscore, so "R 1" becomes "R_1"
    // and the designator stays one field on one line.
    for (const QChar c : text) out += (c.isSpace() || c.category() == QChar::Other_Control || c.category() == QChar::Other_Format) ? QChar('_') : c;
    return out;
}

// An index past the component's nets reads as ground, so a part drawn with too few ports still
// writes a full line.
QString net(const std::vector<QString>& nets, std::size_t i) { return i < nets.size() ? nets[i] : QStringLiteral("0"); }

void appendLines(QStringList& lines, const Component& c) {
    using K = CircuitKind;
    const QString& ref = c.refDes;
    const QString n1 = net(c.portNets, 0), n2 = net(c.portNets, 1), n3 = net(c.portNets, 2);
    // Reads a parameter and falls back to the kind's usual value when the part lacks it.
    const auto p = [&](const char* key, double v) { return param(c.params, QString::fromLatin1(key), v); };
    const QString two = ref + ' ' + n1 + ' ' + n2 + ' ';
    switch (c.kind) {
    case K::resistor: lines << two + num(p("R", 1000)); break;
    case K::capacitor: lines << two + num(p("C", 1e-6)); break;
    case K::inductor: lines << two + num(p("L", 0.001)); break;
    case K::voltageSource:
    case K::vcc: {
        const double v = p("V", 5);
        const auto f = c.params.find(QStringLiteral("f"));
        // A sine is written only for a frequency that is present and above zero. A missing, zero
        // or negative f gives a DC source.
        if (f != c.params.end() && f->second > 0) {
            const double phase = p("phase", 0);
            // ngspice's sine: offset, amplitude, frequency, delay, damping, phase.
            const QString tail = phase != 0 ? QStringLiteral(" 0 0 ") + num(phase) : QString();
            lines << two + QStringLiteral("SIN(0 ") + num(v) + ' ' + num(f->second) + tail + ')';
        } else {
            lines << two + QStringLiteral("DC ") + num(v);
        }
        break;
    }
    case K::currentSource: lines << two + QStringLiteral("DC ") + num(p("I", 0.001)); break;
    case K::diode:
    case K::led: lines << two + QStringLiteral("DMOD"); break;
    case K::npn: lines << ref + ' ' + n1 + ' ' + n2 + ' ' + n3 + QStringLiteral(" QMOD"); break;
    case K::switchKey: {
        // A switch is a fixed resistance; "S" would name a controlled switch.
        const auto closed = c.params.find(QStringLiteral("closed"));
        // A switch with no "closed" value counts as closed. Otherwise 0.5 or more means closed.
        const bool on = closed == c.params.end() || closed->second >= 0.5;
        // The "R" prefix makes the line a resistor: S1 closed writes "RS1 n1 n2 0.01", and open it
        // writes 1e9 ohms.
        lines << QStringLiteral("R") + two + num(on ? 0.01 : 1e9);
        break;
    }
    case K::potentiometer: {
        const double r = p("R", 10000);
        double w = p("wiper", 0.5);
        // The wiper is clamped to 0.01–0.99, and NaN reads as 0.01, so neither half is given a
        // zero share of R. R=10000 with wiper 0.3 writes RA as 3000 between pins 1 and 2, and RB
        // as 7000 between pins 2 and 3.
        if (std::isnan(w) || w < 0.01) w = 0.01;
        if (w > 0.99) w = 0.99;
        lines << ref + QStringLiteral("A ") + n1 + ' ' + n2 + ' ' + num(r * w);
        lines << ref + QStringLiteral("B ") + n2 + ' ' + n3 + ' ' + num(r * (1 - w));
        break;
    }
    // Grounds, probes, ICs, headers and junctions only add "*" comment lines, so they put no
    // element into the netlist.
    case K::ground: lines << QStringLiteral("* ") + ref + QStringLiteral(" \u2192 node 0"); break;
    case K::probe: lines << QStringLiteral("* probe ") + ref + QStringLiteral(" on ") + n1; break;
    case K::ic:
    case K::pinHeader:
    case K::junction: lines << QStringLiteral("* ") + ref + ' ' + rawValue(c.kind); break;
    case K::wire: break;
    }
}

}  // namespace

double param(const CircuitParams& params, const QString& key, double fallback) {
    const auto it = params.find(key);
    return it == params.end() ? fallback : it->second;
}

QHash<QString, QString> netPinLabels(const Graph& g) {
    QHash<QString, QString> labels;
    const auto marker = [](CircuitKind k) {
        return k == CircuitKind::probe || k == CircuitKind::ground || k == CircuitKind::junction;
    };
    // The first pass labels nets from ordinary parts. The second pass reaches only nets still
    // without a label, using probes, grounds and junctions. Within a pass, the first part in
    // document order wins. The ground net is never labelled. A pin with no name is shown by its
    // 1-based index.
    for (const bool markers : {false, true})
        for (const Component& c : g.components) {
            if (marker(c.kind) != markers) continue;
            for (std::size_t i = 0; i < c.portNets.size(); ++i) {
                const QString& n = c.portNets[i];
                if (n == QLatin1String("0") || labels.contains(n)) continue;
                const QString pin = i < c.portNames.size() && !c.portNames[i].isEmpty() ? c.portNames[i] : QString::number(i + 1);
                labels.insert(n, c.refDes + '.' + pin);
            }
        }
    return labels;
}

QString partList(const QStringList& refDes) {
    constexpr int kNamed = 4;
    if (refDes.isEmpty()) return {};
    if (refDes.size() == 1) return refDes.front();
    // Six names give "A, B, C, D and 2 more"; three give "A, B and C".
    if (refDes.size() > kNamed)
        return refDes.mid(0, kNamed).join(QStringLiteral(", ")) + QStringLiteral(" and %1 more").arg(refDes.size() - kNamed);
    return refDes.mid(0, refDes.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + refDes.back();
}

QStringList partsOnNets(const Graph& g, const QSet<QString>& nets) {
    QStringList out;
    for (const Component& c : g.components) {
        // Probes and junctions are skipped, but a ground part on one of the nets is listed.
        if (c.kind == CircuitKind::probe || c.kind == CircuitKind::junction) continue;
        if (std::any_of(c.portNets.begin(), c.portNets.end(), [&](const QString& n) { return nets.contains(n); }))
            out << c.refDes;
    }
    return out;
}

std::optional<std::pair<QUuid, QUuid>> nearestPort(QPointF point, const std::vector<const VectorObject*>& parts) {
    std::optional<std::pair<QUuid, QUuid>> best;
    // Only ports strictly closer than 14 are taken. Because the test is strict, the earlier of two
    // equally near ports stays.
    double bestDistance = 14.0;
    for (const VectorObject* o : parts) {
        for (const CircuitPort& q : o->ports) {
            const QPointF at = o->portPagePoint(q);
            const double d = std::hypot(at.x() - point.x(), at.y() - point.y());
            if (d < bestDistance) {
                bestDistance = d;
                best = std::make_pair(o->id, q.id);
            }
        }
    }
    return best;
}

Graph buildGraph(const std::vector<VectorObject>& objects) {
    std::vector<const VectorObject*> parts, wires;
    // A wire is recognized by its circuit kind alone. A part must also have the circuit shape kind
    // and a circuit kind set.
    for (const VectorObject& o : objects) {
        if (o.circuitKind == CircuitKind::wire) wires.push_back(&o);
        else if (o.kind == VectorShapeKind::circuit && o.circuitKind) parts.push_back(&o);
    }

    PortSets sets;
    // Every part port is registered first, so a port that no wire touches still gets a set and
    // therefore a net of its own.
    for (const VectorObject* o : parts)
        for (const CircuitPort& q : o->ports) sets.find({o->id, q.id});
    for (const VectorObject* w : wires) {
        // All four end ids must be set to use them. Otherwise the wire's first and last points
        // snap to the nearest ports, and if either end finds none, the wire joins nothing.
        if (w->wireFromObjectID && w->wireFromPortID && w->wireToObjectID && w->wireToPortID) {
            sets.merge({*w->wireFromObjectID, *w->wireFromPortID}, {*w->wireToObjectID, *w->wireToPortID});
        } else if (w->points.size() >= 2) {
            const auto a = nearestPort(w->points.front(), parts);
            const auto b = nearestPort(w->points.back(), parts);
            if (a && b) sets.merge(*a, *b);
        }
    }

    QHash<PortKey, QString> names;
    // Ground sets are named before numbering begins, so a set that holds any ground port becomes
    // "0" and takes no N number.
    for (const VectorObject* o : parts)
        if (o->circuitKind == CircuitKind::ground)
            for (const CircuitPort& q : o->ports) names.insert(sets.find({o->id, q.id}), QStringLiteral("0"));
    int counter = 1;
    // Sets are numbered in the order their first port is met, walking parts in document order and
    // then ports in order.
    for (const VectorObject* o : parts)
        for (const CircuitPort& q : o->ports) {
            const PortKey root = sets.find({o->id, q.id});
            if (!names.contains(root)) names.insert(root, QStringLiteral("N") + QString::number(counter++));
        }

    // Designators are netlist element names: unique (ngspice ignores case),
    // so a copied part or a restarted count never makes two elements one.
    QSet<QString> reserved, used;
    // Every designator a user typed is reserved up front, so an automatic name never takes one
    // that a later part asks for.
    for (const VectorObject* o : parts) {
        const QString own = oneField(o->refDes);
        if (!own.isEmpty()) reserved.insert(own.toUpper());
    }
    QHash<QString, int> autoCounters;

    Graph g;
    QStringList lines{QStringLiteral("* Quilmar Studio \u2014 Ohmvale netlist"), QStringLiteral(".title StudioCircuit")};
    for (const VectorObject* o : parts) {
        Component c;
        c.objectID = o->id;
        c.kind = *o->circuitKind;
        c.params = circuitParams(*o);
        for (const CircuitPort& q : o->ports) {
            c.portNets.push_back(names.value(sets.find({o->id, q.id}), QStringLiteral("0")));
            c.portNames.push_back(q.name);
        }
        QString ref = oneField(o->refDes);
        // An empty designator, or one already used regardless of case, gets the kind's prefix plus
        // a counter, skipping used and reserved names. If two parts are both "R1", the second
        // tries R1, which is used, and then R2.
        if (ref.isEmpty() || used.contains(ref.toUpper())) {
            const QString prefix = refDesPrefix(c.kind);
            do {
                ref = prefix + QString::number(++autoCounters[prefix]);
            } while (used.contains(ref.toUpper()) || reserved.contains(ref.toUpper()));
        }
        used.insert(ref.toUpper());
        c.refDes = ref;
        if (c.kind == CircuitKind::probe) g.probeObjectIDs.push_back(o->id);
        appendLines(lines, c);
        g.components.push_back(std::move(c));
    }
    // The diode, LED and NPN lines name DMOD and QMOD, which are declared once here before ".end".
    lines << QStringLiteral(".model DMOD D") << QStringLiteral(".model QMOD NPN") << QStringLiteral(".end");
    g.netlist = lines.join('\n');

    QSet<QString> seen;
    // Each non-ground net is kept once. The plain string sort puts N10 before N2.
    for (const Component& c : g.components)
        for (const QString& n : c.portNets)
            if (n != QLatin1String("0") && !seen.contains(n)) {
                seen.insert(n);
                g.netNames.push_back(n);
            }
    std::sort(g.netNames.begin(), g.netNames.end());
    return g;
}

}  // namespace CircuitSimulator
