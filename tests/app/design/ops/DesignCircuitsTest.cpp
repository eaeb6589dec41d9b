// Placing parts, the wire tool, rubber-banding and the workbench commands.
#include "app/design/circuit/CircuitParams.h"
#include "app/design/circuit/CircuitSimulator.h"

#include "DesignOpsFixture.h"

#include "app/design/model/DesignUnits.h"

#include <cmath>

using namespace designtest;
using K = CircuitKind;

namespace {

// Turns grid snapping off so placed parts and clicks keep the exact coordinates the tests compute,
// and returns the same model for chaining.
DesignViewModel& unsnapped(DesignViewModel& d) {
    d.setSnapToGrid(false);
    return d;
}

// A part whose single port sits exactly at p.
VectorObject portAt(QPointF p) {
    // A 10 by 10 pt junction frame centred on p, so its single port lands exactly on p.
    VectorObject o(VectorShapeKind::circuit, p.x() - 5, p.y() - 5, 10, 10);
    o.circuitKind = K::junction;
    o.ports = defaultPorts(K::junction, 2);
    return o;
}

}  // namespace

TEST(DesignCircuitPlacement, DesignatorsNamesAndStatuses) {
    DesignViewModel d;
    struct Row {
        K kind;
        const char* name;
        const char* status;
        const char* tag;
    };
    // Designator numbers are counted per prefix, not per kind. Resistor and potentiometer share R,
    // VCC and V Source share V, and diode and LED share D, so the third row gets R3. A wire placed
    // as a part also takes a designator, W1.
    const Row rows[] = {
        {K::resistor, "R1 Resistor", "R1 \u00B7 Resistor \u00B7 2 port(s)", "circuit:resistor"},
        {K::potentiometer, "R2 Potentiometer", "R2 \u00B7 Potentiometer \u00B7 3 port(s)", "circuit:potentiometer"},
        {K::resistor, "R3 Resistor", "R3 \u00B7 Resistor \u00B7 2 port(s)", "circuit:resistor"},
        {K::vcc, "V1 VCC", "V1 \u00B7 VCC \u00B7 1 port(s)", "circuit:vcc"},
        {K::voltageSource, "V2 V Source", "V2 \u00B7 V Source \u00B7 2 port(s)", "circuit:voltageSource"},
        {K::diode, "D1 Diode", "D1 \u00B7 Diode \u00B7 2 port(s)", "circuit:diode"},
        {K::led, "D2 LED", "D2 \u00B7 LED \u00B7 2 port(s)", "circuit:led"},
        {K::ic, "U1 IC Block", "U1 \u00B7 IC Block \u00B7 8 port(s)", "circuit:ic"},
        {K::pinHeader, "J1 Pin Header", "J1 \u00B7 Pin Header \u00B7 6 port(s)", "circuit:pinHeader"},
        {K::wire, "W1 Wire", "W1 \u00B7 Wire \u00B7 0 port(s)", "circuit:wire"},
        {K::ground, "GND1 Ground", "GND1 \u00B7 Ground \u00B7 1 port(s)", "circuit:ground"},
        {K::junction, "TJ1 Junction", "TJ1 \u00B7 Junction \u00B7 1 port(s)", "circuit:junction"},
    };
    // Each placement must become the top object and the only selection, and must carry the kind's
    // default parameters.
    for (const Row& r : rows) {
        const VectorObject o = d.placeCircuitComponent(r.kind, {100, 100});
        EXPECT_EQ(o.name, QString::fromUtf8(r.name));
        EXPECT_EQ(d.statusText(), QString::fromUtf8(r.status));
        EXPECT_EQ(d.lastToolAction(), r.tag);
        EXPECT_EQ(d.document().objects.back(), o) << "returned as stored, on top";
        EXPECT_EQ(d.selectedIDs(), QSet<QUuid>{o.id});
        EXPECT_EQ(circuitParams(o), defaultParams(r.kind));
    }
    // Index 7 is the IC: eight sides, with its first port named L1.
    EXPECT_EQ(at(d, 7).ports[0].name, "L1");
    EXPECT_EQ(at(d, 7).sides, 8);
    // Index 8 is the six-pin header, and its last pin sits at nx 11/12.
    EXPECT_EQ(at(d, 8).ports[5].nx, 11.0 / 12);

    // Numbers are never reused: not after deleting R1, not after a new page.
    select(d, {at(d, 0).id});
    // R1 to R3 are already used. Deleting R1 does not free its number, and a new blank page keeps
    // the counters, so the next resistors are R4 and then R5.
    d.deleteSelection();
    EXPECT_EQ(d.placeCircuitComponent(K::resistor, {0, 0}).refDes, "R4");
    d.newBlankPage();
    EXPECT_EQ(d.placeCircuitComponent(K::resistor, {0, 0}).refDes, "R5");
}

TEST(DesignCircuitPlacement, FrameColoursAndOutline) {
    DesignViewModel d;
    unsnapped(d);
    d.props().propStrokeMM = 0.05;
    const VectorObject r = d.placeCircuitComponent(K::resistor, {100, 100});
    // The resistor's 51.02 by 22.68 pt frame is centred on the click: 100 − 51.02/2 = 74.49 and
    // 100 − 22.68/2 = 88.66.
    EXPECT_NEAR(r.x, 74.49, 0.005);
    EXPECT_NEAR(r.y, 88.66, 0.005);
    EXPECT_NEAR(r.width, 51.02, 0.005);
    EXPECT_NEAR(r.height, 22.68, 0.005);
    // The 0.05 mm stroke setting comes out as 0.12 mm on the resistor, while the 0.3 mm setting
    // below is kept for the ground symbol.
    EXPECT_EQ(r.strokeWidthMM, 0.12);
    EXPECT_EQ(std::make_tuple(r.fillR, r.fillG, r.fillB, r.fillOpacity), std::make_tuple(0.85, 0.72, 0.35, 0.35));
    EXPECT_EQ(r.kind, VectorShapeKind::circuit);
    d.props().propStrokeMM = 0.3;
    const VectorObject g = d.placeCircuitComponent(K::ground, {0, 0});
    EXPECT_EQ(g.strokeWidthMM, 0.3);
    EXPECT_EQ(std::make_tuple(g.fillOpacity, g.strokeR, g.strokeG, g.strokeB), std::make_tuple(0.0, 0.9, 0.9, 0.95));
    const VectorObject j = d.placeCircuitComponent(K::junction, {0, 0});
    EXPECT_EQ(std::make_tuple(j.fillR, j.fillOpacity, j.strokeG), std::make_tuple(0.2, 1.0, 0.7));
    const VectorObject w = d.placeCircuitComponent(K::wire, {0, 0});
    EXPECT_TRUE(w.ports.empty());
    EXPECT_TRUE(w.points.empty());
    // A wire placed as a part has no ports or points and is 72/25.4 pt, that is 1 mm, wide.
    EXPECT_NEAR(w.width, 72 / 25.4, 1e-12);

    // With snapping on, the corner lands on the grid.
    DesignViewModel s;
    const VectorObject snapped = s.placeCircuitComponent(K::resistor, {100, 100});
    // The grid step is 5 mm in points, 5 × 72 / 25.4 ≈ 14.17 pt, so a zero remainder puts the
    // corner on a grid line.
    const double step = 5 * 72 / 25.4;
    EXPECT_NEAR(std::remainder(snapped.x, step), 0, 1e-9);
}

TEST(DesignCircuitWires, TheWireToolStateMachine) {
    DesignViewModel d;
    add(d, {portAt({100, 100}), portAt({60, 140}), portAt({160, 101.5})});
    const VectorObject a = at(d, 0), b = at(d, 1), c = at(d, 2);
    d.selectCircuitTool(K::wire);

    // A click far from every port does not arm the tool; the status asks for a pin first.
    d.handleWireClick({300, 300});
    EXPECT_EQ(d.statusText(), QStringLiteral("Wire \u2014 click a component pin / pad first"));
    EXPECT_FALSE(d.tools().wirePortPick());

    // The click is 10 pt from a's port, still inside the pick radius, so the tool arms on that
    // port and the port becomes the first draft point.
    d.handleWireClick({100, 110});  // exactly 10 pt away
    EXPECT_EQ(d.tools().wirePortPick(), (WirePortPick{a.id, a.ports[0].id}));
    EXPECT_EQ(d.statusText(), QStringLiteral("Wire \u2014 click empty space to bend, or click port B"));
    EXPECT_EQ(d.selection().draftPoints(), (PagePoints{{100, 100}}));
    EXPECT_EQ(d.lastToolAction(), "circuit:wire") << "unchanged from choosing the tool";

    // Clicking the armed port again is refused, and the tool stays armed.
    d.handleWireClick({100, 100});
    EXPECT_EQ(d.statusText(), QStringLiteral("Wire \u2014 pick a different port"));
    EXPECT_TRUE(d.tools().wirePortPick());

    // (60, 150) is 10 pt from b's port. The ends differ in both axes, so the wire gets one corner
    // at (60, 100): it runs horizontally from a, then vertically to b, giving a 40 by 40 frame.
    // Finishing disarms the tool, clears the draft and selects the wire.
    d.handleWireClick({60, 150});
    const VectorObject w = d.document().objects.back();
    EXPECT_TRUE(samePoints(w.points, PagePoints{{100, 100}, {60, 100}, {60, 140}}));
    EXPECT_EQ(w.frame(), QRectF(60, 100, 40, 40));
    EXPECT_EQ(d.statusText(), QStringLiteral("Wire \u00B7 net linked \u00B7 3 nodes"));
    EXPECT_EQ(d.lastToolAction(), "circuit:wire");
    EXPECT_EQ(d.selectedIDs(), QSet<QUuid>{w.id});
    EXPECT_EQ(w.name, "Wire");
    EXPECT_EQ(w.circuitKind, K::wire);
    EXPECT_EQ(std::make_tuple(w.strokeR, w.strokeG, w.strokeB, w.fillOpacity), std::make_tuple(0.15, 0.85, 0.45, 0.0));
    EXPECT_EQ(w.wireFromObjectID, a.id);
    EXPECT_EQ(w.wireToPortID, b.ports[0].id);
    EXPECT_TRUE(w.refDes.isEmpty());
    EXPECT_FALSE(d.tools().wirePortPick());
    EXPECT_TRUE(d.selection().draftPoints().isEmpty());

    // Aligned within 2 pt: a straight wire; bends are kept and no corner is added.
    d.handleWireClick({100, 100});
    d.handleWireClick({160, 101.5});
    EXPECT_TRUE(samePoints(d.document().objects.back().points, PagePoints{{100, 100}, {160, 101.5}}));
    // The 1.5 pt difference in y survives as the frame height, so the end point was not squared
    // up.
    EXPECT_EQ(d.document().objects.back().height, 1.5);

    // Clicking empty space while armed records a bend. The draft then holds the start, the bend
    // and a trailing copy of the bend.
    d.handleWireClick({100, 100});
    d.handleWireClick({120, 180});
    EXPECT_EQ(d.statusText(), QStringLiteral("Wire bend 1 \u2014 click port B to finish"));
    EXPECT_EQ(d.lastToolAction(), "wireBend");
    EXPECT_TRUE(samePoints(d.selection().draftPoints(), PagePoints{{100, 100}, {120, 180}, {120, 180}}));
    // Finishing on b's port keeps the single bend as the middle point and adds no corner. Wires
    // are appended, so c is still at index 2.
    d.handleWireClick({60, 140});
    EXPECT_TRUE(samePoints(d.document().objects.back().points, PagePoints{{100, 100}, {120, 180}, {60, 140}}));
    EXPECT_EQ(c.id, at(d, 2).id);

    // A part deleted while armed: the tool stays armed.
    d.handleWireClick({100, 100});
    select(d, {b.id});
    d.deleteSelection();
    // The armed pick still names a's port, so a press 0.2 pt from it is refused as the same port.
    d.handleWireClick({100, 100.2});
    EXPECT_EQ(d.statusText(), QStringLiteral("Wire \u2014 pick a different port"));
    EXPECT_TRUE(d.tools().wirePortPick());
}

TEST(DesignCircuitWires, PortHitTesting) {
    DesignViewModel d;
    add(d, {portAt({100, 100}), portAt({100, 100}), portAt({115, 100})});
    // The first two ports coincide at (100, 100). At exactly 10 pt the earlier object wins.
    EXPECT_EQ(d.hitTestPort({100, 110}, 10)->objectID, at(d, 0).id) << "10.0 pt picks, the earlier of equals";
    EXPECT_FALSE(d.hitTestPort({100, 110.01}, 10)) << "10.01 pt does not";
    // (108, 100) is 8 pt from the first two ports and 7 pt from the third, so the third is
    // returned.
    EXPECT_EQ(d.hitTestPort({108, 100}, 10)->objectID, at(d, 2).id) << "the nearer wins";

    // Wires never offer their points as ports; two pins of one IC can be joined.
    DesignViewModel w;
    const VectorObject ic = w.placeCircuitComponent(K::ic, {200, 200});
    // This wire is committed with no end ports, and its own points are never hit-test targets.
    w.commitWire({{0, 0}, {50, 0}}, std::nullopt, std::nullopt);
    EXPECT_FALSE(w.hitTestPort({0, 0}, 10));
    w.selectCircuitTool(K::wire);
    // Two different pins of one IC count as different ports, so the wire is made rather than
    // refused.
    w.handleWireClick(ic.portPagePoint(ic.ports[0]));
    w.handleWireClick(ic.portPagePoint(ic.ports[1]));
    EXPECT_EQ(w.lastToolAction(), "circuit:wire");
    EXPECT_EQ(w.document().objects.back().wireToPortID, ic.ports[1].id);
    w.props().propStrokeMM = 0.1;
    // A single point commits nothing, leaving the IC and the two wires.
    w.commitWire({{0, 0}}, std::nullopt, std::nullopt);
    EXPECT_EQ(w.document().objects.size(), 3u) << "one point makes no wire";
    w.commitWire({{0, 0}, {1, 1}}, std::nullopt, std::nullopt);
    // With the stroke setting at 0.1 mm, the new wire gets 0.15 mm.
    EXPECT_EQ(w.document().objects.back().strokeWidthMM, 0.15);
}

TEST(DesignCircuitWires, RubberBandingKeepsEndsOnPorts) {
    DesignViewModel d;
    add(d, {portAt({100, 100}), portAt({200, 150})});
    const VectorObject a = at(d, 0), b = at(d, 1);
    // The first wire joins both parts through a bend; the second has only its from-end on a.
    d.commitWire({{100, 100}, {150, 180}, {200, 150}}, WirePortPick{a.id, a.ports[0].id}, WirePortPick{b.id, b.ports[0].id});
    d.commitWire({{100, 100}, {300, 300}}, WirePortPick{a.id, a.ports[0].id}, std::nullopt);
    // Moves part a 10 pt to the right directly in the document, so only rubberBandConnectedWires
    // can bring the wires along.
    d.page().document.mutate([](VectorDocument& doc) { doc.objects[0].x += 10; });
    d.rubberBandConnectedWires();
    const VectorObject w = at(d, 2);
    // The from-end follows a's port to (110, 100) while the bend and the to-end stay, so the frame
    // becomes 90 by 80.
    EXPECT_TRUE(samePoints(w.points, PagePoints{{110, 100}, {150, 180}, {200, 150}}));
    EXPECT_EQ(w.frame(), QRectF(110, 100, 90, 80));
    EXPECT_TRUE(samePoints(at(d, 3).points, PagePoints{{100, 100}, {300, 300}})) << "a wire without its to-end never follows";

    // A wire whose part was deleted keeps its points.
    select(d, {b.id});
    // After b is deleted, the three-point wire moves to index 1. Part a moves another 10 pt, yet
    // the wire stays at (110, 100) because its to-part is gone.
    d.deleteSelection();
    d.page().document.mutate([](VectorDocument& doc) { doc.objects[0].x += 10; });
    d.rubberBandConnectedWires();
    EXPECT_TRUE(samePoints(at(d, 1).points, PagePoints{{110, 100}, {150, 180}, {200, 150}}));
}

TEST(DesignWorkbench, SimulationRunsAndTheirTags) {
    DesignViewModel d;
    // An empty page still stores a result, marked not ok, and tags the failure.
    d.runCircuitSimulation();
    ASSERT_TRUE(d.tools().lastSimResult());
    EXPECT_FALSE(d.tools().lastSimResult()->ok);
    EXPECT_EQ(d.statusText(), QStringLiteral("No simulatable components \u2014 place R/C/V/GND and wire ports"));
    EXPECT_EQ(d.lastToolAction(), "ohv:sim:fail");

    // The DC demo places its circuit, simulates it and switches the mode to DC.
    d.placeWorkbenchRCDemo(false);
    EXPECT_EQ(d.statusText(), QStringLiteral("Workbench DC RC demo \u00B7 sim OK"));
    EXPECT_EQ(d.lastToolAction(), "ohv:demoRC");
    EXPECT_EQ(d.tools().simMode(), CircuitSimMode::dc);
    EXPECT_EQ(d.tools().lastSimResult()->mode, "dc");
    d.runCircuitSimulation();
    EXPECT_EQ(d.lastToolAction(), "ohv:sim:dc");
    EXPECT_TRUE(d.statusText().startsWith(QStringLiteral("DC OK \u00B7 3 nodes")));

    // The stop time: 20 ms → 400 steps of 50 µs; below the field's 0.5 ms floor → 0.5 ms in 400 steps.
    d.tools().simMode = CircuitSimMode::transient;
    for (const double ms : {20.0, 0.0, -5.0, 1000.0}) {
        d.tools().simTStopMS = ms;
        d.runCircuitSimulation();
        ASSERT_TRUE(d.tools().lastSimResult()->ok);
        // Mirrors the expected timing: the stop time in seconds is floored at 0.5 ms, and the step
        // is a 400th of it but at least 1 µs. For example, 20 ms gives 0.02 s and 50 µs; 0 and −5
        // ms give 0.5 ms and 1.25 µs; 1000 ms gives 1 s and 2.5 ms.
        const double tStop = std::max(ms, 0.5) / 1000, dt = std::max(tStop / 400, 1e-6);
        const auto& trace = d.tools().lastSimResult()->scope.at(0);
        // There is one more sample than steps, for t = 0, so the second sample sits at one dt.
        EXPECT_EQ(trace.samples.size(), CircuitSimulator::transientStepCount(tStop, dt) + 1) << ms;
        EXPECT_DOUBLE_EQ(trace.samples[1].x(), dt) << ms;
        EXPECT_TRUE(d.statusText().contains(QString::asprintf(" %.1f ms ", tStop * 1000))) << ms;
        EXPECT_EQ(d.lastToolAction(), "ohv:sim:transient");
    }
}

TEST(DesignWorkbench, RCDemosOnAnEmptyPage) {
    for (const bool ac : {false, true}) {
        DesignViewModel d;
        // Starts from a blank A4 page so that the demo's page resize can be seen.
        d.newBlankPage(DesignPagePreset::a4);
        d.placeWorkbenchRCDemo(ac);
        EXPECT_EQ(d.document().pageWidthMM, 300) << "an empty page becomes the laser bed";
        // The five parts come first at indices 0 to 4, with designators V, R, C, GND and PR,
        // followed by five wires at indices 5 to 9.
        ASSERT_EQ(d.document().objects.size(), 10u);
        const VectorObject source = at(d, 0), resistor = at(d, 1);
        EXPECT_EQ(source.refDes, "V1");
        EXPECT_EQ(circuitParams(source).at("f"), ac ? 200 : 0);
        EXPECT_EQ(circuitParams(at(d, 2)).at("C"), 1e-6);
        const QSizeF page = d.document().pageSizePoints();
        // The resistor's centre must lie within 7.1 pt of 40 % of the page width, because snapping
        // to the 14.17 pt grid moves it by at most half a step, about 7.09 pt.
        EXPECT_NEAR(resistor.x + resistor.width / 2, 0.4 * page.width(), 7.1) << "centred, then snapped";
        for (int i = 5; i < 10; ++i) {
            const VectorObject& w = at(d, i);
            const QPointF a = w.points.front(), b = w.points.back();
            // A wire needs a corner only when its ends differ by more than 2 pt in both axes;
            // otherwise it is straight.
            const bool bend = std::abs(a.x() - b.x()) > 2 && std::abs(a.y() - b.y()) > 2;
            EXPECT_EQ(w.points.size(), bend ? 3 : 2) << i;
        }
        EXPECT_EQ(d.statusText(), ac ? QStringLiteral("Workbench AC RC demo \u00B7 sim OK") : QStringLiteral("Workbench DC RC demo \u00B7 sim OK"));
        EXPECT_EQ(d.tools().simMode(), ac ? CircuitSimMode::transient : CircuitSimMode::dc);
        const auto& result = *d.tools().lastSimResult();
        if (ac) {
            ASSERT_EQ(result.scope.size(), 1u) << "the probe's net only";
            // 400 steps plus the sample at t = 0.
            EXPECT_EQ(result.scope[0].samples.size(), 401);
        } else {
            EXPECT_NEAR(result.nodes.at(2).voltage, 5, 1e-6) << "the capacitor charges to the source in DC";
        }
        EXPECT_TRUE(result.spiceNetlist.contains(ac ? QStringLiteral("SIN(0 5.0 200.0)") : QStringLiteral("DC 5.0")));
    }
}

TEST(DesignWorkbench, ARepeatedDemoKeepsDesignatorsUnique) {
    DesignViewModel d;
    // The second demo lands on a page that already holds V1, R1 and the rest, so each prefix
    // continues at 2.
    d.placeWorkbenchRCDemo(false);
    d.placeWorkbenchRCDemo(true);
    ASSERT_EQ(d.document().objects.size(), 20u);
    QStringList refs;
    for (const VectorObject& o : d.document().objects)
        if (!o.refDes.isEmpty()) refs << o.refDes;
    EXPECT_EQ(refs, (QStringList{"V1", "R1", "C1", "GND1", "PR1", "V2", "R2", "C2", "GND2", "PR2"}));
    EXPECT_EQ(d.tools().refDesCounters.value("R"), 2) << "the counters restarted and skipped used numbers";
}

TEST(DesignWorkbench, ParametersOfTheSelectedPart) {
    DesignViewModel d;
    add(d, {rect(0, 0, 10, 10)});
    select(d, {at(d, 0).id});
    const QString status = d.statusText();
    // A plain rectangle is selected, so the call changes nothing and leaves the status text as it
    // was.
    d.setSelectedCircuitParam("R", 4700);
    EXPECT_EQ(d.statusText(), status) << "not a circuit part: nothing, no message";
    EXPECT_TRUE(at(d, 0).circuitParamsJSON.isEmpty());

    const VectorObject r = d.placeCircuitComponent(K::resistor, {50, 50});
    d.setSelectedCircuitParam("R", 4700);
    // The status shows the designator and the new value; 4700 prints as 4700.0, and 1e-6 below
    // prints as 1e-06.
    EXPECT_EQ(d.statusText(), "R1 R=4700.0");
    EXPECT_EQ(d.lastToolAction(), "ohv:param");
    d.setSelectedCircuitParam("tol", 1e-6);
    EXPECT_EQ(d.statusText(), "R1 tol=1e-06");
    EXPECT_EQ(circuitParams(d.document().objects.back()), (CircuitParams{{"R", 4700}, {"tol", 1e-6}}));
    EXPECT_EQ(d.document().objects.back().name, r.name);

    d.lastToolAction = QString();
    // A non-finite value is rejected: the status names the problem, lastToolAction stays cleared
    // and R keeps 4700.
    d.setSelectedCircuitParam("R", std::nan(""));
    EXPECT_EQ(d.statusText(), "R1 R must be a finite number");
    EXPECT_TRUE(d.lastToolAction().isEmpty());
    EXPECT_EQ(circuitParams(d.document().objects.back()).at("R"), 4700);

    d.selection().selectedIDs = QSet<QUuid>();
    // With nothing selected the call is ignored, so the previous message remains.
    d.setSelectedCircuitParam("R", 1);
    EXPECT_EQ(d.statusText(), "R1 R must be a finite number") << "no selection: nothing, no message";
}

TEST(DesignWorkbench, DemoCircuit) {
    DesignViewModel d;
    d.placeDemoCircuit();
    EXPECT_EQ(d.document().objects.size(), 11u);
    EXPECT_EQ(d.statusText(), "Demo circuit placed (11 objects)");
    EXPECT_EQ(d.lastToolAction(), "circuit:demo");
    // Index 2 of the demo is its IC. The last object is a two-point wire that starts on the IC's
    // second port.
    const VectorObject& ic = at(d, 2);
    const VectorObject& last = d.document().objects.back();
    EXPECT_EQ(last.points.size(), 2);
    EXPECT_EQ(last.wireFromPortID, ic.ports[1].id);
    EXPECT_EQ(last.points.front(), ic.portPagePoint(ic.ports[1]));
    d.placeDemoCircuit();
    // The second demo's first object takes V2, so placing the demo again does not reset the
    // counters.
    EXPECT_EQ(at(d, 11).refDes, "V2") << "the counters go on";
}

TEST(DesignCircuitWires, APressOnAPortDotIsThatPortWhereverTheGridLies) {
    // Ports in the middle of grid cells: the nearest grid corner lies just
    // beyond the port's reach, so only the unsnapped press finds them.
    const double g = 5 * 72 / 25.4;
    DesignViewModel d;
    ASSERT_TRUE(d.snapToGrid());
    // Ports sit at the centres of grid cells, half a step from every grid line.
    add(d, {portAt({10 * g + g / 2, 10 * g + g / 2}), portAt({20 * g + g / 2, 14 * g + g / 2})});
    const VectorObject a = at(d, 0), b = at(d, 1);
    d.selectCircuitTool(K::wire);
    // A press and release 0.5 pt off the port dot arm the tool on that port, not on a snapped
    // point.
    d.beginDrag(a.portPagePoint(a.ports[0]) + QPointF(0.5, -0.5));
    d.endDrag(a.portPagePoint(a.ports[0]) + QPointF(0.5, -0.5));
    EXPECT_EQ(d.tools().wirePortPick(), (WirePortPick{a.id, a.ports[0].id}));
    d.beginDrag(b.portPagePoint(b.ports[0]) + QPointF(-0.5, 0.5));
    d.endDrag(b.portPagePoint(b.ports[0]) + QPointF(-0.5, 0.5));
    // The release near b finishes the wire, and both ends sit exactly on the port dots rather than
    // on grid points.
    const VectorObject w = d.document().objects.back();
    ASSERT_EQ(w.circuitKind, K::wire);
    EXPECT_EQ(w.wireFromObjectID, a.id);
    EXPECT_EQ(w.wireToObjectID, b.id);
    EXPECT_EQ(w.points.front(), a.portPagePoint(a.ports[0]));
    EXPECT_EQ(w.points.back(), b.portPagePoint(b.ports[0]));
    // Empty space still snaps: a bend lands on the grid.
    d.beginDrag(a.portPagePoint(a.ports[0]));
    d.endDrag(a.portPagePoint(a.ports[0]));
    // (30g + 3, 30g − 2) is near no port, so the press is snapped and recorded as a bend at the
    // grid corner (30g, 30g).
    d.beginDrag({30 * g + 3, 30 * g - 2});
    EXPECT_EQ(d.tools().wireDraftBends(), (PagePoints{{30 * g, 30 * g}}));
}

TEST(DesignCircuitWires, WiresOfDifferentNetsNeverRunAlongOneAnother) {
    // A wire of one net along y = 100 from x = 0 to 150; new wires of another
    // net whose plain route would run along it.
    struct Case { const char* name; QPointF a, b; };
    // Each case starts at (250, 100), on the existing wire's line, and ends where the plain route
    // would overlap the stretch from x = 0 to 150.
    const Case cases[] = {
        {"the first corner on its line", {250, 100}, {50, 160}},
        {"straight through it", {250, 100}, {-50, 100}},
        {"a corner on its end", {250, 100}, {150, 160}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DesignViewModel d;
        unsnapped(d);
        add(d, {portAt({0, 100}), portAt({150, 100}), portAt(c.a), portAt(c.b)});
        const VectorObject p1 = at(d, 0), p2 = at(d, 1), a = at(d, 2), b = at(d, 3);
        d.commitWire({{0, 100}, {150, 100}}, WirePortPick{p1.id, p1.ports[0].id}, WirePortPick{p2.id, p2.ports[0].id});
        d.selectCircuitTool(K::wire);
        d.handleWireClick(c.a);
        d.handleWireClick(c.b);
        const VectorObject w = d.document().objects.back();
        ASSERT_EQ(w.wireToObjectID, b.id);
        // The route may change, but its ends must stay on the clicked ports.
        EXPECT_EQ(w.points.front(), c.a);
        EXPECT_EQ(w.points.back(), c.b);
        for (qsizetype i = 1; i < w.points.size(); ++i) {
            const QPointF s = w.points[i - 1], e = w.points[i];
            EXPECT_TRUE(s.x() == e.x() || s.y() == e.y()) << "square bends only";
            // No stretch, bend or end on the other net's line between its ends.
            if (std::abs(s.y() - 100) < 1 && std::abs(e.y() - 100) < 1)
                EXPECT_LT(std::min(std::max(s.x(), e.x()), 150.0) - std::max(std::min(s.x(), e.x()), 0.0), 0.5)
                    << "segment " << i << " runs along the other net";
            // Interior points are bends, and none may sit on the other net's line between its
            // ends.
            if (i + 1 < w.points.size())
                EXPECT_FALSE(std::abs(e.y() - 100) < 1 && e.x() >= 0 && e.x() <= 150) << "bend " << i << " on it";
        }
    }
    // Wires of one net may share their line.
    DesignViewModel d;
    unsnapped(d);
    add(d, {portAt({0, 100}), portAt({150, 100}), portAt({250, 100})});
    const VectorObject p1 = at(d, 0), p2 = at(d, 1), p3 = at(d, 2);
    // The new wire ends on p1 and so joins p3 to the existing net, which lets the straight route
    // along y = 100 stand.
    d.commitWire({{0, 100}, {150, 100}}, WirePortPick{p1.id, p1.ports[0].id}, WirePortPick{p2.id, p2.ports[0].id});
    d.selectCircuitTool(K::wire);
    d.handleWireClick({250, 100});
    d.handleWireClick({0, 100});
    EXPECT_EQ(d.document().objects.back().points, (PagePoints{{250, 100}, {0, 100}}));
}

namespace {

// Every wire keeps off the bodies of parts (its own too, but where it leaves
// an edge port outwards) and off the port dots of other nets.
void expectWiresKeepOffPartsAndOtherDots(const DesignViewModel& d) {
    const std::vector<VectorObject>& objects = d.document().objects;
    // Net name of each port, keyed by object ID and port ID, taken from the simulator's
    // connectivity graph.
    QHash<QPair<QUuid, QUuid>, QString> netOf;
    for (const auto& c : CircuitSimulator::buildGraph(objects).components) {
        // The code relies on portNets being indexed like the object's ports, so the k-th net
        // belongs to ports[k].
        const int i = d.document().indexOf(c.objectID);
        for (std::size_t k = 0; k < c.portNets.size(); ++k)
            netOf.insert({c.objectID, objects[std::size_t(i)].ports[k].id}, c.portNets[k]);
    }
    for (const VectorObject& w : objects) {
        if (w.circuitKind != K::wire) continue;
        // A wire's net is that of its from-port. The name built here lists the wire's points for
        // failure messages.
        const QString net = netOf.value({*w.wireFromObjectID, *w.wireFromPortID});
        QString name = net + QStringLiteral(" wire");
        for (const QPointF& p : w.points) name += QStringLiteral(" (%1, %2)").arg(p.x()).arg(p.y());
        for (qsizetype i = 1; i < w.points.size(); ++i) {
            const QPointF a = w.points[i - 1], b = w.points[i];
            // Every stretch must be horizontal or vertical to within 1e-6 pt.
            EXPECT_TRUE(std::abs(a.x() - b.x()) < 1e-6 || std::abs(a.y() - b.y()) < 1e-6) << name.toStdString();
            const double len = std::hypot(b.x() - a.x(), b.y() - a.y());
            for (const VectorObject& part : objects) {
                // Wires and junctions have no body to avoid.
                if (part.circuitKind == K::wire || part.circuitKind == K::junction) continue;
                // A pin inside its part (a header's row): the wire leaves it across the part.
                const auto inside = [&](const std::optional<QUuid>& object, const std::optional<QUuid>& port) {
                    if (object != part.id) return false;
                    for (const CircuitPort& q : part.ports)
                        if (q.id == port) return q.nx > 0 && q.nx < 1 && q.ny > 0 && q.ny < 1;
                    return false;
                };
                // Skips this part when the wire ends on one of its interior pins, since the wire
                // must cross the part to leave it.
                if (inside(w.wireFromObjectID, w.wireFromPortID) || inside(w.wireToObjectID, w.wireToPortID)) continue;
                // Shrinks the body by 0.01 pt on each side, so a wire along an edge or ending on
                // an edge port is not counted as inside.
                const QRectF body = QRectF(part.x, part.y, part.width, part.height).adjusted(0.01, 0.01, -0.01, -0.01);
                // Samples along the stretch, but the first 1.5 pt out of the wire's own ports.
                for (double t = 0; t <= len; t += 0.25) {
                    const QPointF q = a + (b - a) * (len > 0 ? t / len : 0);
                    const bool leaving = std::hypot(q.x() - w.points.front().x(), q.y() - w.points.front().y()) < 1.5 ||
                                         std::hypot(q.x() - w.points.back().x(), q.y() - w.points.back().y()) < 1.5;
                    if (!leaving && body.contains(q)) {
                        ADD_FAILURE() << name.toStdString() << " runs over " << part.refDes.toStdString();
                        break;
                    }
                }
                for (const CircuitPort& port : part.ports) {
                    // The wire may touch dots of its own net.
                    if (netOf.value({part.id, port.id}) == net) continue;
                    const QPointF dot = part.portPagePoint(port);
                    const QPointF ab = b - a;
                    // Projects the dot onto the segment, with t clamped to [0, 1] so the nearest
                    // point stays on the stretch; the gap must be at least 3 pt.
                    const double t = len > 0 ? std::clamp(QPointF::dotProduct(dot - a, ab) / (len * len), 0.0, 1.0) : 0.0;
                    const QPointF near = a + t * ab;
                    EXPECT_GE(std::hypot(dot.x() - near.x(), dot.y() - near.y()), 3.0)
                        << name.toStdString() << " runs through " << part.refDes.toStdString() << '.' << port.name.toStdString();
                }
            }
        }
    }
}

// Draws a wire by clicking port pa of a, then port pb of b. If the wire does not finish on b's
// port, the ASSERTs end only this helper, not the calling test.
void clickWire(DesignViewModel& d, const VectorObject& a, std::size_t pa, const VectorObject& b, std::size_t pb) {
    d.selectCircuitTool(K::wire);
    d.handleWireClick(a.portPagePoint(a.ports[pa]));
    d.handleWireClick(b.portPagePoint(b.ports[pb]));
    ASSERT_EQ(d.lastToolAction(), "circuit:wire");
    ASSERT_EQ(d.document().objects.back().wireToPortID, b.ports[pb].id);
}

}  // namespace

TEST(DesignCircuitWires, NewWiresGoRoundPartsAndOtherNetsDots) {
    // Converts millimetre coordinates to page points.
    const auto mm = [](double x, double y) { return QPointF(mmToPoints(x), mmToPoints(y)); };
    {
        // An IC, a pin header under it and eight resistors in a column to its right.
        DesignViewModel d;
        const VectorObject ic = d.placeCircuitComponent(K::ic, mm(60, 100));
        const VectorObject header = d.placeCircuitComponent(K::pinHeader, mm(60, 40));
        std::vector<VectorObject> r;
        // Eight resistors 11 mm apart, from y = 135 mm down to 58 mm.
        for (int k = 0; k < 8; ++k) r.push_back(d.placeCircuitComponent(K::resistor, mm(125, 135 - 11 * k)));
        for (std::size_t k = 0; k < 4; ++k) clickWire(d, ic, 4 + k, r[k], 0);       // right pins to the top four
        for (std::size_t k = 0; k < 4; ++k) clickWire(d, header, k, ic, k);         // header to the left pins
        clickWire(d, header, 4, r[7], 0);                                           // up to the column's foot
        clickWire(d, header, 5, r[6], 1);
        clickWire(d, ic, 1, r[5], 0);                                               // from the left side across
        clickWire(d, r[0], 1, r[4], 1);
        expectWiresKeepOffPartsAndOtherDots(d);
    }
    {
        // A one-transistor stage: Rc above the transistor, its base fed by a
        // divider, and two current sources side by side.
        DesignViewModel d;
        const VectorObject vcc = d.placeCircuitComponent(K::vcc, mm(40, 140));
        const VectorObject rc = d.placeCircuitComponent(K::resistor, mm(62, 110));
        const VectorObject q = d.placeCircuitComponent(K::npn, mm(60, 80));
        const VectorObject rb1 = d.placeCircuitComponent(K::resistor, mm(25, 95));
        const VectorObject rb2 = d.placeCircuitComponent(K::resistor, mm(25, 65));
        const VectorObject gnd = d.placeCircuitComponent(K::ground, mm(60, 40));
        const VectorObject i1 = d.placeCircuitComponent(K::currentSource, mm(110, 80));
        const VectorObject i2 = d.placeCircuitComponent(K::currentSource, mm(130, 80));
        clickWire(d, vcc, 0, rc, 0);
        clickWire(d, rc, 1, q, 0);  // Rc → collector
        clickWire(d, vcc, 0, rb1, 0);
        clickWire(d, rb1, 1, q, 1);
        clickWire(d, rb2, 0, q, 1);
        clickWire(d, rb2, 1, gnd, 0);
        clickWire(d, q, 2, gnd, 0);
        clickWire(d, i1, 0, i2, 1);  // I1+ → I2−
        clickWire(d, i2, 0, i1, 1);
        expectWiresKeepOffPartsAndOtherDots(d);
    }
}
