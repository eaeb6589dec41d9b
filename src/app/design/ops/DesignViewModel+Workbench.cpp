// The circuit workbench: simulation runs, part parameters and the two
// demonstration circuits.
#include "app/core/NumberText.h"
#include "app/design/circuit/CircuitParams.h"
#include "app/design/circuit/CircuitSimulator.h"
#include "app/design/ops/DesignViewModel.h"
#include "platform/tasks/Clock.h"
#include "platform/tasks/JobQueue.h"
#include "platform/tasks/WorkExecutor.h"

#include <cmath>
#include <memory>

namespace {

// Looks up the part by id and returns a pointer into d.objects, or nullptr when the id is not on
// the page. The pointer looks into the live page, so the next mutation can change what it points
// at.
const VectorObject* findPart(const VectorDocument& d, const QUuid& id) {
    const int i = d.indexOf(id);
    return i < 0 ? nullptr : &d.objects[std::size_t(i)];
}

// This gives the page position of port i, with no bounds check, so every caller compares i with
// o.ports.size() first.
QPointF portAt(const VectorObject& o, std::size_t i) { return o.portPagePoint(o.ports[i]); }

// About what the solver does in 20 ms: more runs as a job, off the main thread.
constexpr double kInlineWork = 2e7;

}  // namespace

// The queue is created on first use. Its status callback writes whatever the queue reports into
// statusText.
JobQueue& DesignViewModel::simJobs() {
    if (!simJobs_)
        simJobs_ = std::make_unique<JobQueue>(WorkExecutor::standard(), Clock::system(),
                                              [this](const QString& status) { statusText = status; });
    return *simJobs_;
}

// This is a second queue, built the same way as simJobs_, so board jobs and simulations line up
// separately.
JobQueue& DesignViewModel::pcbJobs() {
    if (!pcbJobs_)
        pcbJobs_ = std::make_unique<JobQueue>(WorkExecutor::standard(), Clock::system(),
                                              [this](const QString& status) { statusText = status; });
    return *pcbJobs_;
}

// ok, mode and message are copied out first because result is moved into lastSimResult on the next
// line. A good result tags "ohv:sim:" plus the mode; a failure tags "ohv:sim:fail".
void DesignViewModel::installSimResult(CircuitSimResult result) {
    const bool ok = result.ok;
    const QString mode = result.mode, message = result.message;
    tools_->lastSimResult = std::move(result);
    statusText = message;
    lastToolAction = ok ? QStringLiteral("ohv:sim:") + mode : QStringLiteral("ohv:sim:fail");
}

void DesignViewModel::runCircuitSimulation() {
    // The field never stores less than 0.5 ms, so the run covers what it shows.
    const double tStop = std::fmax(tools_->simTStopMS(), 0.5) / 1000;
    // The step aims at about 400 steps per run, with a floor of 1 µs. Example: the 0.5 ms minimum
    // gives tStop = 0.0005 s and dt = 0.0005 / 400 = 1.25 µs, which is above the floor.
    const double dt = std::fmax(tStop / 400, 0.000001);
    const CircuitSimMode mode = tools_->simMode();
    const std::vector<VectorObject>& objects = document().objects;
    // The run stays inline only while no simulation job is busy. Otherwise a job still running
    // would later install its older result over this one.
    if (CircuitSimulator::estimatedWork(objects, mode, tStop, dt) <= kInlineWork && !simJobs().isBusy()) {
        installSimResult(CircuitSimulator::simulate(objects, mode, tStop, dt));
        return;
    }
    JobQueue::Job job;
    job.name = QStringLiteral("Simulation");
    job.text = QStringLiteral("Simulating\u2026");
    // begin captures only the settings. The inner lambda copies document().objects when begin
    // runs, so edits made while the job waited in the queue are part of the run.
    job.begin = [this, mode, tStop, dt]() -> std::optional<JobQueue::Started> {
        JobQueue::Started started;
        started.work = [this, objects = document().objects, mode, tStop, dt](JobProgress& progress) -> JobQueue::Install {
            // The solver runs inside work with progress reporting. The closure it returns is the
            // separate step that installs the result through installSimResult.
            auto result = std::make_shared<CircuitSimResult>(CircuitSimulator::simulate(objects, mode, tStop, dt, &progress));
            return [this, result] { installSimResult(std::move(*result)); };
        };
        return started;
    };
    // The job's text shows in the status line as soon as the job is queued.
    statusText = job.text;
    simJobs().enqueue(std::move(job));
}

// Nothing happens when the selection has no circuit part or the part has left the page. A NaN or
// infinite value is refused in the status line.
void DesignViewModel::setSelectedCircuitParam(const QString& key, double value) {
    const std::optional<VectorObject> selected = selectedObject();
    if (!selected || !selected->circuitKind) return;
    const int index = document().indexOf(selected->id);
    if (index < 0) return;
    if (!std::isfinite(value)) {
        statusText = selected->refDes + ' ' + key + QStringLiteral(" must be a finite number");
        return;
    }
    VectorObject edited = *selected;
    // setCircuitParam edits a copy and decides whether the key applies. Only its circuitParamsJSON
    // is written back, so the other fields of the stored object stay as they are.
    if (!setCircuitParam(edited, key, value)) return;
    page_->document.mutate([&](VectorDocument& d) { d.objects[std::size_t(index)].circuitParamsJSON = edited.circuitParamsJSON; });
    statusText = selected->refDes + ' ' + key + '=' + NumberText::shortest(value);
    lastToolAction = QStringLiteral("ohv:param");
}

void DesignViewModel::setSelectedCircuitParamText(const QString& key, const QString& text) {
    const std::optional<VectorObject> selected = selectedObject();
    if (!selected || !selected->circuitKind) return;
    // A parsed value still goes through setSelectedCircuitParam, so its selection and finiteness
    // checks apply to typed text as well.
    if (const std::optional<double> v = parseCircuitValue(text)) {
        setSelectedCircuitParam(key, *v);
        return;
    }
    statusText = selected->refDes + ' ' + key + QStringLiteral(": \u201C") + text.trimmed() +
                 QStringLiteral("\u201D is not a value \u2014 type a number, optionally with f p n u \u00B5 m k meg g t "
                                "(4.7k, 100n, 1meg)");
}

// An empty page is first replaced by a blank laser300x200 page. The reference-designator counters
// are cleared before any part is placed.
void DesignViewModel::placeWorkbenchRCDemo(bool ac) {
    if (document().objects.empty()) newBlankPage(DesignPagePreset::laser300x200);
    tools_->refDesCounters.clear();
    const QSizeF page = document().pageSizePoints();
    // The anchor sits 40 % across and halfway up the page, and each part is placed at a fixed
    // offset in points from it.
    const double cx = 0.4 * page.width(), cy = 0.5 * page.height();

    // The given values are merged into the part's existing params, so keys not named here keep
    // their current values.
    const auto setParams = [&](const QUuid& id, const CircuitParams& values) {
        const int i = document().indexOf(id);
        if (i < 0) return;
        page_->document.mutate([&](VectorDocument& d) {
            VectorObject& o = d.objects[std::size_t(i)];
            CircuitParams params = circuitParams(o);
            for (const auto& [key, value] : values) params[key] = value;
            setCircuitParams(o, params);
        });
    };
    using K = CircuitKind;
    const QUuid source = placeCircuitComponent(K::voltageSource, {cx - 80, cy}).id;
    // The source is set to V = 5; f is 200 for the AC demo and 0 for DC.
    setParams(source, {{QStringLiteral("V"), 5}, {QStringLiteral("f"), ac ? 200.0 : 0.0}});
    const QUuid resistor = placeCircuitComponent(K::resistor, {cx, cy + 40}).id;
    setParams(resistor, {{QStringLiteral("R"), 1000}});
    const QUuid capacitor = placeCircuitComponent(K::capacitor, {cx + 80, cy}).id;
    setParams(capacitor, {{QStringLiteral("C"), 0.000001}});
    const QUuid ground = placeCircuitComponent(K::ground, {cx, cy - 70}).id;
    const QUuid probe = placeCircuitComponent(K::probe, {cx + 120, cy + 40}).id;

    // The parts are looked up only after all five are placed. If any one is missing, no wires are
    // drawn, but the simulation below still runs.
    const VectorObject* parts[] = {findPart(document(), source), findPart(document(), resistor),
                                   findPart(document(), capacitor), findPart(document(), ground),
                                   findPart(document(), probe)};
    if (std::all_of(std::begin(parts), std::end(parts), [](const VectorObject* o) { return o != nullptr; })) {
        // Copies: each wire changes the page the pointers look into.
        const VectorObject s = *parts[0], r = *parts[1], c = *parts[2], g = *parts[3], p = *parts[4];
        // A wire joins port i of a to port j of b. When x and y both differ by more than 2 pt, a
        // corner at (pB.x, pA.y) is inserted. Example: from (10,0) to (50,30) the wire runs
        // through (10,0), (50,0), (50,30). A port index out of range draws nothing.
        const auto link = [&](const VectorObject& a, std::size_t i, const VectorObject& b, std::size_t j) {
            if (i >= a.ports.size() || j >= b.ports.size()) return;
            const QPointF pA = portAt(a, i), pB = portAt(b, j);
            PagePoints pts{pA};
            if (std::abs(pA.x() - pB.x()) > 2 && std::abs(pA.y() - pB.y()) > 2) pts.append(QPointF(pB.x(), pA.y()));
            pts.append(pB);
            commitWire(pts, WirePortPick{a.id, a.ports[i].id}, WirePortPick{b.id, b.ports[j].id});
        };
        // The loop runs source → R → C, the top of C to the probe, the bottom of C to ground, and
        // the source's second port to ground.
        link(s, 0, r, 0);
        link(r, 1, c, 0);
        link(c, 0, p, 0);
        link(c, 1, g, 0);
        link(s, 1, g, 0);
    }

    // The AC demo uses transient mode and the DC demo uses dc. simMode is written only when it
    // differs.
    const CircuitSimMode mode = ac ? CircuitSimMode::transient : CircuitSimMode::dc;
    if (tools_->simMode() != mode) tools_->simMode = mode;
    runCircuitSimulation();
    // If the run was queued as a job, this reads whatever lastSimResult held before, not the
    // outcome of this run.
    const bool ok = tools_->lastSimResult() && tools_->lastSimResult()->ok;
    statusText = (ac ? QStringLiteral("Workbench AC RC demo \u00B7 sim ") : QStringLiteral("Workbench DC RC demo \u00B7 sim ")) +
                 (ok ? QStringLiteral("OK") : QStringLiteral("fail"));
    lastToolAction = QStringLiteral("ohv:demoRC");
}

// This demo clears no counters and starts no simulation. The returned copies of the parts are
// wired directly with straight two-point wires.
void DesignViewModel::placeDemoCircuit() {
    if (document().objects.empty()) newBlankPage(DesignPagePreset::laser300x200);
    const QSizeF page = document().pageSizePoints();
    const double cx = 0.35 * page.width(), cy = 0.55 * page.height();
    using K = CircuitKind;
    const VectorObject supply = placeCircuitComponent(K::vcc, {cx, cy + 80});
    const VectorObject resistor = placeCircuitComponent(K::resistor, {cx, cy + 30});
    const VectorObject ic = placeCircuitComponent(K::ic, {cx + 90, cy});
    const VectorObject ground = placeCircuitComponent(K::ground, {cx, cy - 50});
    const VectorObject junction = placeCircuitComponent(K::junction, {cx + 40, cy + 30});
    placeCircuitComponent(K::capacitor, {cx + 160, cy + 20});
    placeCircuitComponent(K::pinHeader, {cx + 90, cy - 55});
    // A port index out of range skips that wire.
    const auto connect = [&](const VectorObject& a, std::size_t i, const VectorObject& b, std::size_t j) {
        if (i >= a.ports.size() || j >= b.ports.size()) return;
        commitWire(PagePoints{portAt(a, i), portAt(b, j)}, WirePortPick{a.id, a.ports[i].id},
                   WirePortPick{b.id, b.ports[j].id});
    };
    connect(supply, 0, resistor, 0);
    connect(resistor, 1, junction, 0);
    connect(junction, 0, ic, 0);
    connect(ic, 1, ground, 0);
    // The count covers every object on the page, including any that were there before the demo.
    statusText = QStringLiteral("Demo circuit placed (") + QString::number(document().objects.size()) + QStringLiteral(" objects)");
    lastToolAction = QStringLiteral("circuit:demo");
}
