/*
 * Checks the image layer record's own arithmetic: mapping a canvas point into picture pixels
 * through position, scale, turn and flips; the shown size and the aspect-keeping scale; the brush
 * radius factor; and how two pixel commits count versions and share tiles.
 */
#include "LayerTestSupport.h"
#include "app/editor/layers/LayersPart.h"

#include <gtest/gtest.h>

#include <cmath>

using imaging::Point;
using imaging::Rect;

// The two mappings painting on a layer needs, on a 1000 × 600 canvas with a
// 200 × 100 picture shown 100 × 50 (so picture pixels are twice canvas ones).
TEST(ImageLayerRecord, CanvasPointsMapIntoThePictureThroughTurnAndFlips) {
    struct Case {
        const char* name;
        double rotation;
        bool flipH, flipV;
        Point offset;    // canvas offset from the layer centre, y up
        Point expected;  // in the picture, whose middle is (100, 50)
    };
    const Case cases[] = {
        {"centre, plain", 0, false, false, {0, 0}, {100, 50}},
        {"centre, turned and flipped", 37, true, true, {0, 0}, {100, 50}},
        {"right of centre, plain", 0, false, false, {10, 0}, {120, 50}},
        {"turned 90: the top edge shows on the right (v = +10)", 90, false, false, {10, 0}, {100, 70}},
        {"flipH: left of centre lands right of the middle", 0, true, false, {-10, 0}, {120, 50}},
        {"flipV: above lands below", 0, false, true, {0, 5}, {100, 40}},
        {"turned 90 and flipped H", 90, true, false, {0, 10}, {120, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CanvasImageLayer l;
        l.positionX = 0.4;
        l.positionY = 0.25;  // centre (400, 450) in y-up pixels
        l.scaleX = 0.1;
        // Both scales are fractions of canvas width: 0.1 and 0.05 of 1000 show the picture 100 ×
        // 50, so each canvas point covers two picture pixels.
        l.scaleY = 0.05;
        l.rotationDegrees = c.rotation;
        l.flipH = c.flipH;
        l.flipV = c.flipV;
        // The canvas point is y-up: offset (10, 0) with no turn or flip lands 2 × 10 right of the
        // middle, at (120, 50).
        const Point p = l.canvasPointToLayerCI({400 + c.offset.x, 450 + c.offset.y}, 1000, 600, Rect(0, 0, 200, 100));
        EXPECT_NEAR(p.x, c.expected.x, 1e-9);
        EXPECT_NEAR(p.y, c.expected.y, 1e-9);
    }
}

TEST(ImageLayerRecord, SizesScaleAndBrushRadius) {
    CanvasImageLayer l;
    l.scaleX = 0.3;
    l.scaleY = 0.15;
    // Shown size is scale times canvas width on both axes: 0.3 gives 300 and 0.15 gives 150.
    EXPECT_EQ(l.displaySizeInCanvas(1000).x, 300);
    EXPECT_EQ(l.displaySizeInCanvas(1000).y, 150);
    // setScale keeps the aspect: 0.5 × 0.15 / 0.3 = 0.25.
    l.setScale(0.5);
    EXPECT_DOUBLE_EQ(l.scaleY, 0.25);

    CanvasImageLayer flat;
    flat.scaleX = 0;
    flat.scaleY = 0;
    EXPECT_EQ(flat.displaySizeInCanvas(1000).x, 1) << "never below one pixel";
    EXPECT_EQ(flat.displaySizeInCanvas(1000).y, 1);
    flat.setScale(0.5);
    EXPECT_DOUBLE_EQ(flat.scaleY, 0.5) << "no width to take a ratio from: square";

    CanvasImageLayer shown;  // a 2000-pixel picture shown 500 wide
    shown.scaleX = 0.5;
    shown.scaleY = 0.25;
    // Picture width 2000 over a shown width of 0.5 × 1000 = 500 gives four picture pixels per
    // canvas point.
    EXPECT_DOUBLE_EQ(shown.brushRadiusScale(1000, Rect(0, 0, 2000, 1000)), 4);

    CanvasImageLayer a, b = a;
    b.boundaryWidth = 2;
    EXPECT_NE(a, b);
}

TEST(ImageLayerRecord, TwoCommitsCountTwoVersionsAndShareUntouchedTiles) {
    layertest::EditorRig rig(64, 64);
    CanvasImageLayer l = layertest::layerAt(0.5, 0.5, 0.5, 0.5, 300, 260);
    rig.e().layers().imageLayers = {l};
    for (int i = 0; i < 2; ++i) {
        const imaging::TiledImage& now = rig.images().front().pixels;
        // x is 10, then 140: two dabs in different tiles, so exactly two tiles stop being shared
        // with the original.
        const Rect dab(10 + i * 130, 10, 8, 8);
        const imaging::Image paint =
            imaging::sourceOverCompositing(imaging::constantColor(imaging::Color(0, 0, 1, 1)).cropped(dab), now.image());
        ASSERT_TRUE(rig.e().layers().commitImageLayerPixels(now.replacingRegion(paint, dab), l.id));
    }
    EXPECT_EQ(rig.images().front().contentVersion, 2);
    EXPECT_EQ(rig.images().front().pixels.sharedTileCount(l.pixels), l.pixels.tileCount() - 2);
}
