/*
 * Simulates a page by modified nodal analysis. It has one unknown per net and one per voltage
 * source, the source rows following the nets. simulate() builds the graph, refuses pages with
 * nothing to solve, and dispatches to solveDC() or solveTransient(). Both stamp the elements into
 * a System, refuse a matrix beyond the memory budget, and factor the matrix in place. The
 * transient solver factors once and, at each step, rebuilds only the right-hand side from
 * backward-Euler capacitor and inductor history. Results carry the node voltages, the multimeter
 * readings, the scope traces and the netlist.
 */
#include "app/design/circuit/CircuitSimulator.h"

#include "app/core/MemoryBudget.h"
#include "app/design/circuit/CircuitElements.h"
#include "app/design/circuit/CircuitMatrix.h"
#include "app/design/circuit/CircuitMultimeter.h"
#include "platform/tasks/JobProgress.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace CircuitSimulator {

namespace {

using K = CircuitKind;
using T = Element::Type;

// Net name -> variable index; ground and nets left out have none.
class NodeIndex {
public:
    explicit NodeIndex(const std::vector<QString>& names) {
        // A repeated name keeps the later index.
        for (std::size_t i = 0; i < names.size(); ++i) index_.insert(names[i], int(i));
    }
    // Ground and unknown nets give −1, which every stamp treats as ground.
    int of(const QString& name) const { return name == QLatin1String("0") ? -1 : index_.value(name, -1); }

private:
    QHash<QString, int> index_;
};

struct System {
    Matrix A;
    std::vector<double> b;
    const NodeIndex& nodes;

    // An end on ground (−1) stamps only the other end's diagonal. For example, g between net 0 and
    // ground adds g to A(0,0) alone.
    void stampG(int i, int j, double g) {
        if (i >= 0) A.at(i, i) += g;
        if (j >= 0) A.at(j, j) += g;
        if (i >= 0 && j >= 0) {
            A.at(i, j) -= g;
            A.at(j, i) -= g;
        }
    }
    // `row` is the source's current unknown. b[row] is assigned rather than added, so each source
    // needs its own row.
    void stampV(int row, int i, int j, double v) {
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
    // Takes `current` out of net i's balance and delivers it into net j.
    void stampI(int i, int j, double current) {
        if (i >= 0) b[std::size_t(i)] -= current;
        if (j >= 0) b[std::size_t(j)] += current;
    }
};

int sourceCount(const Elements& e) {
    // One extra unknown and row per voltage element.
    return int(std::count_if(e.list.begin(), e.list.end(), [](const Element& x) { return x.type == T::voltage; }));
}

// The netlist is kept even on failure.
CircuitSimResult failure(const Graph& g, const QString& mode, const QString& message) {
    CircuitSimResult r;
    r.ok = false;
    r.mode = mode;
    r.message = message;
    r.spiceNetlist = g.netlist;
    return r;
}

// Each net named by a part pin on it, as the page shows it.
std::vector<CircuitNetNode> nodeList(const Graph& g, const std::vector<QString>& nets, const std::vector<double>& x) {
    const QHash<QString, QString> pins = netPinLabels(g);
    // Ground comes first at 0 V. Only the first nets.size() entries of x are read, so any source
    // currents after them are left out.
    std::vector<CircuitNetNode> nodes{{QStringLiteral("0"), QStringLiteral("GND"), 0.0}};
    for (std::size_t i = 0; i < nets.size(); ++i) nodes.push_back({nets[i], pins.value(nets[i], nets[i]), x[i]});
    return nodes;
}

QHash<QString, double> voltageMap(const std::vector<CircuitNetNode>& nodes) {
    QHash<QString, double> map;
    for (const CircuitNetNode& n : nodes) map.insert(n.id, n.voltage);
    return map;
}

// Cancelling unwinds through here; the fraction only reports.
std::function<void(double)> checkpoint(JobProgress* progress, double from, double to) {
    if (!progress) return {};
    // Maps the share done into [from, to]: with from 0 and to 0.99, a share of 0.5 reports 0.495.
    // Without progress the function is empty, so factoring skips its calls.
    return [progress, from, to](double done) { progress->step(from + (to - from) * done); };
}

// The system is a dense n × n matrix of doubles: a page whose matrix would
// not fit the memory budget is refused before anything is allocated.
QString memoryRefusal(int nets, int unknowns) {
    // For example, 20000 unknowns need 20000² × 8 = 3.2e9 bytes.
    const double bytes = double(unknowns) * double(unknowns) * double(sizeof(double));
    const std::size_t budget = MemoryBudget::bytes();
    if (bytes <= double(budget)) return {};
    return QStringLiteral("Too large to simulate: %1 nets need about %2 to solve, more than the memory allowed (%3)")
        .arg(nets)
        .arg(MemoryBudget::sizeText(std::size_t(std::fmin(bytes, 1.8e19))), MemoryBudget::sizeText(budget));
}

// Scope colours, cycled by channel.
constexpr double kTraceColours[4][3] = {{0.2, 0.9, 0.55}, {0.95, 0.55, 0.2}, {0.4, 0.65, 1.0}, {0.95, 0.35, 0.75}};

}  // namespace

CircuitSimResult solveDC(const Graph& g, JobProgress* progress) {
    const Elements elements = prepareElements(g, SimMode::dc);
    if (!elements.refusal.isEmpty()) return failure(g, QStringLiteral("dc"), elements.refusal);
    // n nets plus m voltage-source rows.
    const int n = int(elements.nets.size()), m = sourceCount(elements), N = n + m;
    if (N < 1) return failure(g, QStringLiteral("dc"), QStringLiteral("Empty system"));
    if (const QString refusal = memoryRefusal(n, N); !refusal.isEmpty()) return failure(g, QStringLiteral("dc"), refusal);
    const NodeIndex index(elements.nets);
    System s{Matrix(N), std::vector<double>(std::size_t(N), 0.0), index};
    int source = 0;
    for (const Element& e : elements.list) {
        const int a = index.of(e.a), b = index.of(e.b);
        switch (e.type) {
        case T::conductance: s.stampG(a, b, e.gDC); break;
        case T::capacitor: s.stampG(a, b, 1e-12); break;  // open, with a leak
        case T::inductor: s.stampG(a, b, 1e6); break;     // a short
        // Source rows are numbered in element order from n.
        case T::voltage: s.stampV(n + source++, a, b, e.value); break;
        case T::current: s.stampI(a, b, e.value); break;
        }
    }
    if (progress) progress->checkCancelled();  // the matrix of a large page took a while to fill
    const auto factored = s.A.factorInPlace(checkpoint(progress, 0, 0.99));
    // factorInPlace emptied s.A, but s.b is still intact for the solve.
    const auto x = factored ? factored->solve(s.b) : std::nullopt;
    if (!x) return failure(g, QStringLiteral("dc"), QStringLiteral("DC solve failed \u2014 check floating nets / singular matrix"));
    CircuitSimResult r;
    r.ok = true;
    r.mode = QStringLiteral("dc");
    r.nodes = nodeList(g, elements.nets, *x);
    r.probes = dmmProbes(g, voltageMap(r.nodes), elements.unconnected);
    r.message = QString::asprintf("DC OK \u00B7 %d nodes \u00B7 %d probes", int(r.nodes.size()), int(r.probes.size()));
    // Notes about unwired parts are added to the OK message.
    if (const QString note = unwiredNote(elements.unwired); !note.isEmpty()) r.message += QStringLiteral(" \u00B7 ") + note;
    r.spiceNetlist = g.netlist;
    return r;
}

int transientStepCount(double tStop, double dt) {
    // The minimum in floating point: a huge quotient has no integer form.
    return int(std::fmin(std::ceil(tStop / dt), double(kMaxTransientSteps)));
}

CircuitSimResult solveTransient(const Graph& g, double tStop, double dt, JobProgress* progress) {
    const Elements elements = prepareElements(g, SimMode::transient);
    if (!elements.refusal.isEmpty()) return failure(g, QStringLiteral("transient"), elements.refusal);
    const int n = int(elements.nets.size()), m = sourceCount(elements), N = n + m;
    // An empty system, or a dt that is not positive, not below tStop or NaN, gives the DC result
    // instead, with mode "dc".
    if (!(N >= 1 && dt > 0 && dt < tStop)) return solveDC(g, progress);
    if (const QString refusal = memoryRefusal(n, N); !refusal.isEmpty())
        return failure(g, QStringLiteral("transient"), refusal);
    const int steps = transientStepCount(tStop, dt);
    const NodeIndex index(elements.nets);

    // The matrix: the same at every step (only b carries the time and the
    // state), so it is stamped and eliminated once, exactly as each step would.
    System s{Matrix(N), std::vector<double>(std::size_t(N), 0.0), index};
    // What each step adds to b, in element order.
    struct RhsTerm {
        T term;
        int a, b;
        double g = 0;      // capacitor C / dt; inductor L / dt
        int row = -1;      // a voltage source's equation
        double value = 0;  // V or I
        double f = 0, phase = 0;
        int slot = -1;     // an inductor's current
    };
    std::vector<RhsTerm> terms;
    int source = 0, inductors = 0;
    for (const Element& e : elements.list) {
        const int a = index.of(e.a), b = index.of(e.b);
        switch (e.type) {
        case T::conductance: s.stampG(a, b, e.gTransient); break;
        case T::capacitor: {
            // Backward Euler treats a capacitor as the conductance C/dt plus a history current. C
            // = 1e-6 with dt = 1e-5 stamps 0.1 S.
            const double gc = e.value / dt;
            s.stampG(a, b, gc);
            terms.push_back({T::capacitor, a, b, gc});
            break;
        }
        case T::inductor: {
            const double ldt = e.value / dt;
            // The inductor stamps dt/L. Its slot indexes inductorCurrents in element order.
            s.stampG(a, b, 1.0 / ldt);
            terms.push_back({T::inductor, a, b, ldt, -1, 0, 0, 0, inductors++});
            break;
        }
        case T::voltage: {
            const int row = n + source++;
            // The matrix entries are stamped once; b[row] is set at every step.
            s.stampV(row, a, b, 0);
            terms.push_back({T::voltage, a, b, 0, row, e.value, e.f, e.phase});
            break;
        }
        // A current source touches only the right-hand side.
        case T::current: terms.push_back({T::current, a, b, 0, -1, e.value}); break;
        }
    }
    if (progress) progress->checkCancelled();
    // The elimination holds what is needed: it takes the matrix's storage.
    const std::optional<FactoredMatrix> factored = s.A.factorInPlace(checkpoint(progress, 0, 0.1));

    // Only the nets drawn on the scope keep their samples.
    std::vector<QString> traceNets;
    // Only a probe's first port net is traced. With no probes, up to the first three nets are
    // traced.
    for (const Component& c : g.components)
        if (c.kind == K::probe && !c.portNets.empty()) traceNets.push_back(c.portNets[0]);
    if (traceNets.empty())
        traceNets.assign(elements.nets.begin(),
                         elements.nets.begin() + std::min<std::ptrdiff_t>(3, std::ptrdiff_t(elements.nets.size())));
    std::vector<int> sampled;  // node indices with a sample list
    QHash<int, std::size_t> sampleSlot;
    for (const QString& net : traceNets) {
        const int i = index.of(net);
        // Ground is never sampled, and a net traced twice is sampled once.
        if (i >= 0 && !sampleSlot.contains(i)) {
            sampleSlot.insert(i, sampled.size());
            sampled.push_back(i);
        }
    }

    // The run starts from rest: every net at 0 V and every inductor at 0 A.
    std::vector<double> previous(std::size_t(n), 0.0);
    std::vector<double> inductorCurrents(std::size_t(inductors), 0.0);
    std::vector<QList<QPointF>> samples(sampled.size());
    for (auto& list : samples) list.reserve(steps + 1);
    const auto vAt = [&](int i) { return i < 0 ? 0.0 : previous[std::size_t(i)]; };
    std::vector<double> rhs(std::size_t(N), 0.0), work, solution;
    int solved = 0;
    for (int k = 0; factored && k <= steps; ++k) {
        // Progress is reported every 16 steps and spans 0.1 to 0.99.
        if (progress && k % 16 == 0) progress->step(0.1 + 0.89 * double(k) / double(steps + 1));
        // Step 0 is solved at t = 0 from the zero history, so a full run has steps + 1 samples.
        const double t = dt * k;
        std::fill(rhs.begin(), rhs.end(), 0.0);
        const auto add = [&](int i, double v) {
            if (i >= 0) rhs[std::size_t(i)] += v;
        };
        for (const RhsTerm& r : terms) {
            switch (r.term) {
            case T::capacitor: {
                // The capacitor's history current g·(va − vb), from the previous step, enters at
                // a.
                const double i = r.g * (vAt(r.a) - vAt(r.b));
                add(r.a, i);
                add(r.b, -i);
                break;
            }
            case T::inductor: {
                const double i = inductorCurrents[std::size_t(r.slot)];
                add(r.a, -i);
                add(r.b, i);
                break;
            }
            case T::voltage:
                rhs[std::size_t(r.row)] =
                    r.f > 0 ? r.value * std::sin(t * (r.f * 2 * std::numbers::pi) + (r.phase * std::numbers::pi) / 180) : r.value;
                break;
            case T::current:
                add(r.a, -r.value);
                add(r.b, r.value);
                break;
            case T::conductance: break;
            }
        }
        // A failed step keeps the previous voltages and currents and appends no sample, so traces
        // may hold fewer than steps + 1 points.
        if (!factored->solveInto(rhs, work, solution)) continue;
        ++solved;
        // Only the net voltages are kept; the source-current unknowns after n are dropped.
        std::copy(solution.begin(), solution.begin() + n, previous.begin());
        for (const RhsTerm& r : terms)
            if (r.term == T::inductor) {
                double& current = inductorCurrents[std::size_t(r.slot)];
                // previous was updated just above, so each inductor advances by the new voltage ×
                // dt/L.
                current = (vAt(r.a) - vAt(r.b)) / r.g + current;
            }
        for (std::size_t i = 0; i < sampled.size(); ++i)
            samples[i].append(QPointF(t, solution[std::size_t(sampled[i])]));
    }

    // Every step singular: nothing was solved, and saying so beats empty traces under "OK".
    if (solved == 0)
        return failure(g, QStringLiteral("transient"),
                       QStringLiteral("Transient solve failed \u2014 check floating nets / singular matrix"));

    CircuitSimResult r;
    r.ok = true;
    r.mode = QStringLiteral("transient");
    // The nodes of the last step that solved.
    r.nodes = nodeList(g, elements.nets, previous);
    r.probes = dmmProbes(g, voltageMap(r.nodes), elements.unconnected);

    int channel = 0;
    // Two probes on one net give two traces that share one sample list.
    for (const QString& net : traceNets) {
        // Ground and a net left out have no trace and use no channel.
        const int i = index.of(net);
        if (i < 0) continue;
        ++channel;
        CircuitScopeTrace trace;
        trace.label = net;
        trace.channel = channel;
        trace.samples = samples[sampleSlot.value(i)];
        // Channel 5 reuses channel 1's colour.
        const auto& colour = kTraceColours[(channel - 1) % 4];
        trace.colorR = colour[0];
        trace.colorG = colour[1];
        trace.colorB = colour[2];
        r.scope.push_back(std::move(trace));
    }
    // A capped run says how far it went, not only how far it was asked to go.
    const QString span = std::ceil(tStop / dt) > double(steps)
                             ? QString::asprintf("%.1f ms of %.1f ms asked (%d-step cap)", steps * dt * 1000,
                                                 tStop * 1000, kMaxTransientSteps)
                             : QString::asprintf("%.1f ms", tStop * 1000);
    r.message = QStringLiteral("TRAN OK \u00B7 ") + span +
                QString::asprintf(" \u00B7 %d samples \u00B7 %d channels", solved, int(r.scope.size()));
    if (const QString note = unwiredNote(elements.unwired); !note.isEmpty()) r.message += QStringLiteral(" \u00B7 ") + note;
    r.spiceNetlist = g.netlist;
    return r;
}

CircuitSimResult simulate(const std::vector<VectorObject>& objects, SimMode mode, double tStop, double dt,
                          JobProgress* progress) {
    const Graph g = buildGraph(objects);
    if (progress) progress->checkCancelled();  // the graph of a large page takes a while
    const QString modeText = mode == SimMode::transient ? QStringLiteral("transient") : QStringLiteral("dc");
    // all_of is true for an empty page, so a page without components gets this message too.
    const bool onlyProbes = std::all_of(g.components.begin(), g.components.end(),
                                        [](const Component& c) { return c.kind == K::probe; });
    if (onlyProbes)
        return failure(g, modeText, QStringLiteral("No simulatable components \u2014 place R/C/V/GND and wire ports"));
    if (g.netNames.empty()) {
        // Every pin on ground: a source there is shorted, and says so by name.
        for (const Component& c : g.components)
            if ((c.kind == K::voltageSource || c.kind == K::currentSource) && c.portNets.size() >= 2 &&
                std::all_of(c.portNets.begin(), c.portNets.end(), [](const QString& n) { return n == QLatin1String("0"); }))
                return failure(g, modeText, c.refDes + QStringLiteral(" is shorted: both its pins are on ground"));
        return failure(g, modeText, QStringLiteral("No nets \u2014 wire component ports together"));
    }
    return mode == SimMode::transient ? solveTransient(g, tStop, dt, progress) : solveDC(g, progress);
}

// An estimate of cost, not of time. Every circuit object except wires counts, probes included. For
// example, 10 parts in DC give 1000/3 + 1·2·100 ≈ 533.
double estimatedWork(const std::vector<VectorObject>& objects, SimMode mode, double tStop, double dt) {
    double parts = 0;
    for (const VectorObject& o : objects)
        if (o.kind == VectorShapeKind::circuit && o.circuitKind && *o.circuitKind != K::wire) ++parts;
    // As if the matrix were full: one elimination, then a solve per step.
    const double steps = mode == SimMode::transient && dt > 0 && dt < tStop ? transientStepCount(tStop, dt) + 1.0 : 1.0;
    return parts * parts * parts / 3 + steps * 2 * parts * parts;
}

}  // namespace CircuitSimulator
