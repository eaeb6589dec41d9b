// The design page under the hand, in the program's window: the rotate knob
// where it is drawn, the page following a pan drag, a part picked under a
// wire or beside a path, exact size after a union, the delete keys, and a
// circuit wired by its port dots, solved and sent to a board. Under Xvfb (xcb) every press, drag and
// key is the real pointer and keyboard through xdotool; otherwise the same
// events are sent to the widgets.
#include "DesignHandSupport.h"

using namespace designhand;

TEST(DesignHandInMainWindow, TheRotateKnobTurnsWhereItIsDrawn) {
    // The page height is 200 mm in points, about 566.9. With y at pageH − 60, the 60-high box's
    // frame reaches the page height, so its knob at the frame's edge falls off the page.
    const double pageH = 200 * 72 / 25.4;
    struct Case { const char* name; double y, rotation; };
    // At the page's top edge the knob is drawn above the page; turned −90° it stands to the side.
    const Case cases[] = {{"top-edge", pageH - 60, 0}, {"turned", 200, -90}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DesignWindow w;
        // Each case places one box, selects it under Free Transform, presses the knob and swings
        // it a quarter turn around the frame's centre. It then checks that the rotation moved, the
        // box stayed selected and its width held.
        const VectorObject o = box(300, c.y, 80, 60, c.rotation);
        w.add({o});
        w.design.selectTool(DraxelToolboxTool::freeTransform);
        w.design.selection().selectedIDs = QSet<QUuid>{o.id};
        w.shot(QString::fromLatin1(c.name) + QStringLiteral("-before"));
        // The offsets are in the frame's terms. 40 is half the box's 80 width, so the knob sits at
        // the middle of the edge, 13 beyond it.
        const QPoint knob = w.onFrame(o, {40, -13});
        // Only the unturned box is checked for an off-page knob; turned −90° the knob stands to
        // the side and may lie on the page.
        if (c.rotation == 0) EXPECT_FALSE(w.board()->geometry().pageContainsArea(knob)) << "the knob is drawn off the page";
        // Round the frame's centre a quarter of the way.
        const QPoint centre = w.onFrame(o, {40, 30});
        // The knob's offset from the centre is rotated a quarter turn at the same radius. With
        // centre (100, 100) and knob (100, 60), the point is (40, 0); times −1 gives (−40, 0), so
        // swing is (60, 100).
        const QPoint swing = centre + QPoint(centre.y() - knob.y(), knob.x() - centre.x()) * -1;
        Hand hand(w.board());
        hand.press(knob);
        // The press alone must already put the tool in its rotate mode, shown in the status,
        // before any move.
        EXPECT_EQ(w.design.statusText().toStdString(), "Free Transform \u2014 rotate");
        // Four moves along the straight chord from knob to swing, at quarter steps; the fourth
        // lands exactly on swing.
        for (int i = 1; i <= 4; ++i) hand.moveTo(knob + (swing - knob) * i / 4);
        w.shot(QString::fromLatin1(c.name) + QStringLiteral("-turning"));
        hand.release();
        w.shot(QString::fromLatin1(c.name) + QStringLiteral("-after"));
        const VectorObject* turned = w.find(o.id);
        ASSERT_TRUE(turned);
        // std::remainder folds the difference into −180..180, so a turn of −90 reads as 90 and one
        // of 270 as −90. The 30° threshold still passes a turn that fell short of the full
        // quarter.
        EXPECT_GT(std::abs(std::remainder(turned->rotation - c.rotation, 360.0)), 30) << "turned to " << turned->rotation;
        EXPECT_EQ(w.design.selectedIDs(), QSet<QUuid>{o.id}) << "still selected";
        // Turning must not resize the box.
        EXPECT_NEAR(turned->width, 80, 1e-6);
    }
}

// With the pan hand at zoom 1.65, the page origin must move by the pointer's travel in widget
// pixels, not by travel scaled by the zoom.
TEST(DesignHandInMainWindow, ThePageMovesExactlyAsThePointer) {
    DesignWindow w;
    w.design.page().artboardZoom = 1.65;
    w.design.selectTool(DraxelToolboxTool::panHand);
    settle(50);
    const ArtboardGeometry before = w.board()->geometry();
    const QPoint from = w.board()->rect().center();
    // An uneven travel on both axes, upward in y, so a swapped or scaled axis would show.
    const QPoint travel(137, -58);
    Hand(w.board()).drag(from, from + travel);
    const ArtboardGeometry after = w.board()->geometry();
    w.shot(QStringLiteral("panned"));
    // The 1e-9 tolerance demands the origin shift equal the integer travel exactly.
    EXPECT_NEAR(after.ox - before.ox, travel.x(), 1e-9);
    EXPECT_NEAR(after.oy - before.oy, travel.y(), 1e-9);
}

// The wire's frame spans 80..380 by 150..400 and covers the resistor at 120..180 by 200..224. The
// click at (150, 212), the resistor's centre, is inside that frame but away from the wire's path,
// so the part must be picked.
TEST(DesignHandInMainWindow, AClickOnAPartUnderAWiresFramePicksThePart) {
    DesignWindow w;
    w.design.page().document.mutate([](VectorDocument& d) { d.snapToGrid = false; });
    VectorObject part(VectorShapeKind::circuit, 120, 200, 60, 24);
    part.circuitKind = CircuitKind::resistor;
    VectorObject wire(VectorShapeKind::circuit, 80, 150, 300, 250);
    wire.circuitKind = CircuitKind::wire;
    wire.points = {{80, 150}, {380, 150}, {380, 400}};
    w.add({part, wire});
    w.design.selectTool(DraxelToolboxTool::pick);
    settle(50);
    Hand(w.board()).click(w.onPage({150, 212}));
    w.shot(QStringLiteral("part-under-wire"));
    EXPECT_EQ(w.design.selectedIDs(), QSet<QUuid>{part.id});
    const VectorObject* kept = w.find(wire.id);
    ASSERT_TRUE(kept);
    // The click must not edit the wire's bends.
    EXPECT_EQ(kept->points, wire.points) << "the wire's bends stay";
}

// Two 120-point squares at 150 and 220 overlap; their union spans 150..340, 190 points each way.
// The exact-size fields must show that union and apply typed sizes to it.
TEST(DesignHandInMainWindow, ExactSizeAfterAUnionSizesTheUnion) {
    DesignWindow w;
    w.design.page().document.mutate([](VectorDocument& d) { d.snapToGrid = false; });
    const VectorObject a = box(150, 150, 120, 120), b = box(220, 220, 120, 120);
    w.add({a, b});
    w.design.selectTool(DraxelToolboxTool::pick);
    settle(50);
    Hand hand(w.board());
    // (170, 170) lies only in a; (320, 320) lies only in b, which spans 220..340. Control adds b
    // to the selection.
    hand.click(w.onPage({170, 170}));
    ASSERT_EQ(w.design.selectedIDs(), QSet<QUuid>{a.id});
    hand.click(w.onPage({320, 320}), Qt::LeftButton, Qt::ControlModifier);
    ASSERT_EQ(w.design.selectedIDs(), (QSet<QUuid>{a.id, b.id}));
    // Union from the object's menu.
    hand.press(w.onPage({320, 320}), Qt::RightButton);
    hand.release(Qt::RightButton);
    settle(100);
    QMenu* menu = w.board()->findChild<QMenu*>(QStringLiteral("designObjectContextMenu"));
    ASSERT_TRUE(menu && menu->isVisible());
    QAction* unite = nullptr;
    // The last action whose text is exactly "Union" is kept.
    for (QAction* act : menu->actions())
        if (act->text() == QStringLiteral("Union")) unite = act;
    ASSERT_TRUE(unite);
    Hand(menu).click(menu->actionGeometry(unite).center());
    settle(100);
    // The two squares are replaced by one object, which becomes the selection.
    ASSERT_EQ(w.design.document().objects.size(), 1u);
    const QUuid united = w.design.document().objects.front().id;
    EXPECT_EQ(w.design.selectedIDs(), QSet<QUuid>{united});
    // The fields show the union; typed sizes then apply to it.
    auto* width = w.window->findChild<QLineEdit*>(QStringLiteral("designProp-W"));
    auto* height = w.window->findChild<QLineEdit*>(QStringLiteral("designProp-H"));
    auto* apply = w.window->findChild<QPushButton*>(QStringLiteral("designApplyExactSize"));
    ASSERT_TRUE(width && height && apply);
    // k is points per millimetre, about 2.835, so the 190-point union reads as about 67.03 mm.
    const double k = 72 / 25.4;
    EXPECT_NEAR(width->text().toDouble(), 190 / k, 0.001);
    typeInto(width, QStringLiteral("70"));
    typeInto(height, QStringLiteral("55"));
    Hand(apply).click(apply->rect().center());
    w.shot(QStringLiteral("union-exact-size"));
    const VectorObject* sized = w.find(united);
    ASSERT_TRUE(sized);
    // 70 mm is about 198.4 points and 55 mm about 155.9.
    EXPECT_NEAR(sized->width, 70 * k, 1e-6);
    EXPECT_NEAR(sized->height, 55 * k, 1e-6);
    // The union stays where it was made, not where the last picked square stood.
    EXPECT_NEAR(sized->x, 150, 1e-6);
    EXPECT_NEAR(sized->y, 150, 1e-6);
    // The status repeats the sizes in millimetres with three decimals and a multiplication sign.
    EXPECT_EQ(w.design.statusText().toStdString(), "Exact size 70.000 \u00D7 55.000 mm");
}

namespace {

// The pixel's distance from a colour, the largest channel difference.
int colourDistance(QColor a, QColor b) {
    // (255, 0, 0) against (215, 10, 0) gives max(40, 10, 0) = 40.
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

VectorObject linePath(const PagePoints& points) {
    // The line's frame is the bounds of its points, each side at least 1, so a flat or upright
    // path still has an area. Points (150, 150) and (400, 300) give x 150, y 150, width 250,
    // height 150.
    VectorObject o(VectorShapeKind::line, 0, 0, 1, 1);
    o.points = points;
    const QRectF b = DesignGeometry::bounds(points);
    o.x = b.x(), o.y = b.y(), o.width = std::max(b.width(), 1.0), o.height = std::max(b.height(), 1.0);
    return o;
}

}  // namespace

TEST(DesignHandInMainWindow, AClickBesideAPathsStrokePicksWhatLiesThere) {
    DesignWindow w;
    w.design.page().document.mutate([](VectorDocument& d) { d.snapToGrid = false; });
    VectorObject ground(VectorShapeKind::circuit, 200, 200, 30, 30);
    ground.circuitKind = CircuitKind::ground;
    ground.ports = defaultPorts(CircuitKind::ground, 1);
    // A diagonal line drawn past the ground: its frame covers the symbol.
    const VectorObject line = linePath({{150, 150}, {400, 300}});
    w.add({ground, line});
    w.design.selectTool(DraxelToolboxTool::pick);
    settle(50);
    Hand hand(w.board());
    // (215, 215) is the ground's centre. The stroke there is at y = 150 + 65 × 150/250 = 189, 26
    // points away, so the ground must win.
    hand.click(w.onPage({215, 215}));
    w.shot(QStringLiteral("ground-beside-line"));
    EXPECT_EQ(w.design.selectedIDs(), QSet<QUuid>{ground.id});
    // At x 275 the stroke is at 150 + 125 × 0.6 = 225, so this click is on the line itself.
    hand.click(w.onPage({275, 225}));
    EXPECT_EQ(w.design.selectedIDs(), QSet<QUuid>{line.id}) << "on the stroke";
}

TEST(DesignHandInMainWindow, TheRotateKnobIsDrawnOnEveryObjectItTurns) {
    // Each maker builds a shape through the view model's own commands and returns the ID of the
    // selected result.
    struct Case { const char* name; std::function<QUuid(DesignViewModel&)> make; };
    const Case cases[] = {
        {"polygon", [](DesignViewModel& d) { d.commitRect({250, 200}, {350, 290}, VectorShapeKind::polygon, 6); return d.selectedObject()->id; }},
        {"star", [](DesignViewModel& d) { d.commitRect({250, 200}, {350, 290}, VectorShapeKind::star, 5); return d.selectedObject()->id; }},
        {"line", [](DesignViewModel& d) { d.commitPath({{250, 200}, {350, 290}}, VectorShapeKind::line, QStringLiteral("Line")); return d.selectedObject()->id; }},
        {"union", [](DesignViewModel& d) {
             // The rectangles overlap over 290..320 by 230..260, so the union is one object.
             const VectorObject a(VectorShapeKind::rectangle, 250, 200, 70, 60), b(VectorShapeKind::rectangle, 290, 230, 60, 60);
             d.page().document.mutate([&](VectorDocument& doc) { doc.objects.push_back(a); doc.objects.push_back(b); });
             d.selection().selectedIDs = QSet<QUuid>{a.id, b.id};
             d.booleanUnionSelection();
             return d.selectedObject()->id;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DesignWindow w;
        w.design.page().document.mutate([](VectorDocument& d) { d.snapToGrid = false; });
        const QUuid id = c.make(w.design);
        w.design.selectTool(DraxelToolboxTool::freeTransform);
        w.design.selection().selectedIDs = QSet<QUuid>{id};
        settle(50);
        const VectorObject before = *w.find(id);
        const ArtboardGeometry g = w.board()->geometry();
        const QPointF layer = PathObjectView::knobCentre(before, g.pageH);
        // The knob's layer point becomes a widget pixel as origin plus scale times the coordinate.
        const QPoint knob = QPointF(g.ox + g.scale * layer.x(), g.oy + g.scale * layer.y()).toPoint();
        w.shot(QString::fromLatin1(c.name) + QStringLiteral("-knob"));
        const QImage shown = w.board()->grab().toImage();
        // The grab is in device pixels, so the knob is sampled at its point times the ratio: at
        // ratio 2, (300, 100) is read at (600, 200).
        const qreal dpr = shown.devicePixelRatio();
        // Every channel must be within 40 of the accent colour.
        EXPECT_LE(colourDistance(shown.pixelColor((QPointF(knob) * dpr).toPoint()), KVTheme::accent()), 40)
            << "the knob is drawn where it turns the object";
        Hand hand(w.board());
        hand.press(knob);
        EXPECT_EQ(w.design.statusText().toStdString(), "Free Transform \u2014 rotate");
        const QPoint centre = w.onPage(DesignEdits::frameCenter(before));
        const QPoint swing = centre + QPoint(centre.y() - knob.y(), knob.x() - centre.x()) * -1;
        for (int i = 1; i <= 4; ++i) hand.moveTo(knob + (swing - knob) * i / 4);
        hand.release();
        const VectorObject* after = w.find(id);
        ASSERT_TRUE(after);
        // The turn is checked on the points, the same for every shape here.
        EXPECT_NE(after->points, before.points) << "turned";
    }
}

// Delete and Backspace each remove the selected object on the board and leave "Deleted" in the
// status; focused in the width field, Backspace edits the text instead.
TEST(DesignHandInMainWindow, DeleteAndBackspaceDeleteTheSelection) {
    DesignWindow w;
    w.design.page().document.mutate([](VectorDocument& d) { d.snapToGrid = false; });
    const VectorObject a = box(150, 150, 80, 60), b = box(300, 150, 80, 60), c = box(450, 150, 80, 60);
    w.add({a, b, c});
    w.design.selectTool(DraxelToolboxTool::pick);
    settle(50);
    Hand hand(w.board());
    hand.click(w.onPage({190, 180}));
    ASSERT_EQ(w.design.selectedIDs(), QSet<QUuid>{a.id});
    // Each key is given both as a Qt key and by the name the real keyboard path sends.
    pressKey(w.board(), Qt::Key_Delete, "Delete");
    EXPECT_FALSE(w.find(a.id)) << "Delete deletes";
    hand.click(w.onPage({340, 180}));
    ASSERT_EQ(w.design.selectedIDs(), QSet<QUuid>{b.id});
    pressKey(w.board(), Qt::Key_Backspace, "BackSpace");
    EXPECT_FALSE(w.find(b.id)) << "Backspace deletes";
    EXPECT_EQ(w.design.statusText().toStdString(), "Deleted");
    // In a field the keys edit the text, and the page keeps its objects.
    hand.click(w.onPage({490, 180}));
    ASSERT_EQ(w.design.selectedIDs(), QSet<QUuid>{c.id});
    auto* width = w.window->findChild<QLineEdit*>(QStringLiteral("designProp-W"));
    ASSERT_TRUE(width);
    Hand(width).click(width->rect().center());
    // End puts the cursor after the last character, so Backspace removes exactly that one.
    pressKey(width, Qt::Key_End, "End");
    const QString typed = width->text();
    pressKey(width, Qt::Key_Backspace, "BackSpace");
    EXPECT_EQ(width->text(), typed.left(typed.size() - 1));
    EXPECT_TRUE(w.find(c.id)) << "the field kept the key";
}

TEST(DesignHandInMainWindow, ADoubleClickOnAPartLeavesTheWireOverItAlone) {
    DesignWindow w;
    w.design.page().document.mutate([](VectorDocument& d) { d.snapToGrid = false; });
    VectorObject part(VectorShapeKind::circuit, 200, 200, 60, 24);
    part.circuitKind = CircuitKind::resistor;
    part.ports = defaultPorts(CircuitKind::resistor, 2);
    // The wire runs along y 212, through the resistor's middle row, so the double click at (225,
    // 212) lands on both.
    VectorObject wire(VectorShapeKind::circuit, 150, 212, 200, 1);
    wire.circuitKind = CircuitKind::wire;
    wire.points = {{150, 212}, {350, 212}};
    w.add({part, wire});
    w.design.selectTool(DraxelToolboxTool::pick);
    settle(50);
    const QPoint on = w.onPage({225, 212});
    // On the real pointer, the move waits with --sync, then button 1 is clicked twice 60 ms apart
    // so the window system reports a double click. Otherwise QTest sends one.
    if (realPointer()) {
        const QPoint g = w.board()->mapToGlobal(on);
        xdotool({"mousemove", "--sync", QString::number(g.x()), QString::number(g.y())});
        xdotool({"click", "--repeat", "2", "--delay", "60", "1"});
        settle(150);
    } else {
        QTest::mouseDClick(w.board(), Qt::LeftButton, Qt::NoModifier, on);
        settle();
    }
    const VectorObject* kept = w.find(wire.id);
    ASSERT_TRUE(kept);
    // The wire keeps its two points; the double click was handled by the part.
    EXPECT_EQ(kept->points, wire.points) << "no node was inserted";
}

TEST(DesignHandInMainWindow, ACircuitWiredByItsPortDotsSolvesAndBecomesABoard) {
    DesignWindow w;
    // As a newcomer finds the page: snapping on, parts placed by clicks.
    ASSERT_TRUE(w.design.snapToGrid());
    Hand hand(w.board());
    struct Place { CircuitKind kind; QPointF at; };
    const Place places[] = {{CircuitKind::voltageSource, {150, 300}},
                            {CircuitKind::resistor, {280, 420}},
                            {CircuitKind::led, {430, 420}},
                            {CircuitKind::ground, {430, 220}}};
    std::vector<QUuid> ids;
    for (const Place& p : places) {
        // Each click places a part and leaves it selected, so ids follow the order of places:
        // source, resistor, LED, ground.
        w.design.selectCircuitTool(p.kind);
        hand.click(w.onPage(p.at));
        ASSERT_TRUE(w.design.selectedObject());
        ids.push_back(w.design.selectedObject()->id);
    }
    const QUuid source = ids[0], resistor = ids[1], led = ids[2], ground = ids[3];
    w.design.selectCircuitTool(CircuitKind::wire);
    settle(50);
    w.shot(QStringLiteral("circuit-parts"));
    // Each click lands on a port dot as drawn, a pixel or two off its centre.
    const auto dot = [&](const QUuid& part, int port) {
        const VectorObject* o = w.find(part);
        // The port's page point goes to the widget, offset one pixel right and up.
        return w.onPage(o->portPagePoint(o->ports[size_t(port)])) + QPoint(1, -1);
    };
    const std::pair<std::pair<QUuid, int>, std::pair<QUuid, int>> wires[] = {
        {{source, 0}, {resistor, 0}}, {{resistor, 1}, {led, 0}}, {{led, 1}, {ground, 0}}, {{source, 1}, {ground, 0}}};
    for (const auto& [from, to] : wires) {
        hand.click(dot(from.first, from.second));
        hand.click(dot(to.first, to.second));
        // After both clicks the last tool action must be a committed wire; the status is shown on
        // failure.
        ASSERT_EQ(w.design.lastToolAction().toStdString(), "circuit:wire") << w.design.statusText().toStdString();
        // The new wire is the document's last object, and its ends are tied to the clicked parts'
        // IDs.
        const VectorObject& made = w.design.document().objects.back();
        EXPECT_EQ(made.wireFromObjectID, from.first);
        EXPECT_EQ(made.wireToObjectID, to.first);
    }
    w.shot(QStringLiteral("circuit-wired"));
    // DC from the workbench's own button.
    w.design.tools().simMode = CircuitSimMode::dc;
    QPushButton* run = nullptr;
    for (QPushButton* b : w.window->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("Run Simulation")) run = b;
    ASSERT_TRUE(run);
    Hand(run).click(run->rect().center());
    // Each poll runs the pending background work before checking for a result.
    ASSERT_TRUE(waitFor([&] {
        w.work.finishAll();
        return w.design.tools().lastSimResult().has_value();
    }));
    const CircuitSimResult& result = *w.design.tools().lastSimResult();
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    // The LED is in series with the resistor: the resistor's current is the LED's.
    const QString resistorName = w.find(resistor)->refDes;
    std::optional<double> current;
    for (const CircuitProbeReading& r : result.probes)
        if (r.kind == CircuitProbeKind::current && r.label.contains(resistorName)) current = r.value;
    ASSERT_TRUE(current);
    // Between 0.5 mA and 50 mA, whatever its sign.
    EXPECT_GT(std::abs(*current), 0.5e-3) << "the LED lights";
    EXPECT_LT(std::abs(*current), 50e-3);
    w.shot(QStringLiteral("circuit-solved"));
    // The board of this circuit, written as a person's export writes it.
    const QString folder = Folders::makeTemporaryFolder(QStringLiteral("hand-pcb"));
    // The export is given a .dxf path; the copper layer is read as hand.gtl from the same folder.
    w.design.exportPCBAutoCAD(folder + QStringLiteral("/hand.dxf"));
    ASSERT_TRUE(waitFor([&] {
        w.work.finishAll();
        return w.design.lastToolAction() == QStringLiteral("ohv:pcbExport");
    })) << w.design.statusText().toStdString();
    QFile gtl(folder + QStringLiteral("/hand.gtl"));
    ASSERT_TRUE(gtl.open(QIODevice::ReadOnly));
    const QByteArray copper = gtl.readAll();
    // Two pads for each of the three parts (ground is a net, not a part on
    // the board), and tracks drawn between them.
    EXPECT_EQ(copper.count("D03*"), 6) << copper.left(2000).toStdString();
    EXPECT_GT(copper.count("D01*"), 0) << "tracks";
    ASSERT_TRUE(w.design.lastPCBBoard());
    // The board model holds the same six pads as the copper file.
    EXPECT_EQ(w.design.lastPCBBoard()->pads.size(), 6u);
}
