// The film and colour masks: the soft dab, maximum compositing, the toggles,
// the masked preview, the overlay, the bake and the clear.
#include "../selection/SelectionTestSupport.h"

#include "platform/imaging/Filters.h"
#include "app/editor/brush/MaskOperations.h"
#include "app/editor/adjustments/MasksPart.h"
#include "app/editor/brush/BrushPart.h"
#include "platform/imaging/TiledImage.h"
#include "platform/tasks/WorkExecutor.h"

#include <cmath>

using namespace selectiontest;
using imaging::Image;
using imaging::Rect;

namespace {

// Fixture whose helpers read mask and preview pixels. Positions given to maskAt are offsets from
// the photo's extent corner; positions given to renderedAt are used as they are.
class AdjustmentMasksTest : public EditorFixture {
protected:
    MasksPart& m() { return editor->masks(); }
    // Mask value at the pixel whose centre is `d` pixels right of (cx, cy), y up.
    double maskAt(const OptionalImage& mask, double x, double y) {
        // The position is taken relative to the extent's minimum corner, so a test can name a
        // photo pixel whatever the photo's origin. The largest of the red, green and blue channels
        // is returned.
        const Rect e = extent();
        const auto px = SelectionMasks::dataContext()->readPixel(*mask, {e.minX() + x, e.minY() + y});
        return std::max({px[0], px[1], px[2]});
    }
    std::array<float, 4> renderedAt(double x, double y) {
        return editor->processor.context()->readPixel(*editor->renderedCIImage(), {x, y});
    }
};

}  // namespace

TEST_F(AdjustmentMasksTest, ADabIsWhiteInsideItsCoreAndAddsNothingBeyondItsRadius) {
    open(flatPhoto(200, 200));
    struct Case {
        double hardness;
        double whiteTo;  // fully white within
    };
    // The white core shrinks with hardness: 15.4 at 100, half of that (7.7) at 50, and 0.77 at 0.
    // The case at 150 expects the same core as at 100.
    const Case cases[] = {{100, 15.4}, {150, 15.4}, {50, 7.7}, {0, 0.77}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hardness);
        // Clearing first stops each case's dab from combining with the previous case's paint.
        // Clearing also turns the toggle off, so it is set again on the next line.
        MaskOps::clearAdjustmentMasks(*editor);
        m().filmMaskEnabled = true;
        editor->brush().brushHardness = c.hardness;
        MaskOps::paintAdjustmentMask(*editor, {100.5, 100.5});  // pixel centres lie whole pixels away
        // Flooring keeps the probe on a pixel centre. For 15.4 the floor is 15, so the white check
        // reads x 115.5 and the softness check reads x 117.5. At hardness 0 the core is 0, so the
        // centre itself must be white.
        const double core = std::floor(c.whiteTo);
        EXPECT_NEAR(maskAt(m().filmMaskCIImage(), 100.5 + core, 100.5), 1.0, 0.01);
        EXPECT_LT(maskAt(m().filmMaskCIImage(), 100.5 + core + 2, 100.5), 0.99);
        // The reach does not depend on hardness: every case must still have paint 27 pixels out
        // and none at 28, nor 40 pixels straight up.
        EXPECT_GT(maskAt(m().filmMaskCIImage(), 100.5 + 27, 100.5), 0.0);
        EXPECT_EQ(maskAt(m().filmMaskCIImage(), 100.5 + 28, 100.5), 0.0);
        EXPECT_EQ(maskAt(m().filmMaskCIImage(), 100.5, 100.5 + 40), 0.0);
    }
    // The status, the overlay flag and the extent are checked once, after the last case's dab.
    EXPECT_EQ(editor->statusText(), QStringLiteral("Painting film mask"));
    EXPECT_TRUE(m().showBrushMask());
    EXPECT_EQ(m().filmMaskCIImage()->extent(), extent()) << "cut at the photo";
}

TEST_F(AdjustmentMasksTest, PaintingTwiceIsTheMaximumNotTheSum) {
    open(flatPhoto(200, 200));
    m().colorMaskEnabled = true;
    // The same point is painted twice. If the dabs were summed, the second one would raise the
    // value at x 122, which is 22 pixels out.
    MaskOps::paintAdjustmentMask(*editor, {100, 100});
    const double once = maskAt(m().colorMaskCIImage(), 122, 100);
    MaskOps::paintAdjustmentMask(*editor, {100, 100});
    EXPECT_NEAR(maskAt(m().colorMaskCIImage(), 122, 100), once, 1e-3);
    // These bounds put the probe in the soft ramp, where a sum and a maximum differ; in the white
    // core both would read 1.
    EXPECT_GT(once, 0.05);
    EXPECT_LT(once, 0.95);
    EXPECT_EQ(editor->statusText(), QStringLiteral("Painting color mask"));
    // Only the colour toggle was on, so no film mask was made.
    EXPECT_FALSE(m().filmMaskCIImage().has_value());
}

TEST_F(AdjustmentMasksTest, WithBothTogglesTheFilmMaskStartsFromTheColourMask) {
    open(flatPhoto(300, 100));
    m().colorMaskEnabled = true;
    MaskOps::paintAdjustmentMask(*editor, {50, 50});
    // The colour toggle stays on while the film toggle is switched on. This dab lands in the film
    // mask, which carries the colour mask's paint, and the colour mask itself is left alone.
    m().filmMaskEnabled = true;
    MaskOps::paintAdjustmentMask(*editor, {250, 50});
    ASSERT_TRUE(m().filmMaskCIImage().has_value());
    EXPECT_NEAR(maskAt(m().filmMaskCIImage(), 50, 50), 1.0, 1e-3) << "the colour mask's paint";
    EXPECT_NEAR(maskAt(m().filmMaskCIImage(), 250, 50), 1.0, 1e-3);
    EXPECT_EQ(maskAt(m().colorMaskCIImage(), 250, 50), 0.0) << "the colour mask itself is unchanged";
}

TEST_F(AdjustmentMasksTest, AnAllBlackMaskPreviewsTheUnadjustedPhoto) {
    open(flatPhoto(100, 100, qRgb(100, 100, 100)));
    const Image source = *editor->currentSourceImage();
    editor->adjustments.mutate([](ColorAdjustments& a) { a.exposure = 1.5; });
    // Exposure 1.5 lifts the unmasked preview above 1.5 times the source's red, which proves the
    // adjustment shows before any mask is set.
    EXPECT_GT(renderedAt(50, 50)[0], editor->processor.context()->readPixel(source, {50, 50})[0] * 1.5);
    // An all-black film mask, cut to the photo, is installed directly without painting. The
    // preview must then equal the source exactly.
    m().filmMaskCIImage = OptionalImage(imaging::crop(Image::constantColor(imaging::Color::black()), extent()));
    EXPECT_EQ(renderedAt(50, 50), editor->processor.context()->readPixel(source, {50, 50}));
}

TEST_F(AdjustmentMasksTest, TheOverlayIsThereOnlyWithAFlagAndAMask) {
    const auto overlay = [&] { return MaskOps::adjustmentMaskOverlayImage(*editor); };
    open(flatPhoto(100, 100));
    // With the toggle on but nothing painted yet, there is no overlay.
    m().filmMaskEnabled = true;
    EXPECT_FALSE(overlay().has_value()) << "a flag but no mask";
    MaskOps::paintAdjustmentMask(*editor, {50, 50});
    m().filmMaskEnabled = false;
    m().showBrushMask = false;
    EXPECT_FALSE(overlay().has_value()) << "a mask but every flag off";
    // Each pass turns on exactly one of the three flags. In the third pass the painted film mask
    // still shows, even though only the colour toggle is on.
    for (int flag = 0; flag < 3; ++flag) {
        m().showBrushMask = flag == 0;
        m().filmMaskEnabled = flag == 1;
        m().colorMaskEnabled = flag == 2;
        const auto bitmap = overlay();
        ASSERT_TRUE(bitmap.has_value()) << flag;
        EXPECT_EQ(bitmap->size(), QSize(100, 100));
        const QColor centre = bitmap->pixelColor(50, 50);
        // The painted centre is drawn in a translucent red: green 0, red above 200, alpha about
        // 0.55.
        EXPECT_EQ(centre.green(), 0);
        EXPECT_NEAR(centre.alphaF(), 0.55, 0.01);
        EXPECT_GT(centre.red(), 200);
        EXPECT_EQ(bitmap->pixelColor(2, 2).alpha(), 0) << "unpainted: clear";
    }
}

TEST_F(AdjustmentMasksTest, ApplyBakesThroughBothMasksHardenedAndUndoBringsItBack) {
    open(flatPhoto(300, 100, qRgb(100, 100, 100)));
    const Image source = *editor->currentSourceImage();
    editor->adjustments.mutate([](ColorAdjustments& a) { a.exposure = 1.0; });
    // The colour mask is painted at x 50 and the film mask at x 250, with only one toggle on each
    // time, so each dab lands in its own mask.
    m().colorMaskEnabled = true;
    MaskOps::paintAdjustmentMask(*editor, {50, 50});
    m().colorMaskEnabled = false;
    m().filmMaskEnabled = true;
    MaskOps::paintAdjustmentMask(*editor, {250, 50});
    // The point 275.5 lies 25.5 pixels from the film dab, in its soft edge. The mask must be above
    // zero there, so the later check at x 275 shows the hardening.
    EXPECT_GT(maskAt(m().filmMaskCIImage(), 275.5, 50), 0.15);
    // The photo is flat, so this one level stands for every pixel before the bake.
    const float plain = editor->processor.context()->readPixel(source, {150, 50})[0];
    MaskOps::applyMaskedFilm(*editor);
    EXPECT_EQ(editor->statusText(), QStringLiteral("Masked film/color applied"));
    const auto pixel = [&](double x) { return editor->processor.context()->readPixel(*editor->currentSourceImage(), {x, 50})[0]; };
    // A level more than 1.8 times the plain one shows the exposure was baked in under each mask.
    EXPECT_GT(pixel(250), plain * 1.8) << "film mask area baked";
    EXPECT_GT(pixel(50), plain * 1.8) << "colour mask area baked too: the mask the preview showed";
    EXPECT_NEAR(pixel(150), plain, 1e-3) << "outside both masks unchanged";
    // 25.5 px from a dab's centre the mask is about 0.2: hardened to nothing.
    EXPECT_NEAR(pixel(275), plain, 1e-3);
    // The bake uses up both masks and both toggles and resets the sliders to their defaults. A
    // single undo restores both the pixels and the sliders.
    EXPECT_FALSE(m().filmMaskCIImage().has_value());
    EXPECT_FALSE(m().colorMaskCIImage().has_value());
    EXPECT_FALSE(m().filmMaskEnabled());
    EXPECT_FALSE(m().colorMaskEnabled());
    EXPECT_EQ(editor->adjustments(), ColorAdjustments::defaultValue());
    editor->undo();
    EXPECT_NEAR(pixel(250), plain, 1e-3);
    EXPECT_EQ(editor->adjustments().exposure, 1.0) << "undo brings the sliders back";
}

TEST_F(AdjustmentMasksTest, NoMaskAndClearingSayWhatHappened) {
    MaskOps::clearAdjustmentMasks(*editor);
    // The status is set even when no photo is open.
    EXPECT_EQ(editor->statusText(), QStringLiteral("Masks cleared")) << "also without a photo";
    open(flatPhoto(50, 50));
    // With no mask, applying only sets the status and pushes nothing onto the image undo stack.
    MaskOps::applyMaskedFilm(*editor);
    EXPECT_EQ(editor->statusText(), QStringLiteral("No mask"));
    EXPECT_EQ(editor->history().imageUndoStack.size(), 0u);
    m().filmMaskEnabled = true;
    MaskOps::paintAdjustmentMask(*editor, {25, 25});
    // Clearing removes the mask and turns its toggle off, but leaves showBrushMask as it was.
    MaskOps::clearAdjustmentMasks(*editor);
    EXPECT_FALSE(m().filmMaskCIImage().has_value());
    EXPECT_FALSE(m().filmMaskEnabled());
    EXPECT_TRUE(m().showBrushMask()) << "the overlay wish stays";
}

TEST_F(AdjustmentMasksTest, AMaskSetElsewhereIsPaintedAsItIsNotAsTheTilesOfTheOldOne) {
    open(flatPhoto(300, 100));
    m().filmMaskEnabled = true;
    MaskOps::paintAdjustmentMask(*editor, {50, 50});
    // As a project restore or a panel installs one: all black.
    m().filmMaskCIImage = OptionalImage(imaging::crop(Image::constantColor(imaging::Color::black()), extent()));
    // This dab must paint onto the installed black image. If it drew onto tiles kept from the
    // first dab, the paint at x 50 would still read white.
    MaskOps::paintAdjustmentMask(*editor, {250, 50});
    EXPECT_EQ(maskAt(m().filmMaskCIImage(), 50.5, 50.5), 0.0) << "the old paint is gone";
    EXPECT_NEAR(maskAt(m().filmMaskCIImage(), 250.5, 50.5), 1.0, 1e-3);
}

// A new mask's tiles are made on a worker when painting is switched on: the
// first dab then renders only its own tiles. A dab that comes first paints
// the mask itself and the late tiles are left unused.
TEST(AdjustmentMaskTilesOnAWorker, TheFirstDabReusesThemAndADabBeforeThemWins) {
    // The manual clock and executor run nothing by themselves: queued work waits until finishAll,
    // so the test decides when the mask's tiles arrive.
    ManualClock clock;
    ManualWorkExecutor work;
    ImageEditorViewModel editor(clock, work);
    editor.createBlankCanvas(600, 400);
    // Draining here runs any work the new canvas queued, so the pending count below counts only
    // the mask's job.
    work.finishAll();
    MasksPart& m = editor.masks();

    MaskOps::startPaintingMask(editor, MasksPart::Kind::film);
    // Starting to paint queues exactly one job, which makes the blank tiles.
    ASSERT_EQ(work.pendingCount(), 1);
    work.finishAll();
    // A copy of the finished blank tiles, kept for comparison after the dab.
    const imaging::TiledImage blank = m.filmMaskTiles.tiles;
    ASSERT_FALSE(blank.isEmpty());
    MaskOps::paintAdjustmentMask(editor, {300, 200});
    const imaging::TiledImage first = m.filmMaskTiles.tiles;
    // More than half of the tiles on the 600 by 400 canvas must still be shared with the blank
    // set, because the dab renders only the tiles it touches.
    EXPECT_GT(first.sharedTileCount(blank), first.tileCount() / 2) << "only the dab's tiles are new";
    const auto at = [&](double x, double y) {
        // Reads the first channel at the coordinates given, without the extent offset that the
        // fixture's maskAt adds.
        return SelectionMasks::dataContext()->readPixel(*m.filmMaskCIImage.get(), {x, y})[0];
    };
    EXPECT_NEAR(at(300.5, 200.5), 1.0, 0.01);
    EXPECT_EQ(at(20.5, 20.5), 0.0);

    MaskOps::clearAdjustmentMasks(editor);
    MaskOps::startPaintingMask(editor, MasksPart::Kind::color);
    // The colour mask is started without draining the queue, so its blank tiles are still pending
    // when this dab paints.
    MaskOps::paintAdjustmentMask(editor, {100, 100});  // before the tiles land
    // A copy of the dab's tiles, compared after the late job has finished.
    const imaging::TiledImage painted = m.colorMaskTiles.tiles;
    work.finishAll();
    // Finishing the late job must not replace the tiles this dab produced.
    EXPECT_TRUE(m.colorMaskTiles.tiles == painted) << "the dab's own tiles stay";
    EXPECT_NEAR(SelectionMasks::dataContext()->readPixel(*m.colorMaskCIImage.get(), {100.5, 100.5})[0], 1.0, 0.01);
}
