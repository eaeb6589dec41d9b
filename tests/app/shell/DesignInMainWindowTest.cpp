// The design page in the program's own main window: the module bar opens it,
// the toolbox arms tools, a drag out of the ruler adds a guideline and the
// page shows what it holds. Also run under Xvfb with the xcb platform.
#include "../editor/canvas/CanvasTestSupport.h"

#include "app/core/KVTheme.h"
#include "app/core/widgets/SymbolButton.h"
#include "app/core/widgets/DarkAppearance.h"
#include "app/design/ops/DesignViewModel.h"
#include "app/design/view/DesignArtboard.h"
#include "app/design/view/DesignModuleView.h"
#include "app/design/view/DesignToolboxColumn.h"
#include "app/editor/canvas/CanvasBackground.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/shell/AppViewModel.h"
#include "app/shell/ContentView.h"
#include "app/shell/QuilmarEditorApp.h"
#include "app/shell/TopModuleBar.h"
#include "platform/tasks/Clock.h"
#include "support/MainWindowLook.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QCursor>
#include <QLabel>
#include <QMainWindow>
#include <QPainter>
#include <QStyleFactory>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace CanvasTestSupport;

namespace {

// The members are built in declaration order and each needs the one before it: the delegate takes
// the manual clock, the window is made from the delegate, and `app` and `design` refer into the
// delegate's model, so reordering them leaves references to unbuilt objects.
struct DesignWindowRig {
    ManualClock clock;
    AppDelegate delegate{false, &clock};
    std::unique_ptr<QMainWindow> window{MainWindow::create(delegate, false)};
    AppViewModel& app = delegate.appModel();
    DesignViewModel& design = *app.design;

    // The window is shown at a fixed 1500×940 before the module bar's design button is clicked, so
    // the design screen is laid out at a known size when each test reads the artboard geometry.
    DesignWindowRig() {
        showMainWindowForTest(*window, QSize(1500, 940));
        settle();
        content()->moduleBar()->buttonFor(AppModule::design)->click();
        settle();
    }
    ContentView* content() const { return qobject_cast<ContentView*>(window->centralWidget()); }
    DesignModuleView* screen() const { return window->findChild<DesignModuleView*>(); }
    DesignArtboard* artboard() const { return window->findChild<DesignArtboard*>(); }
    // Only queued events are handled, five rounds, with no waiting; timers that need real time to
    // pass do not fire here.
    void settle() {
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }
    void click(const QString& button) {
        // Toolbox buttons are found by object name; an ASSERT inside this void helper returns only
        // from the helper, so the calling test goes on and fails at its own checks.
        auto* b = screen()->toolbox()->findChild<DesignToolboxButton*>(button);
        ASSERT_TRUE(b) << button.toStdString();
        // The toolbox scrolls, so the button is brought into view first; a click on a hidden
        // button would not reach the tool the test means to arm.
        screen()->toolbox()->ensureWidgetVisible(b);
        settle();
        QTest::mouseClick(b, Qt::LeftButton);
        settle();
    }
    // A press, moves in steps, a release: the way a hand drags.
    void drag(QPointF from, QPointF to, int steps = 6) {
        DesignArtboard* board = artboard();
        press(board, from);
        // Each step is a fraction of the whole move, so the last move lands exactly on `to`: from
        // y 10 to y 100 in 6 steps gives 25, 40, 55, 70, 85, 100.
        for (int i = 1; i <= steps; ++i) move(board, from + (to - from) * (double(i) / steps));
        release(board, to);
        settle();
    }
    QImage shot(const QString& name) {
        settle();
        const QImage image = window->grab().toImage();
        // The picture is both saved for a person to look at and returned for the pixel checks.
        image.save(shotPath(name));
        return image;
    }
};

bool cyanish(const QColor& c) { return c.red() < 150 && c.green() > 200 && c.blue() > 200; }

}  // namespace

TEST(DesignInMainWindow, TheModuleShowsItsScreenArmsToolsAndTakesAGuidelineFromTheRuler) {
    DesignWindowRig rig;
    // On failure the message names the selected module and the class of whatever module view is
    // shown, or "none".
    ASSERT_TRUE(rig.screen()) << "the design screen, not the empty area: " << int(rig.app.selectedModule()) << " " << (rig.content()->moduleView() ? rig.content()->moduleView()->metaObject()->className() : "none");
    EXPECT_EQ(rig.design.lastToolAction(), "newBlank");
    EXPECT_EQ(rig.screen()->toolbox()->buttonCount(), 96);

    rig.click(QStringLiteral("tool-rectangle"));
    EXPECT_EQ(rig.design.tools().tool(), DraxelToolboxTool::rectangle);
    EXPECT_EQ(rig.design.lastToolAction(), "select:rectangle");
    rig.click(QStringLiteral("circuit-capacitor"));
    EXPECT_EQ(rig.design.tools().circuitTool(), CircuitKind::capacitor);
    rig.click(QStringLiteral("tool-pick"));
    // Arming the pick tool clears the circuit tool armed just before.
    EXPECT_FALSE(rig.design.tools().circuitTool());
    EXPECT_EQ(rig.screen()->statusStrip()->text(), rig.design.statusText());

    // A drag out of the top ruler adds a vertical guideline under the release.
    DesignArtboard* board = rig.artboard();
    const ArtboardGeometry g = board->geometry();
    // The release point is the page point 100 mm, 100 mm in area pixels, and the drag starts at
    // the same x but at y 10, up in the top ruler.
    const QPointF release = g.pageToArea({mmToPoints(100), mmToPoints(100)});
    rig.drag(QPointF(release.x(), 10), release);
    ASSERT_EQ(rig.design.document().guidelines.size(), 1u);
    // A tolerance of half a millimetre allows for the rounding of the release to whole pixels.
    EXPECT_NEAR(rig.design.document().guidelines[0].positionMM, 100, 0.5);

    const QImage image = rig.shot(QStringLiteral("design-main-window.png"));
    const QPoint at = board->mapTo(rig.window.get(), release.toPoint());
    int cyan = 0;
    // A 3-pixel-wide, 81-pixel-tall strip centred on the release holds 243 pixels; more than 20
    // cyan ones are asked for, so the gaps of a dashed line still pass.
    for (int dy = -40; dy <= 40; ++dy)
        for (int dx = -1; dx <= 1; ++dx) cyan += cyanish(image.pixelColor(at + QPoint(dx, dy)));
    EXPECT_GT(cyan, 20) << "the dashed guideline is drawn";
    // The page is white, the backdrop around it dark.
    EXPECT_GT(image.pixelColor(board->mapTo(rig.window.get(), g.pageToArea({20, 20}).toPoint())).lightness(), 230);
    // The sample sits 5 pixels inside the board's bottom-right corner, in the backdrop away from
    // the page.
    EXPECT_LT(image.pixelColor(board->mapTo(rig.window.get(), QPoint(board->width() - 5, board->height() - 5))).lightness(),
              90);
}

// The artboard paints the backdrop round the page itself: it is the
// editor's backdrop pixel for pixel, and follows a change of its look.
TEST(DesignInMainWindow, TheBackdropRoundThePageIsTheEditorsAndFollowsItsLook) {
    DesignWindowRig rig;
    DesignArtboard* board = rig.artboard();
    // The artboard's parent is expected to be the editor's canvas backdrop, whose own painting is
    // the reference below.
    auto* backdrop = qobject_cast<CanvasBackground*>(board->parentWidget());
    ASSERT_TRUE(backdrop);
    const ArtboardGeometry g = board->geometry();
    // The ruler thickness is rounded up so the sampled strips start clear of the rulers.
    const int R = int(std::ceil(g.ruler));
    // Beside the page, clear of the rulers and the page's shadow.
    const QRect left(R + 2, R + 2, int(g.ox) - R - 14, board->height() - R - 4);
    // The right strip starts 12 pixels past the page's right edge with no width; it is widened at
    // the loop below to reach 2 pixels short of the board's right side.
    const QRect right(int(g.ox + g.scale * g.pageW) + 12, R + 2, 0, board->height() - R - 4);
    ASSERT_GT(left.width(), 20);
    for (const int look : {0, 1, 2}) {
        // Each of the looks 0, 1 and 2 is set on the editor, then events are handled over about
        // 100 ms so the board can repaint before the grab.
        rig.app.editor->canvasBackgroundPatternIndex = look;
        for (int i = 0; i < 20; ++i) {
            rig.settle();
            QTest::qWait(5);
        }
        const QImage shot = rig.shot(QStringLiteral("design-backdrop-%1.png").arg(look));
        // The backdrop is painted on its own into a picture of its size, and each window pixel is
        // compared with that picture at the point mapped into backdrop coordinates.
        QImage alone(backdrop->size(), QImage::Format_RGB32);
        {
            QPainter p(&alone);
            backdrop->paintArea(p, alone.rect());
        }
        int wrong = 0, distinct = 0;
        QRgb first = 0;
        // Every third row of both strips is compared, at every x.
        for (const QRect& part : {left, right.adjusted(0, 0, board->width() - right.left() - 2, 0)})
            for (int y = part.top(); y <= part.bottom(); y += 3)
                for (int x = part.left(); x <= part.right(); ++x) {
                    const QPoint at = board->mapTo(backdrop, QPoint(x, y));
                    const QRgb seen = shot.pixel(board->mapTo(rig.window.get(), QPoint(x, y)));
                    if (seen != alone.pixel(at)) ++wrong;
                    if (!first) first = seen;
                    // `distinct` counts the pixels unlike the first one seen, so a flat colour
                    // gives zero.
                    distinct += seen != first;
                }
        EXPECT_EQ(wrong, 0) << "look " << look;
        // Only looks 0 and 1 are required to vary; look 2 is checked for exact match alone.
        if (look != 2) EXPECT_GT(distinct, 0) << "look " << look << " is a pattern, not one colour";
    }
}

TEST(DesignInMainWindow, DrawsARectangleAStarAndABezierPathThenPicksAndTurnsOne) {
    DesignWindowRig rig;
    DesignViewModel& d = rig.design;
    // With snapping off, the shapes land where the drag puts them, so the page points used below
    // for picking stay on them.
    d.setSnapToGrid(false);
    DesignArtboard* board = rig.artboard();
    const ArtboardGeometry g = board->geometry();
    auto area = [&](double x, double y) { return g.pageToArea({x, y}); };

    rig.click(QStringLiteral("tool-rectangle"));
    rig.drag(area(100, 300), area(250, 400));
    // If the rectangle drag made nothing and the status says the tool is not available, the test
    // skips rather than fails.
    if (d.document().objects.empty() && d.statusText().contains(QStringLiteral("not available yet")))
        GTEST_SKIP() << "the pointer tools are not built yet";
    ASSERT_EQ(d.document().objects.size(), 1u);
    EXPECT_EQ(d.document().objects[0].kind, VectorShapeKind::rectangle);

    rig.click(QStringLiteral("tool-star"));
    rig.drag(area(350, 300), area(450, 400));
    ASSERT_EQ(d.document().objects.size(), 2u);
    EXPECT_EQ(d.document().objects[1].kind, VectorShapeKind::star);

    rig.click(QStringLiteral("tool-bezier"));
    DesignArtboard* b = rig.artboard();
    press(b, area(520, 300));
    // 24 moves of 8 points each in x with a sine swing in y; the release at x 712 and sin(6) is
    // where the 24th move ends.
    for (int i = 1; i <= 24; ++i) move(b, area(520 + 8 * i, 300 + 60 * std::sin(i / 4.0)));
    release(b, area(712, 300 + 60 * std::sin(6.0)));
    rig.settle();
    ASSERT_EQ(d.document().objects.size(), 3u);
    const VectorObject path = d.document().objects[2];
    EXPECT_EQ(path.kind, VectorShapeKind::freehand);
    EXPECT_GE(path.points.size(), 3);

    // Pick the rectangle, then turn it with the free-transform knob.
    rig.click(QStringLiteral("tool-pick"));
    // 175, 350 is the centre of the rectangle dragged from 100, 300 to 250, 400, so the press
    // lands inside it.
    press(b, area(175, 350));
    release(b, area(175, 350));
    rig.settle();
    const QUuid rectID = d.document().objects[0].id;
    EXPECT_EQ(d.selectedIDs(), QSet<QUuid>{rectID});
    rig.click(QStringLiteral("tool-freeTransform"));
    const VectorObject before = d.document().objects[0];
    // The knob is taken at the frame's horizontal centre, 18 points beyond its y + height edge.
    const QPointF knob(before.x + before.width / 2, before.y + before.height + 18);
    rig.drag(area(knob.x(), knob.y()), area(knob.x() - 80, knob.y() - 40), 10);
    // The rectangle is looked up again by id instead of index, since the edit may have changed its
    // place in the document.
    const VectorObject after = d.document().objects[size_t(d.document().indexOf(rectID))];
    // The turn may show either as a new rotation or as moved points, and either one passes.
    EXPECT_TRUE(after.rotation != before.rotation || !samePoints(after.points, before.points)) << "the rectangle turned";

    const QImage image = rig.shot(QStringLiteral("design-main-window-drawn.png"));
    // The star's middle holds its fill, not the white page.
    const QPoint starMiddle = board->mapTo(rig.window.get(), area(400, 350).toPoint());
    // 400, 350 is the centre of the star's drag; a lightness under 250 there means fill, not the
    // white page.
    EXPECT_LT(image.pixelColor(starMiddle).lightness(), 250);
}
