// A tool registered by the test itself, driven by mouse events on a real
// canvas: its descriptor alone brings its gesture and its dab.
#include "app/editor/brush/BrushPart.h"
#include "app/editor/selection/SelectionPart.h"
#include "../canvas/CanvasTestSupport.h"

#include "app/editor/canvas/CanvasEditorBridge.h"
#include "app/editor/canvas/CanvasExtensions.h"
#include "app/editor/canvas/CanvasOverlay.h"
#include "app/editor/canvas/CanvasRegistrations.h"
#include "app/editor/canvas/ImageCanvasView.h"
#include "app/editor/session/EditorScreen.h"
#include "app/editor/session/ImageDocument.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/tools/ToolGesture.h"
#include "app/editor/tools/ToolRegistry.h"
#include "app/shell/AppViewModel.h"
#include "platform/imaging/Filters.h"
#include "platform/tasks/Clock.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace CanvasTestSupport;

namespace {

// What the test's own routines saw; plain function pointers reach it here.
struct Seen {
    std::vector<QPointF> dabs;
    QStringList events;
};
Seen* seen = nullptr;

void recordingDab(ImageEditorViewModel& editor, QPointF at) {
    if (seen) seen->dabs.push_back(at);
    editor.statusText = QStringLiteral("Test dab");
}

// Spans the selection from the press to the pointer, and says so on release.
class SpanSelection final : public CanvasDragHandler {
public:
    void changed(const CanvasDragEvent& e, const CanvasContext& ctx) override {
        if (seen) seen->events << (seen->events.isEmpty() ? QStringLiteral("press") : QStringLiteral("move"));
        if (ImageEditorViewModel* editor = ctx.editor ? ctx.editor->editor() : nullptr)
            editor->selection().selectionNormalized =
                QRectF(ctx.geometry.normalizedPoint(e.start), ctx.geometry.normalizedPoint(e.location)).normalized();
    }
    void ended(const CanvasDragEvent&, const CanvasContext& ctx) override {
        if (seen) seen->events << QStringLiteral("release");
        if (ctx.editor) ctx.editor->setStatusText(QStringLiteral("Test span"));
    }
};

const ToolGesture& spanGesture() {
    static const ToolGesture gesture{[](ImageCanvasView&) { return std::make_unique<SpanSelection>(); }, 0, true};
    return gesture;
}

// Swaps a descriptor in for the test's length and puts the program's back;
// the canvas's gesture table is filled again from the registry each way, as
// at start-up.
struct SwappedTool {
    explicit SwappedTool(ToolDescriptor d) : old(ToolRegistry::swap(std::move(d))) { reregister(); }
    ~SwappedTool() {
        if (old) ToolRegistry::swap(std::move(*old));
        reregister();
    }
    static void reregister() {
        CanvasRegistrations::unregisterAll();
        CanvasRegistrations::registerAll();
    }
    std::optional<ToolDescriptor> old;
};

struct ToolOnCanvasTest : ::testing::Test {
    ManualClock clock;
    AppViewModel app{AppViewModel::Options{.clock = &clock}};
    Seen record;

    void SetUp() override {
        seen = &record;
        const imaging::Image photo =
            imaging::constantColor(imaging::Color(0.4f, 0.45f, 0.5f, 1)).cropped(imaging::Rect(0, 0, 2000, 1400));
        app.editor->replaceDocument(std::make_shared<ImageDocument>(photo), true);
        // Shown at once, without waiting for the preview render.
        app.editor->previewImage = OptionalBitmap(testPhoto(2000, 1400));
    }
    void TearDown() override { seen = nullptr; }

    // Fitted at half size: canvas point (x, y) is pixel (2x, 1400 − 2y),
    // normalized (x / 1000, y / 700).
    std::unique_ptr<ImageCanvasView> makeCanvas() {
        auto canvas = std::make_unique<ImageCanvasView>(&app.editorScreen(), true, false);
        canvas->resize(1000, 700);
        canvas->show();
        QCoreApplication::processEvents();
        return canvas;
    }
};

}  // namespace

// A painting tool's dab: a real press, move and release reach the test's
// routine in image pixels, and the editor shows what it did.
TEST_F(ToolOnCanvasTest, ATestToolsDabRunsFromMouseEvents) {
    const ToolDescriptor* program = ToolRegistry::shared().find(StudioTool::paint);
    ASSERT_NE(program, nullptr);
    ToolDescriptor test = *program;
    test.dab = ToolDab::own(&recordingDab);
    {
        const SwappedTool swapped(test);
        EXPECT_EQ(ToolRegistry::shared().find(StudioTool::paint)->dab.operation, &recordingDab);
        app.editor->brush().activeStudioEffect = StudioTool::paint;  // the dab follows the editor's tool
        auto canvas = makeCanvas();
        press(canvas.get(), {100, 100});
        move(canvas.get(), {100, 100});
        release(canvas.get(), {100, 100});
        ASSERT_EQ(record.dabs.size(), 2u) << "the press and the release";
        EXPECT_EQ(record.dabs[0], QPointF(200, 1200));
        EXPECT_EQ(record.dabs[1], QPointF(200, 1200));
        EXPECT_EQ(app.editor->statusText(), QStringLiteral("Test dab"));
        EXPECT_FALSE(app.editor->brush().isBrushStrokeActive()) << "the release closed the stroke";
    }
    EXPECT_EQ(ToolRegistry::shared().find(StudioTool::paint)->dab.target, ToolDab::Target::engine)
        << "the program's own paint tool is back";
}

// A tool's own gesture: the start-up registration installs it from the
// descriptor, and the canvas hands it the press, the moves and the release.
TEST_F(ToolOnCanvasTest, ATestToolsGestureTakesThePressMovesAndRelease) {
    const ToolDescriptor* program = ToolRegistry::shared().find(StudioTool::handTool);
    ASSERT_NE(program, nullptr);
    ToolDescriptor test = *program;
    test.gesture = &spanGesture();
    app.editorScreen().activeStudioTool = StudioTool::handTool;
    {
        const SwappedTool swapped(test);
        ASSERT_NE(CanvasExtensions::dragFactory(spanGesture()), nullptr) << "installed by the registration";
        auto canvas = makeCanvas();
        press(canvas.get(), {100, 100});
        move(canvas.get(), {200, 150});
        move(canvas.get(), {300, 350});
        release(canvas.get(), {300, 350});
        EXPECT_EQ(record.events, (QStringList{"press", "move", "move", "release"}));
        const auto selection = app.editor->selection().selectionNormalized();
        ASSERT_TRUE(selection.has_value());
        EXPECT_NEAR(selection->x(), 0.1, 1e-9);
        EXPECT_NEAR(selection->y(), 100.0 / 700, 1e-9);
        EXPECT_NEAR(selection->width(), 0.2, 1e-9);
        EXPECT_NEAR(selection->height(), 250.0 / 700, 1e-9);
        EXPECT_EQ(app.editor->statusText(), QStringLiteral("Test span"));
        EXPECT_EQ(app.editorScreen().canvasPanOffset(), QSizeF(0, 0)) << "the hand's own pan stepped aside";
    }
    EXPECT_EQ(CanvasExtensions::dragFactory(spanGesture()), nullptr) << "gone with the test's tool";

    // The program's hand pans again.
    record.events.clear();
    auto canvas = makeCanvas();
    press(canvas.get(), {500, 300});
    move(canvas.get(), {530, 290});
    release(canvas.get(), {530, 290});
    EXPECT_TRUE(record.events.isEmpty());
    EXPECT_EQ(app.editorScreen().canvasPanOffset(), QSizeF(30, -10));
}
