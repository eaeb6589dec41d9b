// The crop frame and the perspective and warp handles on a canvas showing a real editor.
#include "../canvas/CanvasTestSupport.h"

#include "app/shell/AppViewModel.h"
#include "app/editor/session/EditorScreen.h"
#include "app/core/KVTheme.h"
#include "app/editor/canvas/CanvasExtensions.h"
#include "app/editor/canvas/ImageCanvasView.h"
#include "app/editor/geometry/CanvasBarPanel.h"
#include "app/editor/geometry/CropOverlay.h"
#include "app/editor/geometry/TransformOverlay.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "platform/imaging/Filters.h"
#include "platform/tasks/Clock.h"
#include "app/editor/geometry/GeometryOperations.h"
#include "app/editor/geometry/CropAspectPreset.h"
#include "app/editor/geometry/CropPart.h"
#include "app/editor/geometry/TransformEditSession.h"

#include <QCoreApplication>
#include <QPainter>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <cmath>

using namespace CanvasTestSupport;

namespace {

// Copies a QImage into an sRGB RGBA8 buffer one row at a time. Each row copies width·4 bytes from
// the scan line to the buffer row's start, so any row padding in either image is skipped.
imaging::Image imageOf(const QImage& picture) {
    const QImage rgba = picture.convertToFormat(QImage::Format_RGBA8888);
    PixelBuffer b = PixelBuffer::allocate(rgba.width(), rgba.height(), PixelBuffer::Format::RGBA8);
    b.encoding = PixelBuffer::Encoding::SRGB;
    for (int y = 0; y < rgba.height(); ++y)
        std::memcpy(b.data.data() + std::size_t(y) * b.bytesPerRow(), rgba.constScanLine(y), std::size_t(rgba.width()) * 4);
    return imaging::Image::fromPixels(std::move(b));
}

// Each channel may differ from the theme accent by less than 30, which tolerates antialiasing and
// blending with what lies beneath.
bool isAccent(const QColor& c) {
    const QColor& a = KVTheme::accent();
    return std::abs(c.red() - a.red()) < 30 && std::abs(c.green() - a.green()) < 30 && std::abs(c.blue() - a.blue()) < 30;
}

// A thin antialiased line: some pixel within one of (x, y) carries the accent.
bool accentNear(const QImage& image, int x, int y) {
    // Checks the 3 × 3 block around (x, y), so callers pass points at least one pixel inside the
    // image.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (isAccent(image.pixelColor(x + dx, y + dy))) return true;
    return false;
}

// A view-only canvas 1000 × 700 over a real editor holding a 2000 × 1400
// photo: fitted at half size, so the photo fills the canvas at zoom 1.
struct Overlays : ::testing::Test {
    ManualClock clock;
    // The app is built with the test's own ManualClock, and the editor is the app's own.
    AppViewModel app{AppViewModel::Options{.clock = &clock}};
    ImageEditorViewModel& editor = *app.editor;
    std::unique_ptr<ImageCanvasView> canvas;

    // The blank canvas sets the document size. The test photo then replaces the working image, and
    // the history is cleared so undo checks start from nothing. The two false arguments make the
    // canvas view-only, which the pan tests rely on.
    void SetUp() override {
        editor.createBlankCanvas(2000, 1400, true);
        editor.replaceWorkingImage(imageOf(testPhoto(2000, 1400)), false);
        editor.clearHistory();
        canvas = std::make_unique<ImageCanvasView>(&app.editorScreen(), false, false);
        canvas->resize(1000, 700);
        canvas->show();
        settle();
    }
    void TearDown() override { canvas.reset(); }

    // Three rounds of event processing, so work posted while one round is handled gets its own
    // turn in the next.
    void settle() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }
    // Bars are found by object name. barButton dereferences the result without a check, so callers
    // must name a bar that exists.
    CanvasBarPanel* bar(const char* name) const { return canvas->findChild<CanvasBarPanel*>(name); }
    QPushButton* barButton(const char* barName, const QString& text) const {
        for (QPushButton* b : bar(barName)->findChildren<QPushButton*>())
            if (b->text() == text) return b;
        return nullptr;
    }
    // One press, a single move and a release, then settle, so the editor and canvas reflect the
    // drop before the test reads them.
    void drag(QPointF from, QPointF to) {
        press(canvas.get(), from);
        move(canvas.get(), to);
        release(canvas.get(), to);
        settle();
    }
    // Settles before grabbing, so the saved file and the returned image show the current state.
    QImage shot(const QString& name) {
        settle();
        const QImage image = canvas->grab().toImage();
        image.save(shotPath(name));
        return image;
    }
};

// A layer over the whole canvas at the text layers' z, standing in for a
// large image or text layer: it paints everything and takes every press.
struct BigLayer final : CanvasOverlay {
    int* presses;
    explicit BigLayer(int* p) : presses(p) {}
    bool isPresent(const CanvasContext&) const override { return true; }
    int zIndex() const override { return 50; }
    void paint(QPainter& p, const CanvasContext& ctx) override { p.fillRect(ctx.canvas->rect(), QColor(200, 30, 30)); }
    bool mousePress(QMouseEvent*, const CanvasContext&) override {
        ++*presses;
        return true;
    }
};

}  // namespace

// Hidden until crop mode, the bar lists the chips found by their object-name prefix, in preset
// order. It is pinned to the bottom row (bottom = height − 1) and centred within a point.
TEST_F(Overlays, CropFrameDimsTheSurroundAndShowsItsBar) {
    EXPECT_FALSE(bar("cropBar")->isVisible());
    GeometryOps::beginInteractiveCrop(editor);
    settle();
    ASSERT_TRUE(bar("cropBar")->isVisible());
    QStringList chips;
    for (QPushButton* b : bar("cropBar")->findChildren<QPushButton*>())
        if (b->objectName().startsWith("cropChip.")) chips << b->text();
    EXPECT_EQ(chips, (QStringList{"Free", "1:1", "4:3", "16:9", "3:2"}));
    EXPECT_TRUE(barButton("cropBar", "Cancel Crop") && barButton("cropBar", "Apply Crop"));
    // The bar sits at the bottom, centred, as wide as its content.
    const QRect r = bar("cropBar")->geometry();
    EXPECT_EQ(r.bottom(), canvas->height() - 1);
    EXPECT_NEAR(r.center().x(), canvas->width() / 2, 1);
    EXPECT_LT(r.width(), canvas->width());

    const QImage image = shot("geometry-crop-overlay.png");
    // Frame (0.1…0.9) = canvas (100…900, 70…630): dimmed outside, clear inside, outlined in the accent.
    const QImage plain = [&] {
        GeometryOps::cancelInteractiveCrop(editor);
        return shot("geometry-crop-cancelled.png");
    }();
    // Outside the frame the shot must be more than 20 lightness darker than the plain one. Inside
    // it must match exactly, and one point past the left edge at 100 is the accent outline.
    EXPECT_LT(image.pixelColor(50, 300).lightness(), plain.pixelColor(50, 300).lightness() - 20);
    EXPECT_EQ(image.pixelColor(500, 300), plain.pixelColor(500, 300));
    EXPECT_TRUE(isAccent(image.pixelColor(101, 300))) << image.pixelColor(101, 300).name().toStdString();
    EXPECT_FALSE(bar("cropBar")->isVisible());
}

TEST_F(Overlays, DraggingMovesTheFrameByTheDisplayedSize) {
    GeometryOps::beginInteractiveCrop(editor);
    editor.crop().cropNormalized = QRectF(0.1, 0.1, 0.4, 0.4);
    app.editorScreen().zoomScale = 0.4;  // the photo shown 400 × 280, centred: (300, 210)…(700, 490)
    settle();
    // The frame is at canvas (340, 238)…(500, 350); a press inside it moving 100 points right.
    drag({400, 300}, {500, 300});
    EXPECT_NEAR(editor.crop().cropNormalized().x(), 0.35, 1e-9) << "100 points of 400 are a quarter";
    EXPECT_NEAR(editor.crop().cropNormalized().y(), 0.1, 1e-9);

    drag({500, 300}, {505, 306});  // under 10 points: no drag
    EXPECT_NEAR(editor.crop().cropNormalized().x(), 0.35, 1e-9);

    drag({500, 300}, {2500, 300});  // far past the right edge
    EXPECT_DOUBLE_EQ(editor.crop().cropNormalized().right(), 1.0);
    EXPECT_DOUBLE_EQ(editor.crop().cropNormalized().width(), 0.4);
}

// A press in the dimmed area leaves the frame alone. The canvas pans by the drag, (80 − 40, 60 −
// 40) = (40, 20).
TEST_F(Overlays, PressesOnTheDimmingGoThroughToTheCanvas) {
    GeometryOps::beginInteractiveCrop(editor);
    settle();
    const QRectF before = editor.crop().cropNormalized();
    drag({40, 40}, {80, 60});  // outside the frame: the view-only canvas pans
    EXPECT_EQ(app.editorScreen().canvasPanOffset(), QSizeF(40, 20));
    EXPECT_EQ(editor.crop().cropNormalized(), before);
}

// The chosen chip carries the selectedChip property and accent-coloured text, and free loses the
// property. Cancel keeps the reshaped rectangle, while Apply leaves an undo step. Either hides the
// bar.
TEST_F(Overlays, ChipsHighlightTheChoiceAndTheButtonsEndCropMode) {
    GeometryOps::beginInteractiveCrop(editor);
    settle();
    QPushButton* wide = bar("cropBar")->findChild<QPushButton*>("cropChip.sixteenNine");
    QPushButton* free = bar("cropBar")->findChild<QPushButton*>("cropChip.free");
    EXPECT_TRUE(free->property("selectedChip").toBool());
    wide->click();
    settle();
    EXPECT_EQ(editor.crop().cropAspectPreset(), CropAspectPreset::sixteenNine);
    EXPECT_TRUE(editor.crop().isCropping()) << "a canvas chip never begins or ends crop mode";
    EXPECT_TRUE(wide->property("selectedChip").toBool());
    EXPECT_FALSE(free->property("selectedChip").toBool());
    EXPECT_EQ(wide->palette().color(QPalette::ButtonText), KVTheme::accent());

    const QRectF shaped = editor.crop().cropNormalized();
    barButton("cropBar", "Cancel Crop")->click();
    settle();
    EXPECT_FALSE(editor.crop().isCropping());
    EXPECT_EQ(editor.statusText(), "Crop cancelled");
    EXPECT_EQ(editor.crop().cropNormalized(), shaped);
    EXPECT_FALSE(bar("cropBar")->isVisible());

    GeometryOps::beginInteractiveCrop(editor);
    settle();
    barButton("cropBar", "Apply Crop")->click();
    settle();
    EXPECT_EQ(editor.statusText(), "Crop applied");
    EXPECT_TRUE(editor.canUndo());
    EXPECT_FALSE(bar("cropBar")->isVisible());
}

// While comparing, the crop bar and the transform bar are both hidden. The point at (50, 300),
// which crop mode would dim, shows the original's white at lightness over 240.
TEST_F(Overlays, ComparingTheOriginalHidesFrameHandlesAndBars) {
    GeometryOps::beginInteractiveCrop(editor);
    app.editorScreen().compareOriginal = true;
    settle();
    EXPECT_FALSE(bar("cropBar")->isVisible());
    // The unedited photo (white) shows undimmed outside where the frame would be.
    EXPECT_GT(shot("geometry-crop-compare.png").pixelColor(50, 300).lightness(), 240);
    app.editorScreen().compareOriginal = false;
    GeometryOps::beginTransformEdit(editor, TransformEditKind::warp);
    settle();
    EXPECT_TRUE(bar("transformBar")->isVisible());
    app.editorScreen().compareOriginal = true;
    settle();
    EXPECT_FALSE(bar("transformBar")->isVisible());
}

TEST_F(Overlays, FrameHandlesAndBarsStayAboveALargeLayer) {
    int layerPresses = 0;
    // The canvas is rebuilt after registering, so the one under test is built with the red layer
    // in place. The registration is removed at the end, after that canvas is gone, so later tests
    // do not get the layer.
    const int handle = CanvasExtensions::registerOverlay(
        CanvasLayerRow::textLayers, [&layerPresses](ImageCanvasView&) { return std::make_unique<BigLayer>(&layerPresses); });
    canvas = std::make_unique<ImageCanvasView>(&app.editorScreen(), false, false);
    canvas->resize(1000, 700);
    canvas->show();
    GeometryOps::beginInteractiveCrop(editor);
    editor.crop().cropNormalized = QRectF(0.1, 0.1, 0.4, 0.4);
    const QImage image = shot("geometry-crop-over-layer.png");
    EXPECT_TRUE(isAccent(image.pixelColor(101, 200))) << "the frame's outline over the layer";
    EXPECT_TRUE(bar("cropBar")->isVisible());
    const QPoint inBar = bar("cropBar")->geometry().center();
    EXPECT_NE(image.pixelColor(inBar), QColor(200, 30, 30)) << "the bar is not hidden by the layer";
    // A drag inside the frame from 200 to 300 moves x by 100/1000, from 0.1 to 0.2, and never
    // reaches the layer.
    drag({200, 150}, {300, 150});
    EXPECT_EQ(layerPresses, 0) << "the frame takes the press before the layer";
    EXPECT_NEAR(editor.crop().cropNormalized().x(), 0.2, 1e-9);

    GeometryOps::cancelInteractiveCrop(editor);
    GeometryOps::beginTransformEdit(editor, TransformEditKind::perspective);
    settle();
    // The press lands 3 and 2 points off the handle, but the corner follows the pointer, so
    // dropping at x = 120 gives 120/1000 = 0.12.
    drag({50 + 3, 35 + 2}, {120, 90});  // the top-left handle at (50, 35)
    EXPECT_EQ(layerPresses, 0);
    EXPECT_NEAR(editor.crop().transformSession.get()->corners[0].x(), 0.12, 1e-9);
    canvas.reset();
    CanvasExtensions::removeOverlay(handle);
}

// The corners start 0.05 inside the photo, which fills the canvas: 0.05·1000 = 50, 0.05·700 = 35,
// and 0.95 gives (950, 665).
TEST_F(Overlays, HandlesFollowThePointerAndStopJustOutsideThePhoto) {
    GeometryOps::beginTransformEdit(editor, TransformEditKind::perspective);
    settle();
    const std::vector<QPointF> centres = TransformOverlay::handleCentres(canvas->context());
    ASSERT_EQ(centres.size(), 4u);
    EXPECT_EQ(centres[0], QPointF(50, 35));
    EXPECT_EQ(centres[2], QPointF(950, 665));
    EXPECT_TRUE(bar("transformBar")->isVisible());
    EXPECT_EQ(bar("transformBar")->width(), canvas->width());

    // Grabbed 4 points off its centre, the handle jumps under the pointer at once.
    press(canvas.get(), {54, 38});
    // The corner becomes the pointer's normalized position (54/1000, 38/700), not the handle
    // centre shifted by the drag.
    EXPECT_EQ(editor.crop().transformSession.get()->corners[0], QPointF(0.054, 38.0 / 700));
    move(canvas.get(), {-500, -500});
    release(canvas.get(), {-500, -500});
    // Far outside the canvas, the corner stops 0.05 beyond the photo on each axis.
    EXPECT_EQ(editor.crop().transformSession.get()->corners[0], QPointF(-0.05, -0.05));

    // A press beside every handle takes nothing: the view-only canvas pans instead.
    drag({500, 350}, {520, 350});
    // The canvas centre is away from all four corner handles, so the press pans by 20. Corner 1
    // keeps its starting (0.95, 0.05).
    EXPECT_EQ(app.editorScreen().canvasPanOffset(), QSizeF(20, 0));
    EXPECT_EQ(editor.crop().transformSession.get()->corners[1], QPointF(0.95, 0.05));
    // Panned, the handles move with the photo.
    settle();
    // Corner 1 sat at 950, so after the 20-point pan its handle is at 970.
    EXPECT_EQ(TransformOverlay::handleCentres(canvas->context())[1], QPointF(970, 35));
}

// mesh[4] is the warp's centre point. Five queued moves produce a single changed signal once
// events run, and the point lands at the last move, (550, 320) → (0.55, 320/700).
TEST_F(Overlays, MovesArrivingTogetherRenderOnlyTheNewest) {
    GeometryOps::beginTransformEdit(editor, TransformEditKind::warp);
    settle();
    press(canvas.get(), {500, 350});  // the centre point
    settle();
    QSignalSpy renders(&editor, &ObservableObject::changed);
    for (int i = 1; i <= 5; ++i) move(canvas.get(), {500.0 + 10 * i, 350.0 - 6 * i});
    EXPECT_EQ(renders.count(), 0) << "nothing rendered while the moves queue up";
    settle();
    EXPECT_EQ(renders.count(), 1) << "one preview for the five moves";
    EXPECT_EQ(editor.crop().transformSession.get()->mesh[4], QPointF(0.55, 320.0 / 700));
    release(canvas.get(), {550, 320});
}

// While dragging, the preview is 1000 pixels wide, the photo's on-screen width, yet reports a 2000
// × 1400 device-independent size. On release it returns to 2000 pixels at ratio 1.0, and corner 2
// is stored as (900/1000, 600/700).
TEST_F(Overlays, ADragPreviewsAtTheScreensSizeAndTheReleaseAtTheFullOne) {
    GeometryOps::beginTransformEdit(editor, TransformEditKind::perspective);
    settle();
    ASSERT_EQ(editor.previewImage.get()->width(), 2000);
    press(canvas.get(), {950, 665});
    move(canvas.get(), {900, 600});
    settle();
    const QImage& dragging = *editor.previewImage.get();
    EXPECT_EQ(dragging.width(), 1000) << "the photo is 1000 points wide on screen";
    EXPECT_EQ(dragging.deviceIndependentSize(), QSizeF(2000, 1400)) << "laid out like the full preview";
    EXPECT_EQ(TransformOverlay::handleCentres(canvas->context())[2], QPointF(900, 600));
    release(canvas.get(), {900, 600});
    settle();
    EXPECT_EQ(editor.previewImage.get()->width(), 2000);
    EXPECT_EQ(editor.previewImage.get()->devicePixelRatio(), 1.0);
    EXPECT_EQ(editor.crop().transformSession.get()->corners[2], QPointF(0.9, 600.0 / 700));
}

// Two drags change the preview's cache key. Cancel then clears the session, leaves no undo step
// and brings back a preview equal to the one before the edit.
TEST_F(Overlays, CancelAfterDragsLeavesPhotoAndHistory) {
    const QImage original = *editor.previewImage.get();
    GeometryOps::beginTransformEdit(editor, TransformEditKind::perspective);
    settle();
    drag({50, 35}, {150, 100});
    drag({950, 665}, {900, 600});
    EXPECT_NE(editor.previewImage.get()->cacheKey(), original.cacheKey());
    barButton("transformBar", "Cancel")->click();
    settle();
    EXPECT_FALSE(editor.crop().transformSession->has_value());
    EXPECT_EQ(editor.statusText(), "Transform cancelled");
    EXPECT_FALSE(editor.canUndo());
    EXPECT_EQ(*editor.previewImage.get(), original) << "the untransformed preview again";
    EXPECT_FALSE(bar("transformBar")->isVisible());
}

// After the corner drops, the top edge runs from (160, 90) to the top-right handle at (950, 35),
// whose midpoint (555, 62.5) must be accent. The preview is transparent at (20, 20), outside the
// quadrilateral.
TEST_F(Overlays, ScreenshotsOfAPerspectiveQuadAndAWarpGrid) {
    GeometryOps::beginTransformEdit(editor, TransformEditKind::perspective);
    settle();
    drag({50, 35}, {160, 90});
    drag({950, 665}, {880, 640});
    const QImage quad = shot("geometry-perspective-quad.png");
    EXPECT_TRUE(isAccent(quad.pixelColor(160, 90))) << "a handle where the corner was dropped";
    EXPECT_TRUE(accentNear(quad, 555, 62)) << "the outline from the moved corner to the top-right one";
    EXPECT_EQ(bar("transformBar")->findChild<QLabel*>("transformKind")->text(), "Perspective");
    EXPECT_EQ(qAlpha(editor.previewImage.get()->pixel(20, 20)), 0) << "outside the quadrilateral the preview is clear";

    GeometryOps::beginTransformEdit(editor, TransformEditKind::warp);
    settle();
    drag({500, 350}, {580, 300});
    const QImage grid = shot("geometry-warp-grid.png");
    EXPECT_TRUE(isAccent(grid.pixelColor(580, 300)));
    EXPECT_EQ(bar("transformBar")->findChild<QLabel*>("transformKind")->text(), "Warp");
    // The grid's lines run from the moved centre to the edges' middles.
    EXPECT_TRUE(accentNear(grid, 790, 325));

    // Applying the warp records an undo step and sets the status to Warp applied.
    barButton("transformBar", "Apply")->click();
    settle();
    EXPECT_EQ(editor.statusText(), "Warp applied");
    EXPECT_TRUE(editor.canUndo());
}
