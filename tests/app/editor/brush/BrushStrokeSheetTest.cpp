// One stroke of each of several tools across a photo, through the editor and
// the real brush engine, saved as a picture to look at; each band must change.
#include "../canvas/CanvasTestSupport.h"
#include "app/editor/brush/BrushOperations.h"
#include "../selection/SelectionTestSupport.h"

#include "support/SyntheticPhoto.h"
#include "app/editor/brush/BrushPart.h"

using namespace selectiontest;

TEST(BrushStrokeSheet, EveryToolsStrokeChangesItsBand) {
    ManualClock clock;
    ImageEditorViewModel editor(clock);
    // The 1200-pixel height split over twelve tools gives bands of 100 pixels each.
    constexpr int W = 900, H = 1200;
    editor.replaceDocument(std::make_shared<ImageDocument>(imaging::Image::fromPixels(testsupport::makeSyntheticPhoto(W, H))),
                           true);
    using T = StudioTool;
    const T tools[] = {T::paint, T::draw, T::scatter, T::eraser, T::blur, T::sharpen, T::spotHealing, T::cloneStamp,
                       T::mosaic, T::liquify, T::dodge, T::sponge};
    const int band = H / int(std::size(tools));
    editor.brush().brushRadius = 22;
    for (std::size_t i = 0; i < std::size(tools); ++i) {
        SCOPED_TRACE(rawValue(tools[i]).toStdString());
        editor.brush().activeStudioEffect = tools[i];
        // Band centres counted from the top: i = 0 gives y = 1150 and i = 11 gives y = 50.
        const double y = H - band * (double(i) + 0.5);  // y up: the first band at the top
        // Set before the stroke, so its first dab paints rather than being taken as choosing the
        // clone source.
        if (tools[i] == T::cloneStamp) editor.brush().cloneSourcePoint = QPointF(W * 0.5, H * 0.55);
        const imaging::Image before = *editor.currentSourceImage();
        BrushOps::beginBrushStroke(editor);
        // Sixty-one points from x = 60 to x = 840, wobbling up to 18 pixels up and down along a
        // sine, so the stroke is not a straight line.
        for (int k = 0; k <= 60; ++k) BrushOps::applyBrush(editor, QPointF(60 + k * (W - 120) / 60.0, y + 18 * std::sin(k / 6.0)));
        BrushOps::endBrushStroke(editor);
        EXPECT_TRUE(editor.statusText().endsWith(QStringLiteral(" stroke applied \u2014 Undo available")))
            << editor.statusText().toStdString();
        // Only the tool's own band, from y - 50 to y + 50, is compared before and after.
        const imaging::Rect strip(0, y - band / 2.0, W, band);
        const PixelBuffer a = editor.processor.context()->render(before, strip);
        const PixelBuffer b = editor.processor.context()->render(*editor.currentSourceImage(), strip);
        EXPECT_NE(a.data, b.data) << "the stroke changed its band";
    }
    // One undo step per stroke, however many dabs it had.
    EXPECT_EQ(editor.history().imageUndoStack.size(), std::size(tools)) << "one step per stroke";
    const QImage sheet = editor.processor.makeCGImage(*editor.currentSourceImage(), 4096);
    ASSERT_FALSE(sheet.isNull());
    EXPECT_TRUE(sheet.save(CanvasTestSupport::shotPath(QStringLiteral("brush-strokes-sheet.png"))));
}
