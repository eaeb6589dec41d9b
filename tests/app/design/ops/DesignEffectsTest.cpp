/*
 * Tests the effect commands that add shaded or offset copies around a selected object. OneTarget
 * gives each case a fresh model holding one object, already selected, so an effect can be applied
 * at once. Models with no selection are used to check the refusal tags.
 */
#include "DesignOpsFixture.h"

using namespace designtest;

namespace {
struct OneTarget {
    DesignViewModel d;
    VectorObject target;
    explicit OneTarget(VectorObject t) : target(std::move(t)) {
        add(d, {target});
        select(d, {target.id});
    }
};
}  // namespace

TEST(DesignEffects, DropShadowStacksFiveClonesUnderTheTarget) {
    VectorObject r = rect(10, 10, 20, 20);
    r.strokeWidthMM = 0.02;
    OneTarget f(r);
    f.d.applyDropShadow();
    ASSERT_EQ(f.d.document().objects.size(), 6u);
    // Clone k, for k from 1 to 5, is offset by 2.2k in x and −2.2k in y. Its fill opacity falls
    // from 0.30 by 0.06 per step.
    const double xs[] = {12.2, 14.4, 16.6, 18.8, 21}, ops[] = {0.30, 0.24, 0.18, 0.12, 0.06};
    for (int k = 0; k < 5; ++k) {
        EXPECT_NEAR(at(f.d, k).x, xs[k], 1e-9);
        EXPECT_NEAR(at(f.d, k).y, 20 - xs[k], 1e-9);
        EXPECT_NEAR(at(f.d, k).fillOpacity, ops[k], 1e-9);
        // The target's 0.02 mm stroke comes out as 0.05 mm on every clone.
        EXPECT_EQ(at(f.d, k).strokeWidthMM, 0.05);
        EXPECT_EQ(at(f.d, k).name, "Drop Shadow");
    }
    // The clones are inserted below the target, which ends on top at index 5.
    EXPECT_EQ(at(f.d, 5).id, r.id);
    EXPECT_EQ(f.d.statusText(), "Drop Shadow \u00B7 5 soft clones");
    DesignViewModel e;
    e.applyDropShadow();
    EXPECT_EQ(e.lastToolAction(), "dropShadow:needSelection");
}

TEST(DesignEffects, InnerShadowContourExtrudeAndBlockShadow) {
    {
        OneTarget f(rect(0, 0, 100, 50));
        f.d.applyInnerShadow();
        // The inner shadow sits 4 pt inside each edge of the 100 by 50 target, and the object
        // above it has 0.92 fill opacity.
        EXPECT_EQ(QRectF(at(f.d, 0).x, at(f.d, 0).y, at(f.d, 0).width, at(f.d, 0).height), QRectF(4, 4, 92, 42));
        EXPECT_EQ(at(f.d, 1).fillOpacity, 0.92);
        EXPECT_EQ(f.d.statusText(), "Inner Shadow applied");
    }
    {
        VectorObject r = rect(0, 0, 100, 50);
        r.fillR = 0.98;
        OneTarget f(r);
        f.d.applyContour();
        ASSERT_EQ(f.d.document().objects.size(), 4u);
        // Three unfilled rings, outermost first, grow the 100 by 50 target by 8 pt in width and 4
        // pt in height per step: 108 × 54, 116 × 58, 124 × 62.
        const double sizes[][2] = {{124, 62}, {116, 58}, {108, 54}};
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(at(f.d, k).width, sizes[k][0], 1e-9);
            EXPECT_NEAR(at(f.d, k).height, sizes[k][1], 1e-9);
            // The target's 0.98 red is not copied; the rings use 1.0.
            EXPECT_EQ(at(f.d, k).fillR, 1.0);
            EXPECT_EQ(at(f.d, k).fillOpacity, 0);
        }
        EXPECT_EQ(at(f.d, 3).points.size(), 5);  // the target was converted
        EXPECT_EQ(f.d.lastToolAction(), "contour");
    }
    {
        OneTarget f(path({{0, 0}, {10, 0}, {10, 10}}));
        f.d.applyExtrude();
        EXPECT_EQ(at(f.d, 0).kind, VectorShapeKind::extruded);
        // The extruded outline goes below the path, with its first point moved from (0, 0) to (8,
        // 8).
        EXPECT_EQ(at(f.d, 0).points.front(), QPointF(8, 8));
        EXPECT_EQ(f.d.statusText(), "Extrude (3D\u21922D outline) applied");
    }
    {
        OneTarget f(rect(10, 10, 5, 5));
        f.d.applyOffsetClone("Block Shadow", 6, -6, 0.25);
        // The (6, −6) offset moves the 5 by 5 copy from (10, 10) to (16, 4).
        EXPECT_EQ(QPointF(at(f.d, 0).x, at(f.d, 0).y), QPointF(16, 4));
        EXPECT_EQ(at(f.d, 0).fillOpacity, 0.25);
        EXPECT_EQ(f.d.statusText(), "Block Shadow applied");
        EXPECT_EQ(f.d.lastToolAction(), "blockshadow");
        DesignViewModel e;
        e.applyOffsetClone("Block Shadow", 6, -6, 0.25);
        EXPECT_EQ(e.statusText(), "Select object for Block Shadow");
        EXPECT_EQ(e.lastToolAction(), "blockshadow:needSelection");
    }
}

TEST(DesignEffects, BlendMakesEightIntermediatesAndDistortScalesAboutTheCentre) {
    DesignViewModel d;
    PagePoints ten, six;
    for (int i = 0; i < 10; ++i) ten << QPointF(i, 0);
    for (int i = 0; i < 6; ++i) six << QPointF(i, 90);
    const VectorObject a = path(ten), b = path(six), c = rect(500, 500, 5, 5);
    add(d, {a, b, c});
    select(d, {a.id, b.id, c.id});
    // Eight intermediates are appended after the three objects, at indices 3 to 10, and all eleven
    // end up selected.
    d.applyBlend();
    ASSERT_EQ(d.document().objects.size(), 11u);
    // The first intermediate has as many points as the six-point path. It lies 1/9 of the way from
    // y = 0 to y = 90, which is y = 10.
    EXPECT_EQ(at(d, 3).points.size(), 6);
    EXPECT_NEAR(at(d, 3).points[0].y(), 10, 1e-9);
    EXPECT_EQ(at(d, 10).name, "Blend 8");
    EXPECT_EQ(d.selectedIDs().size(), 11);
    EXPECT_EQ(d.statusText(), "Blend \u00B7 8 intermediates (Draxel-style morph)");
    DesignViewModel one;
    one.applyBlend();
    EXPECT_EQ(one.lastToolAction(), "blend:needPair");

    VectorObject p = path({{0, 0}, {100, 50}});
    OneTarget f(p);
    // Scaling is about the frame centre (50, 25): x = 50 − 54 = −4, width 108, and the point (100,
    // 50) moves to (104, 52).
    f.d.scaleSelection(1.08);
    EXPECT_NEAR(at(f.d, 0).x, -4, 1e-9);
    EXPECT_NEAR(at(f.d, 0).width, 108, 1e-9);
    EXPECT_NEAR(at(f.d, 0).points[1].x(), 104, 1e-9);
    EXPECT_NEAR(at(f.d, 0).points[1].y(), 52, 1e-9);
    EXPECT_EQ(f.d.statusText(), "Scaled 1.08");
    f.d.scaleSelection(1.08);
    // A second call scales the already scaled frame: 100 × 1.08² = 116.64.
    EXPECT_NEAR(at(f.d, 0).width, 116.64, 1e-9);
}
