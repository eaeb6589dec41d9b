/*
 * Checks the view model's own state: its starting values, page reset, grid and snap toggles, tool
 * selection side effects, change notification, range limits on input and how the selected object
 * is chosen. The view model splits its state into page, selection, tools and props parts, each an
 * observable that emits `changed()`. The `Spies` helper counts those signals so a test can tell
 * which part, if any, reported a write.
 */
#include "app/design/ops/DesignViewModel.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// The status shown by a new view model, reused to check that writing the same text notifies
// nobody.
const QString kInitialStatus = QStringLiteral("Design \u00B7 blank page ready \u2014 Draxel-style toolbox + laser export");

// Counts changed() of the view model and of each part.
struct Spies {
    explicit Spies(DesignViewModel& d)
        : status(&d, &ObservableObject::changed),
          page(&d.page(), &ObservableObject::changed),
          selection(&d.selection(), &ObservableObject::changed),
          tools(&d.tools(), &ObservableObject::changed),
          props(&d.props(), &ObservableObject::changed) {}
    // The sum of all five counts lets a test assert that no part notified at all.
    int total() const { return int(status.count() + page.count() + selection.count() + tools.count() + props.count()); }
    QSignalSpy status, page, selection, tools, props;
};

// A plain rectangle whose coordinates are in points.
VectorObject object(double x, double y, double w, double h) { return VectorObject(VectorShapeKind::rectangle, x, y, w, h); }

// All objects are appended in one `mutate`, so the page notifies once for the batch.
void addObjects(DesignViewModel& d, const std::vector<VectorObject>& objects) {
    d.page().document.mutate([&](VectorDocument& doc) {
        for (const VectorObject& o : objects) doc.objects.push_back(o);
    });
}

}  // namespace

// A new instance holds an empty default document, the pick tool, 100% zoom, a transient simulation
// of 20 ms, and inspector defaults of 10, 10, 40, 40 with a 0.1 mm stroke.
TEST(DesignViewModelState, ANewInstanceShowsTheBlankLaserBed) {
    DesignViewModel d;
    EXPECT_EQ(d.document(), VectorDocument());
    EXPECT_EQ(d.tools().tool(), DraxelToolboxTool::pick);
    EXPECT_TRUE(d.selectedIDs().isEmpty());
    EXPECT_EQ(d.page().artboardZoom(), 1);
    EXPECT_EQ(d.statusText(), kInitialStatus);
    EXPECT_TRUE(d.lastToolAction().isEmpty());
    EXPECT_FALSE(d.tools().circuitTool());
    EXPECT_EQ(d.tools().simMode(), CircuitSimMode::transient);
    EXPECT_EQ(d.tools().simTStopMS(), 20);
    EXPECT_EQ(d.tools().dmmMode(), CircuitProbeKind::voltage);
    EXPECT_TRUE(d.tools().showWorkbenchPanel());
    EXPECT_EQ(std::make_tuple(d.props().propX(), d.props().propY(), d.props().propW(), d.props().propH()),
              std::make_tuple(10.0, 10.0, 40.0, 40.0));
    EXPECT_EQ(d.props().propStrokeMM(), 0.1);
    EXPECT_EQ(d.props().polygonSides(), 6);
    EXPECT_EQ(d.props().textContent(), "Text");
    EXPECT_EQ(d.props().scaleBarLengthMM(), 10);
}

// The Letter preset is 8.5×11 in, which is 215.9×279.4 mm.
TEST(DesignViewModelState, NewBlankPageByPreset) {
    DesignViewModel d;
    d.newBlankPage(DesignPagePreset::letter);
    EXPECT_EQ(d.document().pageWidthMM, 215.9);
    EXPECT_EQ(d.document().pageHeightMM, 279.4);
    EXPECT_EQ(d.statusText(), QStringLiteral("Blank page Letter (8.5\u00D711 in)"));
    EXPECT_EQ(d.lastToolAction(), "newBlank");

    addObjects(d, {object(0, 0, 10, 10)});
    d.selection().selectedIDs = QSet<QUuid>{d.document().objects[0].id};
    d.selection().draftPoints = PagePoints{QPointF(1, 1)};
    d.page().artboardZoom = 3.0;
    d.page().artboardPan = QSizeF(20, -5);
    d.selectCircuitTool(CircuitKind::led);
    d.selection().drag.moveStart = QPointF(1, 2);
    d.selection().dynamicGuides = std::vector<DynamicGuide>{{GuidelineOrientation::vertical, 4}};
    d.props().propW = 7.0;

    // Without an argument the reset uses the laser-bed preset. It clears selection, drafts, zoom,
    // pan, drag start and dynamic guides and restores inspector defaults, but leaves the armed
    // circuit part.
    d.newBlankPage();
    EXPECT_EQ(d.document(), VectorDocument());
    EXPECT_EQ(d.statusText(), QStringLiteral("Blank page Laser bed 300\u00D7200 mm"));
    EXPECT_TRUE(d.selectedIDs().isEmpty());
    EXPECT_TRUE(d.selection().draftPoints().isEmpty());
    EXPECT_EQ(d.page().artboardZoom(), 1);
    EXPECT_EQ(d.page().artboardPan(), QSizeF(0, 0));
    EXPECT_FALSE(d.selection().drag.moveStart);
    EXPECT_TRUE(d.selection().dynamicGuides().empty());
    EXPECT_EQ(d.tools().circuitTool(), CircuitKind::led) << "an armed part stays armed";
    EXPECT_EQ(d.props().propW(), DesignViewModel().props().propW()) << "the bar shows the new page, not the old object";
}

// Each toggle flips the document flag and sets both a status and a tag naming the new value.
TEST(DesignViewModelState, GridAndSnapToggles) {
    DesignViewModel d;
    d.toggleGrid();
    EXPECT_FALSE(d.showGrid());
    EXPECT_EQ(d.statusText(), "Grid hidden");
    EXPECT_EQ(d.lastToolAction(), "grid:false");
    d.toggleGrid();
    EXPECT_TRUE(d.document().showGrid);
    EXPECT_EQ(d.statusText(), "Grid visible");
    EXPECT_EQ(d.lastToolAction(), "grid:true");

    d.toggleSnapToGrid();
    EXPECT_FALSE(d.snapToGrid());
    EXPECT_EQ(d.statusText(), "Snap to grid off");
    EXPECT_EQ(d.lastToolAction(), "snap:false");
    d.toggleSnapToGrid();
    EXPECT_EQ(d.statusText(), "Snap to grid on");

    // The plain setters always write their tag, even when the value does not change, but never
    // touch the status.
    d.statusText = QStringLiteral("kept");
    d.setShowGrid(true);
    EXPECT_EQ(d.lastToolAction(), "grid:true") << "the setter writes its tag even for the same value";
    EXPECT_EQ(d.statusText(), "kept") << "but no status";
    d.setSnapToGrid(false);
    EXPECT_EQ(d.lastToolAction(), "snap:false");
    EXPECT_FALSE(d.document().snapToGrid);
}

// Only some tools preset the stroke: artistic media gives 1.2 mm, the one after it 0.6 and smart
// drawing 0.35. Any other tool keeps the last value.
TEST(DesignViewModelState, SelectToolPresetsAndDrafts) {
    DesignViewModel d;
    d.selectTool(DraxelToolboxTool::artisticMedia);
    EXPECT_EQ(d.props().propStrokeMM(), 1.2);
    EXPECT_EQ(d.statusText(), QStringLiteral("Artistic Media \u2014 click/drag on page"));
    EXPECT_EQ(d.lastToolAction(), "select:artisticMedia");
    d.selectTool(DraxelToolboxTool::rectangle);
    EXPECT_EQ(d.props().propStrokeMM(), 1.2) << "no other tool changes the stroke";
    d.selectTool(DraxelToolboxTool::strovik);
    EXPECT_EQ(d.props().propStrokeMM(), 0.6);
    d.selectTool(DraxelToolboxTool::smartDrawing);
    EXPECT_EQ(d.props().propStrokeMM(), 0.35);

    d.selection().angleDraftPoints = PagePoints{QPointF(1, 1), QPointF(2, 2)};
    d.selectTool(DraxelToolboxTool::angularDimension);
    EXPECT_EQ(d.selection().angleDraftPoints().size(), 2) << "the angle tool keeps its clicks";
    EXPECT_EQ(d.statusText(), QStringLiteral("Angular Dimension \u2014 click three points (arm \u00B7 vertex \u00B7 arm)"));
    // Picking an ordinary tool disarms the circuit part and drops the wire port pick, the wire
    // bends, the draft and the angle clicks.
    d.selectCircuitTool(CircuitKind::wire);
    d.tools().wirePortPick = WirePortPick{QUuid::createUuid(), QUuid::createUuid()};
    d.tools().wireDraftBends = PagePoints{QPointF(4, 4)};
    d.selection().draftPoints = PagePoints{QPointF(4, 4)};
    d.selection().angleDraftPoints = PagePoints{QPointF(1, 1)};
    d.selectTool(DraxelToolboxTool::pick);
    EXPECT_FALSE(d.tools().circuitTool()) << "a tool disarms the circuit part";
    EXPECT_FALSE(d.tools().wirePortPick());
    EXPECT_TRUE(d.tools().wireDraftBends().isEmpty());
    EXPECT_TRUE(d.selection().draftPoints().isEmpty());
    EXPECT_TRUE(d.selection().angleDraftPoints().isEmpty());
}

// The dimension shortcut selects the measuring tool. The angle shortcut selects angular dimension
// and, unlike `selectTool`, discards clicks already collected.
TEST(DesignViewModelState, DimensionAndAngleShortcuts) {
    DesignViewModel d;
    d.activateDimensionLine();
    EXPECT_EQ(d.tools().tool(), DraxelToolboxTool::measureTool);
    EXPECT_EQ(d.lastToolAction(), "select:measureTool");
    EXPECT_EQ(d.statusText(), QStringLiteral("Dimension \u2014 drag two points for distance (px / mm)"));

    d.selection().angleDraftPoints = PagePoints{QPointF(1, 1), QPointF(2, 2)};
    d.activateAngleMeasure();
    EXPECT_EQ(d.tools().tool(), DraxelToolboxTool::angularDimension);
    EXPECT_EQ(d.lastToolAction(), "select:angularDimension");
    EXPECT_TRUE(d.selection().angleDraftPoints().isEmpty()) << "the shortcut starts a fresh angle";
    EXPECT_EQ(d.statusText(), QStringLiteral("Angle \u2014 click three points (arm \u00B7 vertex \u00B7 arm)"));
}

// Arming a part leaves the current tool in place, clears angle clicks and shows a hint suited to
// the part.
TEST(DesignViewModelState, SelectCircuitToolArmsAPartAndKeepsTheTool) {
    DesignViewModel d;
    d.selectTool(DraxelToolboxTool::ellipse);
    d.selection().angleDraftPoints = PagePoints{QPointF(1, 1)};
    d.selectCircuitTool(CircuitKind::wire);
    EXPECT_EQ(d.tools().circuitTool(), CircuitKind::wire);
    EXPECT_EQ(d.tools().tool(), DraxelToolboxTool::ellipse);
    EXPECT_TRUE(d.selection().angleDraftPoints().isEmpty());
    EXPECT_EQ(d.statusText(), QStringLiteral("Wire \u2014 click port A, optional bends on empty space, then port B"));
    EXPECT_EQ(d.lastToolAction(), "circuit:wire");
    d.selectCircuitTool(CircuitKind::potentiometer);
    EXPECT_EQ(d.statusText(), QStringLiteral("Potentiometer \u2014 click to place (snaps to grid)"));
    EXPECT_EQ(d.lastToolAction(), "circuit:potentiometer");
}

TEST(DesignViewModelState, EqualAssignmentsNotifyNobodyAndInPlaceEditsAlways) {
    DesignViewModel d;
    addObjects(d, {object(0, 0, 10, 10), object(20, 0, 10, 10)});
    const QSet<QUuid> both{d.document().objects[0].id, d.document().objects[1].id};
    d.selection().selectedIDs = both;
    Spies spies(d);

    // Every write here equals the current value: the set compares equal regardless of order, the
    // document is a copy, and `syncProps` gets a 10, 10, 40, 40 mm frame, which matches the
    // defaults. So none of them notifies.
    d.selection().selectedIDs = QSet<QUuid>{d.document().objects[1].id, d.document().objects[0].id};
    d.page().document = VectorDocument(d.document());
    d.tools().tool = DraxelToolboxTool::pick;
    d.props().propX = 10.0;
    d.props().polygonSides = 6;
    d.statusText = kInitialStatus;
    d.syncProps(VectorObject(VectorShapeKind::rectangle, 10 * 72 / 25.4, 10 * 72 / 25.4, 40 * 72 / 25.4, 40 * 72 / 25.4));
    EXPECT_EQ(spies.total(), 0) << "equal values notify nobody";

    // A changed selection notifies only the selection part.
    d.selection().selectedIDs = QSet<QUuid>{d.document().objects[0].id};
    EXPECT_EQ(spies.selection.count(), 1);
    EXPECT_EQ(spies.page.count() + spies.tools.count() + spies.props.count() + spies.status.count(), 0)
        << "a selection change refreshes only the selection's views";

    // `mutate` notifies even when the edit changes nothing, since the page cannot compare in-place
    // edits.
    d.page().document.mutate([](VectorDocument&) {});
    EXPECT_EQ(spies.page.count(), 1) << "an in-place edit always notifies";
    d.props().propX = 11.0;
    EXPECT_EQ(spies.props.count(), 1);
}

// Typed side counts are limited to 3 through 1000 when stored, so 0, 2 and −7 become 3 and a
// billion becomes 1000.
TEST(DesignViewModelState, PolygonSidesAreKeptInRangeAtInput) {
    DesignViewModel d;
    struct Row {
        std::int64_t typed, stored;
    };
    for (const Row r : {Row{0, 3}, Row{2, 3}, Row{12, 12}, Row{1'000'000'000, 1000}, Row{-7, 3}}) {
        d.props().polygonSides = r.typed;
        EXPECT_EQ(d.props().polygonSides(), r.stored) << r.typed;
    }
}

// The set holds indices 37, 12, 25, 3 and 30 in no order. The reference object is the first of
// them in document order, index 3, and `selectedObjects` lists them as 3, 12, 25, 30, 37.
TEST(DesignViewModelState, TheReferenceObjectIsTheFirstSelectedInDocumentOrder) {
    DesignViewModel d;
    std::vector<VectorObject> objects;
    for (int i = 0; i < 40; ++i) objects.push_back(object(i, 0, 1, 1));
    addObjects(d, objects);
    QSet<QUuid> picked;
    for (int i : {37, 12, 25, 3, 30}) picked.insert(d.document().objects[std::size_t(i)].id);
    d.selection().selectedIDs = picked;
    ASSERT_TRUE(d.selectedObject());
    EXPECT_EQ(d.selectedObject()->id, d.document().objects[3].id);
    const auto selected = d.selectedObjects();
    ASSERT_EQ(selected.size(), 5u);
    EXPECT_EQ(selected[1].x, 12);
    EXPECT_EQ(selected[4].x, 37);
    // An id matching no object gives no reference object.
    d.selection().selectedIDs = QSet<QUuid>{QUuid::createUuid()};
    EXPECT_FALSE(d.selectedObject()) << "an id that names no object is skipped";
}
