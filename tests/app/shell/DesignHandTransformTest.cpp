// The design page under the hand in a window placed by a window manager:
// one pick for the highlight and the fields where the grid moves the
// pointer, shapes that turn while their knob is dragged, and handles drawn
// only where a press on them acts.
#include "DesignHandSupport.h"

#include "app/core/widgets/NumberField.h"
#include "app/design/view/FreeTransformHandles.h"

using namespace designhand;

namespace {

int channelGap(QColor a, QColor b) {
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

QPoint layerToArea(const ArtboardGeometry& g, QPointF layer) {
    return QPointF(g.ox + g.scale * layer.x(), g.oy + g.scale * layer.y()).toPoint();
}

// The board's pixel at an area point, in a picture that may be at another pixel ratio.
QColor shownPixel(const QImage& shown, QPoint area) {
    const qreal dpr = shown.devicePixelRatio();
    return shown.pixelColor((QPointF(area) * dpr).toPoint());
}

// The knob and corner handles of the object as it stands, in area pixels.
std::vector<QPoint> transformHandlesOf(const VectorObject& o, const ArtboardGeometry& g) {
    std::vector<QPoint> out{layerToArea(g, FreeTransformHandles::knobCentre(o, g.pageH))};
    for (const QPointF& c : FreeTransformHandles::cornerCentres(o, g.pageH)) out.push_back(layerToArea(g, c));
    return out;
}

// Where the handles of an upright object show: the knob's centre, and just
// outside each corner, beyond the dashed selection border.
std::vector<QPoint> transformHandleProbes(const VectorObject& o, const ArtboardGeometry& g) {
    std::vector<QPoint> out{layerToArea(g, FreeTransformHandles::knobCentre(o, g.pageH))};
    const QPointF centre(o.x + o.width / 2, g.pageH - o.y - o.height / 2);
    for (const QPointF& c : FreeTransformHandles::cornerCentres(o, g.pageH)) {
        const QPointF outward((c.x() > centre.x() ? 2 : -2), (c.y() > centre.y() ? 2 : -2));
        out.push_back(layerToArea(g, c + outward));
    }
    return out;
}

// Pixels that differ between two pictures of the board, leaving out discs round the given points.
int pixelsDiffering(const QImage& a, const QImage& b, const std::vector<QPoint>& leaveOut, int radius) {
    const qreal dpr = a.devicePixelRatio();
    int n = 0;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
        for (int x = 0; x < std::min(a.width(), b.width()); ++x) {
            const QPointF area = QPointF(x, y) / dpr;
            if (std::any_of(leaveOut.begin(), leaveOut.end(), [&](QPoint p) { return QLineF(area, p).length() <= radius; }))
                continue;
            if (channelGap(a.pixelColor(x, y), b.pixelColor(x, y)) > 48) ++n;
        }
    return n;
}

}  // namespace

// A click near a part and a line, with the grid moving the pointer's point
// onto the other: what is highlighted is what the fields show, and exact
// size applies to it.
TEST(DesignHandWithWindowManager, APickHighlightsAndShowsTheSameObject) {
    DesignWindow w(QSize(1600, 1000), QPoint(0, 0));
    ASSERT_TRUE(w.design.snapToGrid());
    Hand hand(w.board());
    const auto inWindow = [&](int x, int y) { return w.board()->mapFrom(w.window.get(), QPoint(x, y)); };
    w.design.selectCircuitTool(CircuitKind::ground);
    hand.click(inWindow(400, 480));
    ASSERT_TRUE(w.design.selectedObject());
    const QUuid ground = w.design.selectedObject()->id;
    w.design.selectTool(DraxelToolboxTool::twoPointLine);
    settle(50);
    hand.drag(inWindow(300, 560), inWindow(500, 420));
    ASSERT_EQ(w.design.document().objects.size(), 2u);
    const QUuid line = w.design.document().objects.back().id;
    ASSERT_NE(line, ground);
    w.design.selectTool(DraxelToolboxTool::pick);
    settle(50);
    auto* fieldX = w.window->findChild<QLineEdit*>(QStringLiteral("designProp-X"));
    auto* fieldY = w.window->findChild<QLineEdit*>(QStringLiteral("designProp-Y"));
    auto* fieldW = w.window->findChild<QLineEdit*>(QStringLiteral("designProp-W"));
    auto* fieldH = w.window->findChild<QLineEdit*>(QStringLiteral("designProp-H"));
    auto* apply = w.window->findChild<QPushButton*>(QStringLiteral("designApplyExactSize"));
    ASSERT_TRUE(fieldX && fieldY && fieldW && fieldH && apply);
    const std::pair<int, int> clicks[] = {{395, 478}, {470, 560}, {400, 490}};
    for (const auto& [x, y] : clicks) {
        SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y));
        const QPoint at = inWindow(x, y);
        hand.click(at);
        settle(50);
        w.shot(QStringLiteral("snapped-pick-") + QString::number(x) + QLatin1Char('-') + QString::number(y));
        const std::optional<QUuid> drawnThere = w.board()->objectAt(at);
        if (!drawnThere) {
            EXPECT_TRUE(w.design.selectedIDs().isEmpty()) << "nothing drawn there, nothing picked";
            EXPECT_EQ(fieldW->text(), QString());
            continue;
        }
        ASSERT_EQ(w.design.selectedIDs(), QSet<QUuid>{*drawnThere}) << "the object under the pointer is highlighted";
        const VectorObject picked = *w.find(*drawnThere);
        const auto shows = [](double points) { return NumberField::format(pointsToMM(points), 3); };
        EXPECT_EQ(fieldX->text(), shows(picked.x));
        EXPECT_EQ(fieldY->text(), shows(picked.y));
        EXPECT_EQ(fieldW->text(), shows(picked.width));
        EXPECT_EQ(fieldH->text(), shows(picked.height));
        // Exact size with the numbers shown leaves the highlighted object as it is.
        Hand(apply).click(apply->rect().center());
        const VectorObject* after = w.find(picked.id);
        ASSERT_TRUE(after);
        EXPECT_NEAR(after->x, picked.x, 1e-6);
        EXPECT_NEAR(after->y, picked.y, 1e-6);
        EXPECT_NEAR(after->width, picked.width, 1e-6);
        EXPECT_NEAR(after->height, picked.height, 1e-6);
        EXPECT_EQ(after->points, picked.points);
    }
}

// Every object turns on the screen while its knob is dragged, and stays as
// shown when the knob is let go.
TEST(DesignHandWithWindowManager, ShapesTurnWhileTheKnobIsDragged) {
    struct Case { const char* name; std::function<QUuid(DesignViewModel&)> make; };
    const Case cases[] = {
        {"rectangle", [](DesignViewModel& d) { d.commitRect({250, 200}, {350, 260}, VectorShapeKind::rectangle, 6); return d.selectedObject()->id; }},
        {"polygon", [](DesignViewModel& d) { d.commitRect({250, 200}, {350, 290}, VectorShapeKind::polygon, 6); return d.selectedObject()->id; }},
        {"star", [](DesignViewModel& d) { d.commitRect({250, 200}, {350, 290}, VectorShapeKind::star, 5); return d.selectedObject()->id; }},
        {"line", [](DesignViewModel& d) { d.commitPath({{250, 200}, {350, 290}}, VectorShapeKind::line, QStringLiteral("Line")); return d.selectedObject()->id; }},
        {"freehand", [](DesignViewModel& d) {
             d.commitPath({{250, 200}, {280, 280}, {320, 210}, {350, 290}}, VectorShapeKind::freehand, QStringLiteral("Freehand"));
             return d.selectedObject()->id;
         }},
        {"union", [](DesignViewModel& d) {
             const VectorObject a(VectorShapeKind::rectangle, 250, 200, 70, 60), b(VectorShapeKind::rectangle, 290, 230, 60, 60);
             d.page().document.mutate([&](VectorDocument& doc) { doc.objects.push_back(a); doc.objects.push_back(b); });
             d.selection().selectedIDs = QSet<QUuid>{a.id, b.id};
             d.booleanUnionSelection();
             return d.selectedObject()->id;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DesignWindow w(QSize(1600, 1000), QPoint(0, 0));
        w.design.page().document.mutate([](VectorDocument& d) { d.snapToGrid = false; });
        const QUuid id = c.make(w.design);
        w.design.selectTool(DraxelToolboxTool::freeTransform);
        w.design.selection().selectedIDs = QSet<QUuid>{id};
        settle(50);
        const VectorObject start = *w.find(id);
        const ArtboardGeometry g = w.board()->geometry();
        const QImage before = w.boardOnScreen();
        const QPoint knob = layerToArea(g, FreeTransformHandles::knobCentre(start, g.pageH));
        Hand hand(w.board());
        hand.press(knob);
        ASSERT_EQ(w.design.statusText().toStdString(), "Free Transform \u2014 rotate");
        // An eighth of a turn round the frame's centre.
        const QPoint centre = w.onPage(DesignEdits::frameCenter(start));
        const QPointF arm = QPointF(knob - centre);
        const double turn = -M_PI / 4;  // clockwise on the screen, y down
        const QPoint swing = centre + QPointF(arm.x() * std::cos(turn) - arm.y() * std::sin(turn),
                                              arm.x() * std::sin(turn) + arm.y() * std::cos(turn)).toPoint();
        for (int i = 1; i <= 4; ++i) hand.moveTo(knob + (swing - knob) * i / 4);
        const VectorObject turning = *w.find(id);
        const QImage during = w.boardOnScreen();
        w.shot(QString::fromLatin1(c.name) + QStringLiteral("-turning-live"));
        hand.release();
        const VectorObject after = *w.find(id);
        const QImage released = w.boardOnScreen();
        EXPECT_GT(std::abs(std::remainder(turning.rotation - start.rotation, 360.0)), 20) << "turned during the drag";
        // Leave out the handles, which stand on the frame and move to the new frame at the release.
        std::vector<QPoint> handles = transformHandlesOf(start, g);
        for (const VectorObject* o : {&turning, &after})
            for (QPoint p : transformHandlesOf(*o, g)) handles.push_back(p);
        const int radius = int(std::ceil(9 * g.scale)) + 3;
        const int turnedPixels = pixelsDiffering(before, during, handles, radius);
        const int jumpPixels = pixelsDiffering(during, released, handles, radius);
        EXPECT_GT(turnedPixels, 100) << "the shape on the screen turned while the knob moved";
        EXPECT_LT(jumpPixels * 10, turnedPixels) << "the shape stayed as shown when the knob was let go";
    }
}

// With two objects selected under free transform, the knob and the corner
// handles are drawn on the one a press on them transforms, and only there;
// each drawn handle takes its press.
TEST(DesignHandWithWindowManager, HandlesAreDrawnWhereAPressOnThemActs) {
    struct Case { const char* name; VectorObject reference; };
    VectorObject text(VectorShapeKind::text, 260, 330, 40 * 72 / 25.4, 12 * 72 / 25.4);
    text.text = QStringLiteral("Label");
    VectorObject polygon(VectorShapeKind::polygon, 250, 300, 90, 80);
    polygon.points = DesignGeometry::regularPolygonPoints(295, 340, 45, 40, 6, false);
    const Case cases[] = {{"rectangle", box(260, 320, 100, 60)}, {"text", text}, {"polygon", polygon}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DesignWindow w(QSize(1600, 1000), QPoint(0, 0));
        ASSERT_TRUE(w.design.snapToGrid()) << "handles are pressed where drawn, wherever the grid lies";
        const VectorObject other = box(480, 160, 90, 70);
        w.add({c.reference, other});
        w.design.selectTool(DraxelToolboxTool::freeTransform);
        w.design.selection().selectedIDs = QSet<QUuid>{c.reference.id, other.id};
        settle(50);
        ASSERT_TRUE(w.design.selectedObject());
        const VectorObject ref = *w.design.selectedObject();
        const VectorObject second = ref.id == c.reference.id ? other : c.reference;
        const ArtboardGeometry g = w.board()->geometry();
        const QImage shown = w.boardOnScreen();
        w.shot(QString::fromLatin1(c.name) + QStringLiteral("-handles"));
        for (QPoint at : transformHandleProbes(ref, g))
            EXPECT_LE(channelGap(shownPixel(shown, at), KVTheme::accent()), 40) << "a handle at " << at.x() << ", " << at.y();
        for (QPoint at : transformHandleProbes(second, g))
            EXPECT_GT(channelGap(shownPixel(shown, at), KVTheme::accent()), 40) << "no handle at " << at.x() << ", " << at.y();
        // Each drawn handle takes its press: the knob turns, a corner scales.
        Hand hand(w.board());
        const std::vector<QPoint> handles = transformHandlesOf(ref, g);
        for (size_t i = 0; i < handles.size(); ++i) {
            SCOPED_TRACE(i);
            w.design.selection().selectedIDs = QSet<QUuid>{ref.id};
            settle(20);
            hand.press(handles[i]);
            EXPECT_EQ(w.design.statusText().toStdString(),
                      i == 0 ? "Free Transform \u2014 rotate" : "Free Transform \u2014 scale");
            hand.release();
            const VectorObject* kept = w.find(ref.id);
            ASSERT_TRUE(kept);
            EXPECT_NEAR(kept->width, ref.width, 1e-6) << "a press without a drag changes nothing";
            EXPECT_NEAR(kept->height, ref.height, 1e-6);
        }
    }
}
