// The magic wand, quick-mask painting, entering and leaving the mode, and the tint overlay.
#include "SelectionTestSupport.h"
#include "app/editor/brush/BrushOperations.h"

#include "app/editor/selection/QuickMaskBrush.h"
#include "app/editor/selection/QuickMaskOverlay.h"
#include "app/editor/selection/SelectionOperations.h"
#include "app/editor/brush/BrushPart.h"
#include "app/editor/selection/SelectionPart.h"
#include "platform/tasks/WorkExecutor.h"

using namespace selectiontest;
using imaging::Color;
using imaging::Image;
using imaging::Rect;

namespace {

// Adds dabbing by top-left pixel index to the shared editor fixture.
class QuickMaskTest : public EditorFixture {
protected:
    // A dab centred on pixel (x, y) from the top left of the photo.
    void dabAtPixel(int x, int y) {
        const Rect e = extent();
        // Turns a top-left pixel index into image space, whose y grows upward from minY; the +0.5
        // and −0.5 aim at the pixel centre. On a 200×100 photo at the origin, pixel (10, 20)
        // becomes (10.5, 79.5).
        SelectionOps::paintQuickMask(*editor, QPointF(e.minX() + x + 0.5, e.maxY() - y - 0.5));
    }
};

// Sky blue on the left 120 columns, red roofs on the right.
Image skyAndRoofs() {
    // The split at column 120 of 200 is x 0.6, the boundary the wand tests expect.
    return photo(200, 100, [](int x, int) { return x < 120 ? qRgb(110, 160, 230) : qRgb(200, 40, 30); });
}

}  // namespace

// ---- magic wand ---------------------------------------------------------------

TEST_F(QuickMaskTest, WandSelectsTheClickedColourAndReportsTheWholeTolerance) {
    open(skyAndRoofs());
    // Tolerance 50.9 must be reported as 50, with the fraction cut off, and the elliptical shape
    // set next must come back rectangular.
    sel().magicWandTolerance = 50.9;
    sel().selectionShape = MarqueeSelectionShape::elliptical;
    SelectionOps::applyMagicWandSelection(*editor, {30, 50});
    EXPECT_EQ(editor->statusText(), QStringLiteral("Magic Wand selection \u00B7 Tolerance 50"));
    ASSERT_TRUE(sel().selectionNormalized().has_value());
    // The sky covers columns 0…119 of every row, so the bounds are exactly 0 … 0.6 by 0 … 1.
    EXPECT_EQ(*sel().selectionNormalized(), QRectF(0, 0, 0.6, 1));
    EXPECT_EQ(sel().selectionShape(), MarqueeSelectionShape::rectangular);
    EXPECT_GT(stored(10, 50), 0.9);
    EXPECT_LT(stored(180, 50), 0.1);
    EXPECT_FALSE(sel().isQuickMaskMode()) << "the wand leaves the mode alone";
}

// The flood runs on a worker: the selection changes when it lands, an older
// click is outrun by a newer one, and a photo changed meanwhile drops it.
TEST_F(QuickMaskTest, WandFloodsOnAWorkerAndOnlyTheNewestClickOnTheSamePhotoLands) {
    // Work posted to this executor runs only on finishAll, so the test can hold a flood while it
    // clicks again or changes the photo.
    ManualWorkExecutor work;
    ImageEditorViewModel ed(clock, work);
    ed.replaceDocument(std::make_shared<ImageDocument>(skyAndRoofs()), true);
    // Drains the work that opening the document queued, so only the wand's work is pending below.
    work.finishAll();
    SelectionOps::applyMagicWandSelection(ed, {30, 50});   // the sky
    SelectionOps::applyMagicWandSelection(ed, {180, 50});  // then the roofs
    EXPECT_FALSE(ed.selection().selectionNormalized().has_value()) << "nothing before the flood lands";
    work.finishAll();
    ASSERT_TRUE(ed.selection().selectionNormalized().has_value());
    // Only the later click's flood lands: 0.6 … 1 across.
    EXPECT_EQ(*ed.selection().selectionNormalized(), QRectF(0.6, 0, 0.4, 1)) << "the newer click";
    EXPECT_EQ(ed.statusText(), QStringLiteral("Magic Wand selection \u00B7 Tolerance 50"));

    SelectionOps::applyMagicWandSelection(ed, {30, 50});
    // Replacing the working image, even with the same source, counts as a change, so the pending
    // sky flood is discarded when it finishes.
    ed.replaceWorkingImage(*ed.currentSourceImage(), true);  // a commit while the flood runs
    work.finishAll();
    EXPECT_EQ(ed.statusText(), QStringLiteral("Magic Wand dropped \u2014 the photo changed meanwhile"));
    // The roofs selection from before is kept.
    EXPECT_EQ(*ed.selection().selectionNormalized(), QRectF(0.6, 0, 0.4, 1));
}

TEST_F(QuickMaskTest, WandWithoutAMatchKeepsTheSelectionAndWithoutAPhotoSaysSo) {
    SelectionOps::applyMagicWandSelection(*editor, {30, 50});
    EXPECT_EQ(editor->statusText(), QStringLiteral("Open a photo first"));
    open(skyAndRoofs());
    sel().selectionNormalized = QRectF(0.1, 0.1, 0.3, 0.3);
    // x −40 lies left of the photo, so the flood has no seed pixel; the earlier rectangle stays
    // and no mask is stored.
    SelectionOps::applyMagicWandSelection(*editor, {-40, 50});  // off the photo: nothing matches
    EXPECT_EQ(editor->statusText(), QStringLiteral("Magic Wand \u2014 no matching pixels"));
    EXPECT_EQ(sel().selectionNormalized(), QRectF(0.1, 0.1, 0.3, 0.3));
    EXPECT_FALSE(sel().selectionMaskCIImage().has_value());
}

// Through the brush dispatch: once per stroke, on every dab outside one.
TEST_F(QuickMaskTest, WandActsOncePerStrokeThroughTheBrush) {
    open(skyAndRoofs());
    // Routes brush dabs to the wand instead of painting.
    editor->brush().activeStudioEffect = StudioTool::magicWand;
    BrushOps::beginBrushStroke(*editor);
    BrushOps::applyBrush(*editor, {30, 50});
    EXPECT_EQ(sel().selectionNormalized(), QRectF(0, 0, 0.6, 1));
    // A second dab within the same stroke is ignored, so the sky stays selected.
    BrushOps::applyBrush(*editor, {180, 50});  // the roofs: ignored within the stroke
    EXPECT_EQ(sel().selectionNormalized(), QRectF(0, 0, 0.6, 1));
    BrushOps::endBrushStroke(*editor);
    BrushOps::beginBrushStroke(*editor);
    BrushOps::applyBrush(*editor, {180, 50});
    EXPECT_EQ(sel().selectionNormalized(), QRectF(0.6, 0, 0.4, 1)) << "a new stroke acts again";
    BrushOps::endBrushStroke(*editor);
    // Without beginBrushStroke each dab floods, and the last one, the roofs, wins.
    BrushOps::applyBrush(*editor, {30, 50});
    BrushOps::applyBrush(*editor, {180, 50});
    EXPECT_EQ(sel().selectionNormalized(), QRectF(0.6, 0, 0.4, 1)) << "outside a stroke every dab acts";
}

// The brush's points start at the photo's corner; the wand and quick mask get them moved by the extent's origin.
TEST_F(QuickMaskTest, BrushPointsAreMovedByTheExtentsOrigin) {
    // The photo's extent now starts at (1000, 500) instead of the origin.
    const Image shifted = skyAndRoofs().transformed(imaging::AffineTransform::translation(1000, 500));
    editor->replaceDocument(std::make_shared<ImageDocument>(shifted), true);
    ASSERT_EQ(extent().minX(), 1000);
    editor->brush().activeStudioEffect = StudioTool::quickMask;
    // The brush point (50, 50) counts from that corner; unshifted it would fall far outside the
    // extent.
    BrushOps::applyBrush(*editor, {50, 50});
    EXPECT_EQ(stored(50, 49), 1.0);
    // A quick-mask dab from the brush also turns the mode on.
    EXPECT_TRUE(sel().isQuickMaskMode());
}

// ---- quick-mask dabs ----------------------------------------------------------

TEST_F(QuickMaskTest, DabRadiusAndHardnessAreKeptInRange) {
    // Each case passes raw settings through the clamps, then reads strength at a distance. Radius
    // 40 with hardness 0 becomes 5 %: full strength up to 0.05·40 = 2 pixels, then linear to the
    // edge, so at 21 it is (40 − 21)/(40 − 2) = 19/38. Hardness 50 is full to 20, so at 30 it is
    // 10/20 = 0.5.
    struct Case {
        double radius, hardness, distance, expected;
    } cases[] = {
        {1, 100, 1.5, 1.0},           // radius 1 paints radius 2
        {1, 100, 2.5, 0.0},
        {40, 0, 2, 1.0},              // hardness 0 is 5 %: full strength out to 2 pixels
        {40, 0, 21, 19.0 / 38},       // then linear to the radius
        {40, 150, 39, 1.0},           // hardness 150 is 100 %
        {40, 50, 30, 0.5},
    };
    for (const Case& c : cases) {
        const double r = QuickMaskBrush::dabRadius(c.radius), h = QuickMaskBrush::dabHardness(c.hardness);
        EXPECT_NEAR(QuickMaskBrush::strength(c.distance, r, h), c.expected, 1e-12)
            << c.radius << " " << c.hardness << " " << c.distance;
    }
    // The same through the editor, on pixels.
    open(flatPhoto(200, 200));
    editor->brush().brushRadius = 1;
    dabAtPixel(100, 100);
    // Radius 1 paints as 2: pixel 101's centre is 1 away and full, pixel 103's is 3 away and
    // outside.
    EXPECT_EQ(stored(101, 100), 1.0);
    EXPECT_EQ(stored(103, 100), 0.0);
    editor->brush().brushRadius = 40;
    editor->brush().brushHardness = 0;
    dabAtPixel(50, 50);
    // Pixel 71 is 21 pixels from the centre at 50, the 19/38 case above, within one 8-bit step.
    EXPECT_NEAR(stored(71, 50), 19.0 / 38, 1.0 / 255);
}

TEST_F(QuickMaskTest, FirstDabTurnsTheModeOnAndItsRectangleIsTheBounds) {
    open(flatPhoto(400, 200));
    editor->brush().brushRadius = 20;
    // On a 400×200 photo the centre lands at 99.5/400 across and 49.5/200 down.
    dabAtPixel(99, 49);  // the centre of pixel (99, 49) from the top left
    EXPECT_TRUE(sel().isQuickMaskMode());
    EXPECT_EQ(editor->statusText(), QStringLiteral("Quick Mask \u00B7 paint"));
    // The bounds reach radius × 1.4 from the centre, divided by the long edge on both axes: 20 ·
    // 1.4 / 400 = 0.07.
    const double q = 20 * 1.4 / 400;
    const auto r = sel().selectionNormalized();
    ASSERT_TRUE(r.has_value());
    EXPECT_NEAR(r->x(), 99.5 / 400 - q, 1e-12);
    EXPECT_NEAR(r->y(), 49.5 / 200 - q, 1e-12);
    EXPECT_NEAR(r->width(), 2 * q, 1e-12);
    EXPECT_NEAR(r->height(), 2 * q, 1e-12);
    EXPECT_EQ(stored(99, 49), 1.0);
    // With nothing selected before, the mask starts black, so far pixels read 0.
    EXPECT_EQ(stored(300, 150), 0.0) << "painted on black";
}

TEST_F(QuickMaskTest, HalfSizeOnAWidePhotoFollowsTheLongEdge) {
    open(flatPhoto(4000, 1000));
    editor->brush().brushRadius = 100;
    dabAtPixel(1999, 499);
    const auto r = sel().selectionNormalized();
    ASSERT_TRUE(r.has_value());
    // 100 · 1.4 / 4000 = 0.035 on both axes, though the short edge is 1000.
    EXPECT_NEAR(r->width() / 2, 0.035, 1e-12);
    EXPECT_NEAR(r->height() / 2, 0.035, 1e-12);
    // Only the tiles under the dab hold memory.
    EXPECT_LE(sel().quickMaskTiles.writtenTileCount(), 4u);
}

TEST_F(QuickMaskTest, AFarEraseLeavesThePaintAndOnlyGrowsTheBounds) {
    open(flatPhoto(400, 200));
    editor->brush().brushRadius = 10;
    dabAtPixel(50, 50);
    const QRectF painted = *sel().selectionNormalized();
    editor->brush().brushSubtractMode = true;
    // An erase dab far from the paint has nothing to lower there, yet the bounds still widen to
    // cover it.
    dabAtPixel(300, 150);
    EXPECT_EQ(editor->statusText(), QStringLiteral("Quick Mask \u00B7 erase"));
    EXPECT_EQ(stored(50, 50), 1.0);
    EXPECT_EQ(stored(300, 150), 0.0);
    EXPECT_TRUE(sel().selectionNormalized()->contains(painted));
    // The erase at column 300 of 400 pushes the right side past 0.75.
    EXPECT_GT(sel().selectionNormalized()->right(), 0.75);
    // Erasing where it painted lowers the mask to one minus the dab.
    editor->brush().brushHardness = 50;
    dabAtPixel(50, 50);
    EXPECT_EQ(stored(50, 50), 0.0);
    EXPECT_NEAR(stored(57, 50), 0.4, 1.0 / 255);  // strength 0.6 at 7 of 10 pixels
    // Leaving the mode scans the mask: the bounds shrink to the paint left.
    SelectionOps::exitQuickMask(*editor);
    // Only the dab at column 50 with radius 10 is left, so the right side falls under 100/400.
    EXPECT_LT(sel().selectionNormalized()->right(), 0.25);
}

TEST_F(QuickMaskTest, DabsStartFromTheStoredMaskAndKeepPaintingItsTiles) {
    open(flatPhoto(300, 300));
    // Image space has y up, so y 200…300 of a 300-tall photo is its top 100 rows, and top-left
    // pixel (50, 50) lies inside.
    const Image wand = Image::constantColor(Color::white()).cropped(Rect(0, 200, 100, 100));
    // A stored mask, such as the wand leaves, with quick-mask mode not yet on.
    sel().selectionMaskCIImage = wand;
    editor->brush().brushRadius = 10;
    dabAtPixel(200, 200);
    EXPECT_EQ(stored(50, 50), 1.0) << "the wand's area stays";
    EXPECT_EQ(stored(200, 200), 1.0);
    // A dab 5 pixels further on falls in the same tiles, so their count stays.
    const std::size_t tiles = sel().quickMaskTiles.writtenTileCount();
    dabAtPixel(205, 200);
    EXPECT_EQ(sel().quickMaskTiles.writtenTileCount(), tiles) << "the same tiles go on";
    EXPECT_EQ(stored(50, 50), 1.0);
}

// ---- entering and leaving -----------------------------------------------------

TEST_F(QuickMaskTest, EnterSeedsTheMaskFromTheSelectionOrFromBlack) {
    // Without a photo the mode cannot start.
    SelectionOps::enterQuickMask(*editor);
    EXPECT_EQ(editor->statusText(), QStringLiteral("Open a photo first"));
    EXPECT_FALSE(sel().isQuickMaskMode());

    open(flatPhoto(400, 300));
    sel().selectionShape = MarqueeSelectionShape::elliptical;
    // 0.25 … 0.75 by 1/3 … 2/3 on 400×300 is pixels 100…300 across and 100…200 down. (199, 149) is
    // near the centre, while (101, 101) is in the rectangle's corner but outside the ellipse.
    sel().selectionNormalized = QRectF(0.25, 1.0 / 3, 0.5, 1.0 / 3);
    SelectionOps::enterQuickMask(*editor);
    EXPECT_TRUE(sel().isQuickMaskMode());
    EXPECT_EQ(editor->statusText(), QStringLiteral("Quick Mask \u2014 paint white to select \u00B7 Brush\u2212 erases mask"));
    ASSERT_TRUE(sel().selectionMaskCIImage().has_value());
    EXPECT_NEAR(stored(199, 149), 1.0, 1e-3);
    EXPECT_EQ(stored(101, 101), 0.0) << "the ellipse, not its rectangle";
    const OptionalImage seeded = sel().selectionMaskCIImage();
    // Entering again with a mask already stored keeps it unchanged.
    SelectionOps::enterQuickMask(*editor);
    EXPECT_EQ(sel().selectionMaskCIImage(), seeded) << "a stored mask stays";

    SelectionOps::deselectPixels(*editor);
    // With no selection the seed is an all-black mask.
    SelectionOps::enterQuickMask(*editor);
    ASSERT_TRUE(sel().selectionMaskCIImage().has_value());
    EXPECT_EQ(stored(200, 150), 0.0);
    EXPECT_EQ(SelectionMasks::dataContext()->readPixel(*sel().selectionMaskCIImage(), {10, 10})[3], 1.0f) << "opaque black";
    // Leaving with a mask stored reports it ready.
    SelectionOps::exitQuickMask(*editor);
    EXPECT_FALSE(sel().isQuickMaskMode());
    EXPECT_EQ(editor->statusText(), QStringLiteral("Quick Mask \u2192 selection ready")) << "a mask is stored";
    SelectionOps::deselectPixels(*editor);
    // After a deselect no mask is left, so leaving reports it cleared.
    SelectionOps::exitQuickMask(*editor);
    EXPECT_EQ(editor->statusText(), QStringLiteral("Quick Mask cleared"));
}

TEST_F(QuickMaskTest, DeselectInQuickMaskModeEndsItAndDropsTheMask) {
    open(flatPhoto(100, 100));
    SelectionOps::enterQuickMask(*editor);
    dabAtPixel(50, 50);
    // Deselecting while in the mode ends the mode as well as dropping the mask, so no overlay is
    // left.
    SelectionOps::deselectPixels(*editor);
    EXPECT_FALSE(sel().isQuickMaskMode());
    EXPECT_FALSE(sel().selectionMaskCIImage().has_value());
    EXPECT_FALSE(SelectionOps::quickMaskOverlayImage(*editor).has_value());
}

// ---- the overlay --------------------------------------------------------------

TEST_F(QuickMaskTest, OverlayTintsTheMaskAndIsRenderedOnlyWhenItChanges) {
    open(flatPhoto(400, 300));
    EXPECT_FALSE(SelectionOps::quickMaskOverlayImage(*editor).has_value()) << "no mode, no overlay";
    SelectionOps::enterQuickMask(*editor);
    editor->brush().brushRadius = 30;
    dabAtPixel(100, 100);
    const OptionalBitmap first = SelectionOps::quickMaskOverlayImage(*editor);
    ASSERT_TRUE(first.has_value());
    // The overlay matches the 400×300 photo pixel for pixel.
    EXPECT_EQ(first->size(), QSize(400, 300));
    // A painted pixel shows the tint, full red with little green and blue; an unpainted one is
    // black.
    const QColor tint = first->pixelColor(100, 100);
    EXPECT_EQ(tint.red(), 255);
    EXPECT_NEAR(tint.green(), 38, 2);
    EXPECT_NEAR(tint.blue(), 89, 2);
    EXPECT_EQ(first->pixelColor(300, 200), QColor(0, 0, 0)) << "unselected: black";
    // Equal cache keys show the same QImage came back, with no second render while the mask is
    // unchanged.
    EXPECT_EQ(SelectionOps::quickMaskOverlayImage(*editor)->cacheKey(), first->cacheKey()) << "no change, no render";

    // Dabs since: the bitmap shows them exactly as a fresh render would.
    dabAtPixel(130, 110);
    editor->brush().brushSubtractMode = true;
    dabAtPixel(100, 100);
    const QImage updated = *SelectionOps::quickMaskOverlayImage(*editor);
    QuickMaskOverlay fresh;
    // The cached bitmap, patched by one paint and one erase dab, must equal a fresh overlay
    // rendered from the current mask over the whole extent with a 4096 limit.
    const QImage whole = fresh.image(*sel().selectionMaskCIImage(), extent(), 4096, *editor->brush().brushEngine.context());
    EXPECT_EQ(updated, whole);
    // Clearing the flag directly is enough to hide the overlay.
    sel().isQuickMaskMode = false;
    EXPECT_FALSE(SelectionOps::quickMaskOverlayImage(*editor).has_value());
}

TEST_F(QuickMaskTest, OverlayIsNoLargerThanThePreview) {
    open(flatPhoto(3000, 1000));
    SelectionOps::enterQuickMask(*editor);
    const OptionalBitmap overlay = SelectionOps::quickMaskOverlayImage(*editor);
    ASSERT_TRUE(overlay.has_value());
    // The overlay's width stays within the preview's long-edge limit, rounded up, and its 3 : 1
    // shape is kept to within 0.01.
    const double limit = ImageEditorViewModel::previewLongEdgeLimit();
    EXPECT_LE(overlay->width(), int(std::ceil(limit)));
    EXPECT_NEAR(double(overlay->width()) / overlay->height(), 3.0, 0.01);
}
