#include "app/design/circuit/CircuitElements.h"

#include "app/design/circuit/CircuitMultimeter.h"

#include <QHash>

#include <algorithm>

#include <cmath>
#include <numeric>
#include <optional>

namespace CircuitSimulator {

namespace {

using K = CircuitKind;
using T = Element::Type;

double p(const Component& c, const char* key, double fallback) { return param(c.params, QString::fromLatin1(key), fallback); }
bool has(const Component& c, const char* key) { return c.params.count(QString::fromLatin1(key)) > 0; }
// "At least": a value that is not a number takes the bound.
double atLeast(double v, double bound) { return std::fmax(v, bound); }

double switchConductance(const Component& c) {
    const auto it = c.params.find(QStringLiteral("closed"));
    const bool closed = it == c.params.end() || it->second >= 0.5;
    return 1.0 / (closed ? 0.01 : 1e9);
}

// A value the part cannot have; stored pages may hold one.
QString badValue(const Component& c) {
    const auto notPositive = [&](const char* key) { return has(c, key) && !(p(c, key, 1) > 0); };
    switch (c.kind) {
    case K::resistor:
    case K::potentiometer:
        if (notPositive("R")) return c.refDes + QStringLiteral(": resistance must be above 0 \u03A9");
        break;
    case K::capacitor:
        if (notPositive("C")) return c.refDes + QStringLiteral(": capacitance must be above 0 F");
        break;
    case K::inductor:
        if (notPositive("L")) return c.refDes + QStringLiteral(": inductance must be above 0 H");
        break;
    default: break;
    }
    return {};
}

void appendElements(std::vector<Element>& out, const Component& c, int index) {
    const QString a = portNet(c, 0), b = portNet(c, 1), e = portNet(c, 2);
    const auto g = [&](const QString& x, const QString& y, double dc, double tr) {
        Element el;
        el.type = T::conductance;
        el.component = index;
        el.a = x;
        el.b = y;
        el.gDC = dc;
        el.gTransient = tr;
        out.push_back(el);
    };
    const auto other = [&](T type, double value) {
        Element el;
        el.type = type;
        el.component = index;
        el.a = a;
        el.b = b;
        el.value = value;
        out.push_back(el);
        return &out.back();
    };
    switch (c.kind) {
    case K::resistor: {
        const double r = atLeast(p(c, "R", 1000), kMinResistanceOhm);
        g(a, b, 1.0 / r, 1.0 / r);
        break;
    }
    case K::capacitor: other(T::capacitor, has(c, "C") ? atLeast(p(c, "C", 1e-6), 1e-15) : 1e-6); break;
    case K::inductor: other(T::inductor, has(c, "L") ? atLeast(p(c, "L", 0.001), 1e-12) : 0.001); break;
    case K::diode:
    case K::led: g(a, b, 0.001, 0.002); break;
    case K::npn: {
        const double bf = has(c, "Bf") ? atLeast(p(c, "Bf", 100), 1) : 100;
        g(b, e, 0.001, 0.00125);
        g(a, e, 1.0 / (10000 / bf), 1.0 / (8000 / bf));
        break;
    }
    case K::switchKey: {
        const double s = switchConductance(c);
        g(a, b, s, s);
        break;
    }
    case K::potentiometer: {
        const double r = has(c, "R") ? atLeast(p(c, "R", 10000), 0.001) : 10000;
        double w = p(c, "wiper", 0.5);
        if (std::isnan(w) || w < 0.01) w = 0.01;
        if (w > 0.99) w = 0.99;
        g(a, b, 1.0 / (r * w), 1.0 / (r * w));
        g(b, e, 1.0 / (r * (1 - w)), 1.0 / (r * (1 - w)));
        break;
    }
    case K::voltageSource:
    case K::vcc: {
        Element* v = other(T::voltage, p(c, "V", 5));
        v->f = p(c, "f", 0);
        v->phase = p(c, "phase", 0);
        break;
    }
    case K::currentSource: other(T::current, p(c, "I", 0.001)); break;
    default: break;
    }
}

// Nets by number: ground 0, netNames[i] is i + 1.
class NetSets {
public:
    explicit NetSets(int count) : parent_(std::size_t(count)) { std::iota(parent_.begin(), parent_.end(), 0); }
    int find(int x) {
        while (parent_[std::size_t(x)] != x) x = parent_[std::size_t(x)] = parent_[std::size_t(parent_[std::size_t(x)])];
        return x;
    }
    // False when both were already one set.
    bool join(int x, int y) {
        x = find(x), y = find(y);
        if (x == y) return false;
        parent_[std::size_t(x)] = y;
        return true;
    }

private:
    std::vector<int> parent_;
};

// Joins nets by shorts; the edge that closes a loop gives the parts round it.
class LoopFinder {
public:
    explicit LoopFinder(int count) : sets_(count), edges_(std::size_t(count)) {}
    // The components of the loop this edge closes (it first), or none.
    std::optional<std::vector<int>> add(int a, int b, int component) {
        if (sets_.join(a, b)) {
            edges_[std::size_t(a)].push_back({b, component});
            edges_[std::size_t(b)].push_back({a, component});
            return std::nullopt;
        }
        // The path from a to b through the edges kept so far, by breadth.
        std::vector<std::pair<int, int>> from(edges_.size(), {-1, -1});
        std::vector<int> queue{a};
        from[std::size_t(a)] = {a, -1};
        for (std::size_t i = 0; i < queue.size() && from[std::size_t(b)].first < 0; ++i)
            for (const auto& [next, via] : edges_[std::size_t(queue[i])])
                if (from[std::size_t(next)].first < 0) {
                    from[std::size_t(next)] = {queue[i], via};
                    queue.push_back(next);
                }
        std::vector<int> loop{component};
        for (int at = b; at != a && from[std::size_t(at)].first >= 0; at = from[std::size_t(at)].first)
            loop.push_back(from[std::size_t(at)].second);
        return loop;
    }

private:
    NetSets sets_;
    std::vector<std::vector<std::pair<int, int>>> edges_;
};

QString amps(double a) { return QString::asprintf("%.4g A", a); }

QString seriesCurrents(const Graph& g, const QStringList& sources) {
    QStringList values;
    for (const QString& ref : sources)
        for (const Component& c : g.components)
            if (c.refDes == ref) values << amps(param(c.params, QStringLiteral("I"), 0.001));
    return partList(sources) + QStringLiteral(" are in series with currents that disagree (") + values.join(QStringLiteral(", ")) +
           QStringLiteral("): nothing else on the net between them carries the difference");
}

}  // namespace

Elements prepareElements(const Graph& g, SimMode mode) {
    Elements out;
    for (const Component& c : g.components)
        if (const QString why = badValue(c); !why.isEmpty()) {
            out.refusal = why;
            return out;
        }

    QHash<QString, int> number{{QStringLiteral("0"), 0}};
    for (std::size_t i = 0; i < g.netNames.size(); ++i) number.insert(g.netNames[i], int(i) + 1);
    const int nets = int(g.netNames.size()) + 1;
    const auto id = [&](const QString& net) { return number.value(net, 0); };

    // A pin alone on its net takes no current: its part is left out.
    std::vector<int> pins(std::size_t(nets), 0);
    for (const Component& c : g.components)
        for (const QString& n : c.portNets) ++pins[std::size_t(id(n))];
    QStringList unwired;
    for (const Component& c : g.components) {
        if (c.kind == K::probe || c.kind == K::ground || c.portNets.empty()) continue;
        if (std::all_of(c.portNets.begin(), c.portNets.end(),
                        [&](const QString& n) { return id(n) != 0 && pins[std::size_t(id(n))] == 1; }))
            unwired << c.refDes;
    }
    std::vector<Element> all;
    for (std::size_t i = 0; i < g.components.size(); ++i) appendElements(all, g.components[i], int(i));
    // A potentiometer's lone wiper still joins its two track halves.
    std::vector<int> ends(std::size_t(nets), 0);
    for (const Element& e : all) ++ends[std::size_t(id(e.a))], ++ends[std::size_t(id(e.b))];
    const auto alone = [&](const QString& n) {
        return id(n) != 0 && pins[std::size_t(id(n))] == 1 && ends[std::size_t(id(n))] < 2;
    };
    const auto refDes = [&](const Element& e) { return g.components[std::size_t(e.component)].refDes; };

    const auto refuse = [&](const QString& why) {
        Elements refused;
        refused.refusal = why;
        return refused;
    };
    const QString nowhere = QStringLiteral(": its current has nowhere to flow (a pin is not connected)");

    std::vector<Element> kept;
    for (const Element& e : all) {
        const bool open = alone(e.a) || alone(e.b);
        if (e.type == T::current && open && e.value != 0) return refuse(refDes(e) + nowhere);
        if (e.type == T::voltage && e.a == e.b && !open)
            return refuse(refDes(e) + (e.a == QLatin1String("0") ? QStringLiteral(" is shorted: both its pins are on ground")
                                                                  : QStringLiteral(" is shorted: its two pins are wired together")));
        // An open pin, or both ends on one net: no current flows through it.
        if (!open && e.a != e.b) kept.push_back(e);
    }

    // A net no stamped element reaches has no equation: it is left out.
    std::vector<bool> reached(std::size_t(nets), false);
    for (const Element& e : kept)
        if (e.type != T::current) reached[std::size_t(id(e.a))] = reached[std::size_t(id(e.b))] = true;
    // Where only current sources meet, what flows in must flow out: sources
    // in series that agree leave that net out (no voltage, no equation) and
    // drive what lies beyond it; sources that disagree have no answer.
    const auto stranded = [&](const QString& n) { return id(n) != 0 && !reached[std::size_t(id(n))]; };
    std::vector<double> inflow(std::size_t(nets), 0.0), largest(std::size_t(nets), 0.0);
    std::vector<QStringList> feeding(static_cast<std::size_t>(nets), QStringList());
    for (const Element& e : kept)
        if (e.type == T::current)
            for (const auto& [n, sign] : {std::pair{e.a, -1.0}, std::pair{e.b, 1.0}}) {
                const std::size_t i = std::size_t(id(n));
                inflow[i] += sign * e.value;
                largest[i] = std::fmax(largest[i], std::fabs(e.value));
                feeding[i] << refDes(e);
            }
    std::vector<Element> live;
    for (const Element& e : kept) {
        // An unreached ground is answered below, as a missing ground.
        if (e.type == T::current && (stranded(e.a) || stranded(e.b))) {
            for (const QString& n : {e.a, e.b}) {
                const std::size_t i = std::size_t(id(n));
                if (!stranded(n) || feeding[i].size() < 2) continue;
                if (std::fabs(inflow[i]) > 1e-12 * largest[i]) return refuse(seriesCurrents(g, feeding[i]));
            }
            const bool balanced = (!stranded(e.a) || feeding[std::size_t(id(e.a))].size() >= 2) &&
                                  (!stranded(e.b) || feeding[std::size_t(id(e.b))].size() >= 2);
            if (balanced) live.push_back(e);
            else if (e.value != 0) return refuse(refDes(e) + nowhere);
            continue;
        }
        live.push_back(e);
    }
    // Current sources alone round a ring: what flows in flows out, but no
    // part sets a voltage on the nets between them.
    {
        NetSets ring(nets);
        for (const Element& e : live)
            if (e.type == T::current && stranded(e.a) && stranded(e.b)) ring.join(id(e.a), id(e.b));
        QHash<int, QStringList> sourcesOf;
        QHash<int, QSet<int>> beyond;  // the solved nets each ring reaches
        for (const Element& e : live) {
            if (e.type != T::current) continue;
            for (const auto& [n, other] : {std::pair{e.a, e.b}, std::pair{e.b, e.a}}) {
                if (!stranded(n)) continue;
                const int root = ring.find(id(n));
                if (!sourcesOf[root].contains(refDes(e))) sourcesOf[root] << refDes(e);
                if (!stranded(other)) beyond[root].insert(id(other));
            }
        }
        for (auto it = sourcesOf.cbegin(); it != sourcesOf.cend(); ++it)
            if (beyond.value(it.key()).size() < 2)
                return refuse(partList(it.value()) +
                              QStringLiteral(" form a ring of current sources with nothing else on it: the voltages round it have no answer"));
    }
    for (std::size_t i = 0; i < g.netNames.size(); ++i) {
        if (reached[i + 1]) out.nets.push_back(g.netNames[i]);
        else out.unconnected.insert(g.netNames[i]);
    }
    if (out.nets.empty()) {
        out.refusal = QStringLiteral("Nothing to solve \u2014 no part is wired into a circuit");
        return out;
    }

    // Every net needs a path to ground through the elements that stamp the matrix.
    NetSets conductive(nets);
    for (const Element& e : live)
        if (e.type != T::current) conductive.join(id(e.a), id(e.b));
    if (!reached[0]) {
        out.refusal = QStringLiteral("No ground \u2014 wire a GND part to the circuit");
        return out;
    }
    for (const QString& n : out.nets)
        if (conductive.find(id(n)) != conductive.find(0)) {
            QSet<QString> group;
            for (const QString& m : out.nets)
                if (conductive.find(id(m)) == conductive.find(id(n))) group.insert(m);
            const QStringList parts = partsOnNets(g, group);
            out.refusal = parts.size() == 1 ? parts.front() + QStringLiteral(" floats: nothing connects it to ground")
                                            : partList(parts) + QStringLiteral(" float: nothing connects them to ground");
            return out;
        }

    // Sources in parallel or in a ring leave their currents without an answer.
    NetSets sources(nets);
    for (const Element& e : live)
        if (e.type == T::voltage && !sources.join(id(e.a), id(e.b))) {
            out.refusal = refDes(e) + QStringLiteral(" closes a loop of voltage sources (in parallel or in a ring)");
            return out;
        }
    // In DC an inductor is a short: with voltage sources or other inductors
    // in a loop, the current round it has no answer (ngspice finds the
    // matrix singular).
    if (mode == SimMode::dc) {
        LoopFinder shorts(nets);
        for (const Element& e : live) {
            if (e.type != T::voltage && e.type != T::inductor) continue;
            if (const std::optional<std::vector<int>> loop = shorts.add(id(e.a), id(e.b), e.component)) {
                QStringList names;
                for (int c : *loop) names << g.components[std::size_t(c)].refDes;
                out.refusal = partList(names) +
                              QStringLiteral(" form a loop of voltage sources and inductors: DC takes an inductor as a short");
                return out;
            }
        }
    }

    // In DC a capacitor is open: current driven into what only capacitors
    // join to ground charges them without end.
    if (mode == SimMode::dc) {
        NetSets dcPaths(nets);
        for (const Element& e : live)
            if (e.type == T::conductance || e.type == T::inductor || e.type == T::voltage) dcPaths.join(id(e.a), id(e.b));
        std::vector<double> inflow(std::size_t(nets), 0.0);
        for (const Element& e : live)
            if (e.type == T::current) {
                inflow[std::size_t(dcPaths.find(id(e.a)))] -= e.value;
                inflow[std::size_t(dcPaths.find(id(e.b)))] += e.value;
            }
        const int groundSet = dcPaths.find(0);
        for (int s = 0; s < nets; ++s) {
            if (s == groundSet || inflow[std::size_t(s)] == 0) continue;
            for (const Element& e : live)
                if (e.type == T::capacitor && (dcPaths.find(id(e.a)) == s || dcPaths.find(id(e.b)) == s)) {
                    out.refusal = refDes(e) + QStringLiteral(" charges without limit: no DC path to ground");
                    return out;
                }
        }
        // A net that only capacitors join to the rest has no DC voltage:
        // the tiny leak the matrix carries would set it, not the circuit.
        for (const QString& n : out.nets) {
            const int s = dcPaths.find(id(n));
            if (s == groundSet) continue;
            QStringList caps;
            for (const Element& e : live)
                if (e.type == T::capacitor && (dcPaths.find(id(e.a)) == s || dcPaths.find(id(e.b)) == s) &&
                    !caps.contains(refDes(e)))
                    caps << refDes(e);
            const QString net = netPinLabels(g).value(n, n);
            out.refusal = partList(caps) + (caps.size() == 1 ? QStringLiteral(" leaves ") : QStringLiteral(" leave ")) + net +
                          QStringLiteral(" with no DC path to ground: in DC a capacitor is open");
            return out;
        }
    }
    out.list = std::move(live);
    out.unwired = unwired;
    return out;
}

QString unwiredNote(const QStringList& unwired) {
    if (unwired.isEmpty()) return {};
    return partList(unwired) + (unwired.size() == 1 ? QStringLiteral(" is not connected: left out")
                                                    : QStringLiteral(" are not connected: left out"));
}

}  // namespace CircuitSimulator
