#include "app/design/circuit/CircuitSimulator.h"

#include "app/design/circuit/CircuitMatrix.h"
#include "app/design/circuit/CircuitMultimeter.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace CircuitSimulator {

namespace {

using K = CircuitKind;

// Net name -> variable index; ground and unknown names have none.
class NodeIndex {
public:
    explicit NodeIndex(const std::vector<QString>& names) {
        for (std::size_t i = 0; i < names.size(); ++i) index_.insert(names[i], int(i));
    }
    int of(const QString& name) const { return name == QLatin1String("0") ? -1 : index_.value(name, -1); }

private:
    QHash<QString, int> index_;
};

struct System {
    Matrix A;
    std::vector<double> b;
    const NodeIndex& nodes;

    void stampG(const QString& p, const QString& q, double g) {
        const int i = nodes.of(p), j = nodes.of(q);
        if (i >= 0) A.at(i, i) += g;
        if (j >= 0) A.at(j, j) += g;
        if (i >= 0 && j >= 0) {
            A.at(i, j) -= g;
            A.at(j, i) -= g;
        }
    }
    void stampV(int row, const QString& p, const QString& q, double v) {
        const int i = nodes.of(p), j = nodes.of(q);
        if (i >= 0) {
            A.at(i, row) += 1;
            A.at(row, i) += 1;
        }
        if (j >= 0) {
            A.at(j, row) -= 1;
            A.at(row, j) -= 1;
        }
        b[std::size_t(row)] = v;
    }
    void stampI(const QString& p, const QString& q, double current) {
        const int i = nodes.of(p), j = nodes.of(q);
        if (i >= 0) b[std::size_t(i)] -= current;
        if (j >= 0) b[std::size_t(j)] += current;
    }
    void inject(const QString& p, double current) {
        const int i = nodes.of(p);
        if (i >= 0) b[std::size_t(i)] += current;
    }
};

QString portNet(const Component& c, std::size_t i) { return i < c.portNets.size() ? c.portNets[i] : QStringLiteral("0"); }
double p(const Component& c, const char* key, double fallback) { return param(c.params, QString::fromLatin1(key), fallback); }
// "At least": a value that is not a number takes the bound.
double atLeast(double v, double bound) { return std::fmax(v, bound); }
bool isSource(K k) { return k == K::voltageSource || k == K::vcc; }

double switchConductance(const Component& c) {
    const auto it = c.params.find(QStringLiteral("closed"));
    const bool closed = it == c.params.end() || it->second >= 0.5;
    return 1.0 / (closed ? 0.01 : 1e9);
}

void stampPotentiometer(System& s, const Component& c) {
    const double r = c.params.count(QStringLiteral("R")) ? atLeast(p(c, "R", 10000), 0.001) : 10000;
    double w = p(c, "wiper", 0.5);
    if (std::isnan(w) || w < 0.01) w = 0.01;
    if (w > 0.99) w = 0.99;
    s.stampG(portNet(c, 0), portNet(c, 1), 1.0 / (r * w));
    s.stampG(portNet(c, 1), portNet(c, 2), 1.0 / (r * (1 - w)));
}

double resistance(const Component& c) { return atLeast(p(c, "R", 1000), kMinResistanceOhm); }

int sourceCount(const Graph& g) {
    return int(std::count_if(g.components.begin(), g.components.end(), [](const Component& c) { return isSource(c.kind); }));
}

CircuitSimResult failure(const Graph& g, const QString& mode, const QString& message) {
    CircuitSimResult r;
    r.ok = false;
    r.mode = mode;
    r.message = message;
    r.spiceNetlist = g.netlist;
    return r;
}

std::vector<CircuitNetNode> nodeList(const Graph& g, const std::vector<double>& x) {
    std::vector<CircuitNetNode> nodes{{QStringLiteral("0"), QStringLiteral("GND"), 0.0}};
    for (std::size_t i = 0; i < g.netNames.size(); ++i) nodes.push_back({g.netNames[i], g.netNames[i], x[i]});
    return nodes;
}

QHash<QString, double> voltageMap(const std::vector<CircuitNetNode>& nodes) {
    QHash<QString, double> map;
    for (const CircuitNetNode& n : nodes) map.insert(n.id, n.voltage);
    return map;
}

constexpr double kTraceColours[4][3] = {{0.2, 0.9, 0.55}, {0.95, 0.55, 0.2}, {0.4, 0.65, 1.0}, {0.95, 0.35, 0.75}};

}  // namespace

CircuitSimResult solveDC(const Graph& g) {
    const int n = g.nodeCount(), m = sourceCount(g), N = n + m;
    if (N < 1) return failure(g, QStringLiteral("dc"), QStringLiteral("Empty system"));
    const NodeIndex index(g.netNames);
    System s{Matrix(N), std::vector<double>(std::size_t(N), 0.0), index};
    int source = 0;
    for (const Component& c : g.components) {
        const QString a = portNet(c, 0), b = portNet(c, 1), e = portNet(c, 2);
        switch (c.kind) {
        case K::resistor: s.stampG(a, b, 1.0 / resistance(c)); break;
        case K::capacitor: s.stampG(a, b, 1e-12); break;
        case K::inductor: s.stampG(a, b, 1e6); break;
        case K::diode:
        case K::led: s.stampG(a, b, 0.001); break;
        case K::npn: {
            const double bf = c.params.count(QStringLiteral("Bf")) ? atLeast(p(c, "Bf", 100), 1) : 100;
            s.stampG(b, e, 0.001);
            s.stampG(a, e, 1.0 / (10000 / bf));
            break;
        }
        case K::switchKey: s.stampG(a, b, switchConductance(c)); break;
        case K::potentiometer: stampPotentiometer(s, c); break;
        case K::voltageSource:
        case K::vcc: s.stampV(n + source++, a, b, p(c, "V", 5)); break;
        case K::currentSource: s.stampI(a, b, p(c, "I", 0.001)); break;
        default: break;
        }
    }
    const auto x = s.A.solve(s.b);
    if (!x) return failure(g, QStringLiteral("dc"), QStringLiteral("DC solve failed \u2014 check floating nets / singular matrix"));
    CircuitSimResult r;
    r.ok = true;
    r.mode = QStringLiteral("dc");
    r.nodes = nodeList(g, *x);
    r.probes = dmmProbes(g, voltageMap(r.nodes));
    r.message = QString::asprintf("DC OK \u00B7 %d nodes \u00B7 %d probes", int(r.nodes.size()), int(r.probes.size()));
    r.spiceNetlist = g.netlist;
    return r;
}

int transientStepCount(double tStop, double dt) {
    // The minimum in floating point: a huge quotient has no integer form.
    return int(std::fmin(std::ceil(tStop / dt), double(kMaxTransientSteps)));
}

CircuitSimResult solveTransient(const Graph& g, double tStop, double dt) {
    const int n = g.nodeCount(), m = sourceCount(g), N = n + m;
    if (!(N >= 1 && dt > 0 && dt < tStop)) return solveDC(g);
    const int steps = transientStepCount(tStop, dt);
    const NodeIndex index(g.netNames);
    const auto inductance = [](const Component& c) {
        return c.params.count(QStringLiteral("L")) ? atLeast(p(c, "L", 0.001), 1e-12) : 0.001;
    };

    // The matrix: the same at every step (only b carries the time and the
    // state), so it is stamped and eliminated once, exactly as each step would.
    System s{Matrix(N), std::vector<double>(std::size_t(N), 0.0), index};
    // What each step adds to b, in component order.
    enum class Term { capacitor, inductor, voltage, current };
    struct RhsTerm {
        Term term;
        int a, b;
        double g = 0;      // capacitor C / dt; inductor L / dt
        int row = -1;      // a voltage source's equation
        double value = 0;  // V or I
        double f = 0, phase = 0;
        int slot = -1;     // an inductor's current
    };
    std::vector<RhsTerm> terms;
    int source = 0, inductors = 0;
    for (const Component& c : g.components) {
        const QString a = portNet(c, 0), b = portNet(c, 1), e = portNet(c, 2);
        const int ia = index.of(a), ib = index.of(b);
        switch (c.kind) {
        case K::resistor: s.stampG(a, b, 1.0 / resistance(c)); break;
        case K::capacitor: {
            const double cap = c.params.count(QStringLiteral("C")) ? atLeast(p(c, "C", 1e-6), 1e-15) : 1e-6;
            const double gc = cap / dt;
            s.stampG(a, b, gc);
            terms.push_back({Term::capacitor, ia, ib, gc});
            break;
        }
        case K::inductor: {
            const double ldt = inductance(c) / dt;
            s.stampG(a, b, 1.0 / ldt);
            terms.push_back({Term::inductor, ia, ib, ldt, -1, 0, 0, 0, inductors++});
            break;
        }
        case K::diode:
        case K::led: s.stampG(a, b, 0.002); break;
        case K::npn: {
            const double bf = c.params.count(QStringLiteral("Bf")) ? atLeast(p(c, "Bf", 100), 1) : 100;
            s.stampG(b, e, 0.00125);
            s.stampG(a, e, 1.0 / (8000 / bf));
            break;
        }
        case K::switchKey: s.stampG(a, b, switchConductance(c)); break;
        case K::potentiometer: stampPotentiometer(s, c); break;
        case K::voltageSource:
        case K::vcc: {
            const int row = n + source++;
            s.stampV(row, a, b, 0);
            terms.push_back({Term::voltage, ia, ib, 0, row, p(c, "V", 5), p(c, "f", 0), p(c, "phase", 0)});
            break;
        }
        case K::currentSource: terms.push_back({Term::current, ia, ib, 0, -1, p(c, "I", 0.001)}); break;
        default: break;
        }
    }
    const std::optional<FactoredMatrix> factored = s.A.factor();

    std::vector<double> previous(std::size_t(n), 0.0);
    std::vector<double> inductorCurrents(std::size_t(inductors), 0.0);
    std::vector<QList<QPointF>> samples(static_cast<std::size_t>(n));
    for (auto& list : samples) list.reserve(steps + 1);
    std::vector<CircuitNetNode> lastNodes;
    const auto vAt = [&](int i) { return i < 0 ? 0.0 : previous[std::size_t(i)]; };
    std::vector<double> rhs(std::size_t(N), 0.0);
    int solved = 0;
    for (int k = 0; factored && k <= steps; ++k) {
        const double t = dt * k;
        std::fill(rhs.begin(), rhs.end(), 0.0);
        const auto add = [&](int i, double v) {
            if (i >= 0) rhs[std::size_t(i)] += v;
        };
        for (const RhsTerm& r : terms) {
            switch (r.term) {
            case Term::capacitor: {
                const double i = r.g * (vAt(r.a) - vAt(r.b));
                add(r.a, i);
                add(r.b, -i);
                break;
            }
            case Term::inductor: {
                const double i = inductorCurrents[std::size_t(r.slot)];
                add(r.a, -i);
                add(r.b, i);
                break;
            }
            case Term::voltage:
                rhs[std::size_t(r.row)] =
                    r.f > 0 ? r.value * std::sin(t * (r.f * 2 * std::numbers::pi) + (r.phase * std::numbers::pi) / 180) : r.value;
                break;
            case Term::current:
                add(r.a, -r.value);
                add(r.b, r.value);
                break;
            }
        }
        const auto x = factored->solve(rhs);
        if (!x) continue;
        ++solved;
        std::copy(x->begin(), x->begin() + n, previous.begin());
        for (const RhsTerm& r : terms)
            if (r.term == Term::inductor) {
                double& current = inductorCurrents[std::size_t(r.slot)];
                current = (vAt(r.a) - vAt(r.b)) / r.g + current;
            }
        for (int i = 0; i < n; ++i) samples[std::size_t(i)].append(QPointF(t, (*x)[std::size_t(i)]));
    }
    // The nodes of the last step that solved.
    if (solved > 0) lastNodes = nodeList(g, previous);

    // Every step singular: nothing was solved, and saying so beats empty traces under "OK".
    if (solved == 0)
        return failure(g, QStringLiteral("transient"),
                       QStringLiteral("Transient solve failed \u2014 check floating nets / singular matrix"));

    CircuitSimResult r;
    r.ok = true;
    r.mode = QStringLiteral("transient");
    r.nodes = lastNodes;
    r.probes = dmmProbes(g, voltageMap(lastNodes));

    std::vector<QString> traceNets;
    for (const Component& c : g.components)
        if (c.kind == K::probe && !c.portNets.empty()) traceNets.push_back(c.portNets[0]);
    if (traceNets.empty())
        traceNets.assign(g.netNames.begin(), g.netNames.begin() + std::min<std::ptrdiff_t>(3, std::ptrdiff_t(g.netNames.size())));
    int channel = 0;
    for (const QString& net : traceNets) {
        if (net == QLatin1String("0")) continue;
        ++channel;
        CircuitScopeTrace trace;
        trace.label = net;
        trace.channel = channel;
        const int i = index.of(net);
        if (i >= 0) trace.samples = samples[std::size_t(i)];
        const auto& colour = kTraceColours[(channel - 1) % 4];
        trace.colorR = colour[0];
        trace.colorG = colour[1];
        trace.colorB = colour[2];
        r.scope.push_back(std::move(trace));
    }
    r.message = QString::asprintf("TRAN OK \u00B7 %.1f ms \u00B7 %d samples \u00B7 %d channels", tStop * 1000, solved,
                                  int(r.scope.size()));
    r.spiceNetlist = g.netlist;
    return r;
}

CircuitSimResult simulate(const std::vector<VectorObject>& objects, SimMode mode, double tStop, double dt) {
    const Graph g = buildGraph(objects);
    const QString modeText = mode == SimMode::transient ? QStringLiteral("transient") : QStringLiteral("dc");
    const bool onlyProbes = std::all_of(g.components.begin(), g.components.end(),
                                        [](const Component& c) { return c.kind == K::probe; });
    if (onlyProbes)
        return failure(g, modeText, QStringLiteral("No simulatable components \u2014 place R/C/V/GND and wire ports"));
    if (g.netNames.empty()) return failure(g, modeText, QStringLiteral("No nets \u2014 wire component ports together"));
    return mode == SimMode::transient ? solveTransient(g, tStop, dt) : solveDC(g);
}

}  // namespace CircuitSimulator
