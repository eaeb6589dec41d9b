// A new user's selections in the real main window: a photo opened from a file,
// tools picked as the palette will pick them, drags and clicks on the canvas.
#include "CanvasTestSupport.h"

#include "support/SyntheticPhoto.h"
#include "app/shell/AppViewModel.h"
#include "app/editor/session/EditorScreen.h"
#include "app/core/widgets/DarkAppearance.h"
#include "app/editor/canvas/ImageCanvasView.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/shell/ContentView.h"
#include "app/shell/QuilmarEditorApp.h"
#include "platform/codecs/ImageEncoder.h"
#include "platform/tasks/Clock.h"
#include "app/editor/selection/SelectionOperations.h"
#include "app/editor/brush/BrushPart.h"
#include "app/editor/selection/SelectionPart.h"

#include <QCoreApplication>
#include <QCursor>
#include <QFile>
#include <QMainWindow>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <cmath>

using namespace CanvasTestSupport;

namespace {

// Builds the real main window with the Fusion style and the dark palette, then opens a synthetic
// 1800 × 1200 landscape through the content view, the way a file the user opens arrives.
struct MainWindowSelection : ::testing::Test {
    ManualClock clock;
    AppDelegate delegate{false, &clock};
    std::unique_ptr<QMainWindow> window;
    QTemporaryDir dir;

    void SetUp() override {
        window.reset(MainWindow::create(delegate, false));
        window->setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        window->setPalette(DarkAppearance::palette());
        // Moves the system pointer far away before the window appears.
        QCursor::setPos(5000, 5000);
        window->show();
        // A landscape photo: sky above hills and a lake.
        const QString path = dir.filePath(QStringLiteral("lake.jpg"));
        // The photo is encoded to JPEG bytes and written to disk, so it is read back through
        // openURL like any other JPEG file.
        const auto bytes = codecs::encodeImage(testsupport::makeSyntheticPhoto(1800, 1200), codecs::ImageFormat::JPEG);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
        f.close();
        qobject_cast<ContentView*>(window->centralWidget())->openURL(QUrl::fromLocalFile(path));
        settle();
    }
    AppViewModel& app() { return delegate.appModel(); }
    ImageEditorViewModel& editor() { return *app().editor; }
    void settle() {
        // Four rounds of event processing let tool switches, opened files and drags reach the
        // canvas and the status line.
        for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
    }
    // Selects the tool through the editor screen, then returns the last visible canvas that has an
    // interactive brush. It returns nullptr when none is found, which each test stops on with
    // ASSERT_NE.
    ImageCanvasView* pick(StudioTool tool) {
        app().editorScreen().selectTool(tool);
        settle();
        ImageCanvasView* canvas = nullptr;
        for (ImageCanvasView* c : window->findChildren<ImageCanvasView*>())
            if (c->isVisible() && c->interactiveBrush()) canvas = c;
        return canvas;
    }
    // A drag through normalized photo points, delivered to the window as the
    // platform delivers the pointer.
    void drag(ImageCanvasView* canvas, const std::vector<QPointF>& points) {
        const CanvasGeometry g = canvas->geometry();
        QWindow* w = window->windowHandle();
        // Maps a normalized photo point to canvas coordinates through the geometry read once
        // before the drag, then to main-window coordinates, because the events below go to the
        // window, not to the canvas.
        auto at = [&](QPointF n) { return canvas->mapTo(window.get(), g.canvasPoint(n).toPoint()); };
        // A one-point list presses and releases at the same spot, which makes a click.
        QTest::mousePress(w, Qt::LeftButton, {}, at(points.front()));
        for (std::size_t i = 1; i < points.size(); ++i) QTest::mouseMove(w, at(points[i]));
        QTest::mouseRelease(w, Qt::LeftButton, {}, at(points.back()));
        settle();
    }
    void shoot(const QString& name) { window->grab().toImage().save(shotPath(name)); }
};

}  // namespace

TEST_F(MainWindowSelection, MarqueeEllipseLassoQuickMaskAndWandOnARealPhoto) {
    ASSERT_TRUE(editor().hasDocument());

    ImageCanvasView* canvas = pick(StudioTool::marquee);
    ASSERT_NE(canvas, nullptr);
    // Three points from (0.15, 0.2) to (0.55, 0.6); with feather 0 the marquee reports a
    // rectangular selection.
    drag(canvas, {{0.15, 0.2}, {0.3, 0.3}, {0.55, 0.6}});
    EXPECT_EQ(editor().statusText(), QStringLiteral("Rectangular selection \u00B7 Feather 0"));
    EXPECT_TRUE(SelectionOps::hasPixelSelection(editor()));
    shoot(QStringLiteral("selection-window-marquee.png"));

    // Setting the shape on the selection model, not on the tool, makes the next marquee drag
    // elliptical.
    editor().selection().selectionShape = MarqueeSelectionShape::elliptical;
    drag(canvas, {{0.5, 0.15}, {0.7, 0.3}, {0.85, 0.55}});
    EXPECT_EQ(editor().statusText(), QStringLiteral("Elliptical selection \u00B7 Feather 0"));
    shoot(QStringLiteral("selection-window-ellipse.png"));

    canvas = pick(StudioTool::lasso);
    ASSERT_NE(canvas, nullptr);
    std::vector<QPointF> loop;
    // 61 points around (0.45, 0.6) with radii 0.2 and 0.18. Both i = 0 and i = 60 fall at the
    // angle's start, so the loop ends where it began. The 1 + 0.2·cos 3t factor wobbles its height
    // in three lobes.
    for (int i = 0; i <= 60; ++i) {
        const double t = 2 * M_PI * i / 60;
        loop.push_back({0.45 + 0.2 * std::cos(t), 0.6 + 0.18 * std::sin(t) * (1 + 0.2 * std::cos(3 * t))});
    }
    drag(canvas, loop);
    EXPECT_TRUE(editor().statusText().startsWith(QStringLiteral("Lasso selection \u00B7 "))) << editor().statusText().toStdString();
    // The lasso's result is checked as a selection mask image.
    EXPECT_TRUE(editor().selection().selectionMaskCIImage().has_value());
    shoot(QStringLiteral("selection-window-lasso.png"));

    canvas = pick(StudioTool::quickMask);
    ASSERT_NE(canvas, nullptr);
    EXPECT_TRUE(editor().selection().isQuickMaskMode());
    EXPECT_EQ(editor().statusText(), QStringLiteral("Quick Mask \u2014 paint white to select \u00B7 Brush\u2212 erases mask"));
    // A radius-50 brush is painted along 31 points, from x 0.1 to 0.35, with y swinging up to 0.1
    // either side of 0.25.
    editor().brush().brushRadius = 50;
    std::vector<QPointF> stroke;
    for (int i = 0; i <= 30; ++i) stroke.push_back({0.1 + 0.25 * i / 30.0, 0.25 + 0.1 * std::sin(i / 5.0)});
    drag(canvas, stroke);
    EXPECT_EQ(editor().statusText(), QStringLiteral("Quick Mask \u00B7 paint"));
    shoot(QStringLiteral("selection-window-quick-mask.png"));
    // Leaving quick mask turns the painted mask into a selection ready for use.
    SelectionOps::exitQuickMask(editor());
    EXPECT_EQ(editor().statusText(), QStringLiteral("Quick Mask \u2192 selection ready"));

    canvas = pick(StudioTool::magicWand);
    ASSERT_NE(canvas, nullptr);
    // At 50 the lake's blue joins the sky's; the user narrows the tolerance first.
    editor().selection().magicWandTolerance = 20;
    drag(canvas, {{0.2, 0.08}});  // a click in the sky
    EXPECT_EQ(editor().statusText(), QStringLiteral("Magic Wand selection \u00B7 Tolerance 20"));
    // The wand's selection bounds must start near the top and stop above 0.62 of the photo's
    // height.
    const QRectF sky = *editor().selection().selectionNormalized();
    EXPECT_LT(sky.top(), 0.05);
    EXPECT_LT(sky.bottom(), 0.62) << "the sky, not the lake or the meadow";
    shoot(QStringLiteral("selection-window-wand.png"));
}
