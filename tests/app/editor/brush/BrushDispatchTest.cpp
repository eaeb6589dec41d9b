/*
 * Checks how StudioBrushEngine::apply dispatches a dab to each StudioTool. Every tool must keep
 * the image's extent and change pixels only inside the rectangle it reports. Tools that leave the
 * image must return it untouched, and radius, hardness and strength are normalised before use.
 * Several tools are compared with the healer call or kernel they forward to, using the converted
 * radius, block size or source offset. Paint and bucket opacity, stroke-start thresholds, scatter
 * colours and density, and non-finite input are traced with worked values. One engine and one
 * sample photo are built once and shared by every test through the dab helper.
 */
#include "app/editor/brush/BrushDabKernels.h"
#include "app/editor/brush/StudioBrushEngine.h"

#include "BrushEngineTestUtil.h"

#include "platform/imaging/Filters.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace imaging;
using brushtest::compare;
using brushtest::pixel;
using brushtest::samePixels;

namespace {

const StudioBrushEngine& engine() {
    static const StudioBrushEngine e;
    return e;
}

const Image& photo() {
    // The 96 by 72 sample photo is built once. isSameRecipe checks later compare against this same
    // object.
    static const Image p = brushtest::samplePhoto(96, 72);
    return p;
}

// Every setting a tool may read, set to something that shows.
BrushDabSettings everything() {
    BrushDabSettings s;
    s.paintColor = {0.1, 0.4, 0.9, 1};
    s.cloneOffset = QPointF(-20, 10);
    s.strokeDelta = QPointF(6, -3);
    // The history source is the inverted photo, so the history tools visibly change pixels.
    s.historySource = colorInvert(photo());
    s.bucketTolerance = 20;
    // The widest tips: the draw tool's diagonal ellipse, a turned soft square.
    s.drawTexture = DrawTipTexture::ink;
    s.tipShape = PaintTipShape::square;
    s.tipRotate = 30;
    return s;
}

BrushDabResult dab(StudioTool tool, QPointF at, double radius, double hardness, double strength,
                   const BrushDabSettings& settings = {}, const Image& image = photo()) {
    return engine().apply(tool, image, at, radius, hardness, strength, settings);
}

}  // namespace

// Every tool, wherever the dab falls: the image keeps its extent and changes
// only inside the rectangle the dab reports.
TEST(BrushDispatch, EveryToolKeepsTheExtentAndChangesOnlyItsRectangle) {
    const Rect e = photo().extent();
    const BrushDabSettings settings = everything();
    struct Where {
        const char* name;
        QPointF at;
    };
    // The four places are: a dab wholly inside, one cut by the left edge, one at the top-right
    // corner, and one far enough out that a radius of 14 misses the photo.
    const Where places[] = {{"inside", {48.3, 36.7}}, {"half outside, left", {0, 30}}, {"top right corner", {94.5, 70.2}},
                            {"outside", {-100, -90}}};
    for (StudioTool tool : allCases<StudioTool>())
        for (const Where& w : places) {
            SCOPED_TRACE(rawValue(tool).toStdString() + " " + w.name);
            const BrushDabResult r = dab(tool, w.at, 14, 60, 80, settings);
            EXPECT_EQ(r.image.extent(), e);
            // compare counts the changed pixels overall and those outside the reported rectangle;
            // none may change outside it.
            const auto d = compare(r.image, photo(), e, r.changedRect);
            EXPECT_EQ(d.changedOutside, 0);
            if (!r.changedRect.isNull()) {
                // A non-null rectangle must have whole-pixel edges and lie within the extent.
                EXPECT_EQ(r.changedRect, r.changedRect.integral());
                EXPECT_EQ(r.changedRect.intersected(e), r.changedRect);
            }
            const bool paints = !brushtest::leavesImage(tool);
            // Only painting tools must change something, and only at the inside place. Tools that
            // leave the image are held to the no-change check elsewhere.
            if (paints && std::string(w.name) == "inside") {
                EXPECT_GT(d.changed, 0);
            }
            if (std::string(w.name) == "outside") {
                EXPECT_EQ(d.changed, 0);
            }
        }
}

TEST(BrushDispatch, SelectionAndNavigationToolsReturnTheInput) {
    int count = 0;
    for (StudioTool tool : allCases<StudioTool>()) {
        if (!brushtest::leavesImage(tool)) continue;
        ++count;
        const BrushDabResult r = dab(tool, {40, 30}, 20, 100, 100, everything());
        EXPECT_TRUE(r.image.isSameRecipe(photo())) << rawValue(tool).toStdString();
        EXPECT_TRUE(r.changedRect.isNull());
    }
    // Exactly 15 of the tools are ones that leavesImage reports.
    EXPECT_EQ(count, 15);
}

// The radius counts as at least 2; hardness and strength as 5…100 %.
TEST(BrushDispatch, NormalisesRadiusHardnessAndStrength) {
    struct Case {
        const char* name;
        double radius, hardness, strength;  // given
        double asRadius, asHardness, asStrength;  // acts as
    };
    // Each case names what the out-of-range value acts as. NaN falls to the lower bound: 2 for the
    // radius, 5 for hardness and strength.
    const Case cases[] = {
        {"radius 1", 1, 50, 50, 2, 50, 50},
        {"radius -4", -4, 50, 50, 2, 50, 50},
        {"radius not a number", NAN, 50, 50, 2, 50, 50},
        {"hardness 0", 9, 0, 50, 9, 5, 50},
        {"hardness 150", 9, 150, 50, 9, 100, 50},
        {"hardness not a number", 9, NAN, 50, 9, 5, 50},
        {"strength 0", 9, 50, 0, 9, 50, 5},
        {"strength 150", 9, 50, 150, 9, 50, 100},
        {"strength not a number", 9, 50, NAN, 9, 50, 5},
    };
    for (const Case& c : cases)
        for (StudioTool tool : {StudioTool::eraser, StudioTool::adjustColor, StudioTool::paint}) {
            SCOPED_TRACE(std::string(c.name) + " " + rawValue(tool).toStdString());
            const Image given = dab(tool, {30.5, 30.5}, c.radius, c.hardness, c.strength).image;
            const Image expected = dab(tool, {30.5, 30.5}, c.asRadius, c.asHardness, c.asStrength).image;
            EXPECT_TRUE(samePixels(given, expected, photo().extent()));
        }
    // An infinite radius is held to a finite one and still paints.
    const BrushDabResult huge = dab(StudioTool::eraser, {30, 30}, INFINITY, 100, 100);
    // An infinite radius reports the whole extent as changed, and the far corner (90, 70) turns
    // white.
    EXPECT_EQ(huge.changedRect, photo().extent());
    EXPECT_EQ(pixel(huge.image, 90, 70)[0], 1.0f);
}

TEST(BrushDispatch, EraserPaintsWhiteWithEdgesThatFollowTheHardness) {
    const Image dark = brushtest::solid(64, 64, {0.1f, 0.2f, 0.3f, 1});
    const double r = 20;
    // Coverage along a line from the centre at (32, 32) to the right.
    auto profile = [&](double hardness) {
        std::vector<float> red;
        const Image out = dab(StudioTool::eraser, {32, 32}, r, hardness, 100, {}, dark).image;
        // Under full erase the dark red of 0.1 rises to 1, so (red − 0.1) / 0.9 recovers coverage
        // from 0 to 1.
        for (int x = 32; x < 56; ++x) red.push_back((pixel(out, x, 31)[0] - 0.1f) / 0.9f);
        return red;
    };
    const auto hard = profile(100), soft = profile(30);
    EXPECT_NEAR(hard[0], 1, 1e-5);
    EXPECT_NEAR(soft[0], 1, 1e-5);
    // Pixel i lies i + 0.5 from the centre (and 0.5 below it).
    for (int i = 0; i < 24; ++i) {
        const double d = std::hypot(i + 0.5, 0.5);
        // At hardness 30, coverage is full out to 0.3 r = 6 and falls linearly to 0 at r = 20.
        // Example: at i = 12, d ≈ 12.51, so coverage is 1 − 6.51 / 14 ≈ 0.535. The hard profile is
        // a step at r.
        const double softExpected = std::clamp(1 - (d - 0.3 * r) / (0.7 * r), 0.0, 1.0);
        EXPECT_NEAR(soft[std::size_t(i)], softExpected, 1e-4) << i;
        EXPECT_NEAR(hard[std::size_t(i)], d < r ? 1.0 : 0.0, 1e-4) << i;
    }
}

TEST(BrushDispatch, PatchWithAShortOffsetFindsItsOwnSource) {
    const QPointF at(40.5, 30.5);
    BrushDabSettings s;
    // The healer's own patch with no source offset is the reference for every short offset.
    const Image own = engine().healer().patch(photo(), at, 12, std::nullopt, 70, 90).image;
    // All three offsets are at most 1 long; the last is exactly 1, since 0.6² + 0.8² = 1. Each
    // must act as no offset.
    for (QPointF offset : {QPointF(0, 0), QPointF(1, 0), QPointF(0.6, -0.8)}) {
        s.cloneOffset = offset;
        EXPECT_TRUE(samePixels(dab(StudioTool::patch, at, 12, 70, 90, s).image, own, photo().extent()))
            << offset.x() << "," << offset.y();
    }
    // A longer offset is the patch's source; hardness and strength arrive in percent.
    s.cloneOffset = QPointF(25, 3);
    EXPECT_TRUE(samePixels(dab(StudioTool::patch, at, 12, 70, 90, s).image,
                           engine().healer().patch(photo(), at, 12, QPointF(25, 3), 70, 90).image, photo().extent()));
    s.cloneOffset = QPointF(-22, 6);
    // The clone stamp passes its offset and the percent values to the healer's clone unchanged.
    EXPECT_TRUE(samePixels(dab(StudioTool::cloneStamp, at, 12, 70, 90, s).image,
                           engine().healer().clone(photo(), at, 12, QPointF(-22, 6), 70, 90).image, photo().extent()));
}

TEST(BrushDispatch, MosaicBlocksFollowTheStrength) {
    const QPointF at(48, 36);
    struct Case {
        double strength;
        float block;
    };
    // The block size falls linearly from 25 at 5 % to 6 at 100 %. At 50 % it is 25 − 19 × 45 / 95
    // = 16, and 0 % acts as 5 %.
    for (const Case& c : {Case{100, 6}, Case{5, 25}, Case{0, 25}, Case{50, 16}})
        EXPECT_TRUE(samePixels(dab(StudioTool::mosaic, at, 20, 50, c.strength).image,
                               engine().healer().mosaic(photo(), at, 20, c.block).image, photo().extent()))
            << c.strength;
    // Remove stain heals at 0.85 r (at least 4), red-eye works at 0.7 r (at least 8).
    EXPECT_TRUE(samePixels(dab(StudioTool::removeStain, at, 20, 50, 50).image,
                           engine().healer().heal(photo(), at, 17, std::nullopt).image, photo().extent()));
    // 0.85 × 3 is 2.55, which is raised to the minimum of 4.
    EXPECT_TRUE(samePixels(dab(StudioTool::removeStain, at, 3, 50, 50).image,
                           engine().healer().heal(photo(), at, 4, std::nullopt).image, photo().extent()));
    // 0.7 × 20 gives the red-eye radius of 14.
    EXPECT_TRUE(samePixels(dab(StudioTool::redEye, at, 20, 50, 50).image,
                           engine().healer().redEye(photo(), at, 14).image, photo().extent()));
    // 0.7 × 5 is 3.5, which is raised to the minimum of 8.
    EXPECT_TRUE(samePixels(dab(StudioTool::redEye, at, 5, 50, 50).image,
                           engine().healer().redEye(photo(), at, 8).image, photo().extent()));
}

// Paint's opacity is the colour's alpha times the strength, raised to 2 %
// (the bucket's to 5 %) when below 1.
TEST(BrushDispatch, PaintAndBucketOpacity) {
    const Image black = brushtest::solid(40, 40, {0, 0, 0, 1});
    struct Case {
        const char* name;
        StudioTool tool;
        double alpha, strength;
        float maskOpacity;
    };
    const Case cases[] = {
        {"paint, alpha 0.5", StudioTool::paint, 0.5, 100, 0.5f},
        {"paint, alpha 1, strength 40", StudioTool::paint, 1, 40, 0.4f},
        {"paint, faint", StudioTool::paint, 0.01, 100, 0.02f},
        {"bucket, alpha 0.5", StudioTool::paintBucket, 0.5, 100, 0.5f},
        {"bucket, faint", StudioTool::paintBucket, 0.01, 100, 0.05f},
        {"bucket, opaque", StudioTool::paintBucket, 1, 100, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BrushDabSettings s;
        s.paintColor = {1, 1, 1, c.alpha};
        s.bucketAntiAlias = false;
        const Image out = dab(c.tool, {20.5, 20.5}, 10, 100, c.strength, s, black).image;
        // White at alpha α through coverage m over opaque black: alpha
        // 1 + (α − 1) m, colour α m (the alpha acts twice).
        const auto p = pixel(out, 20, 20);
        // Example: paint at alpha 0.5 and strength 100 has coverage 0.5, so alpha is 1 − 0.5 × 0.5
        // = 0.75 and red is 0.5 × 0.5 = 0.25. The faint paint gives alpha 1 − 0.99 × 0.02 =
        // 0.9802.
        EXPECT_NEAR(p[3], 1 + (c.alpha - 1) * c.maskOpacity, 1e-5);
        EXPECT_NEAR(p[0], c.alpha * c.maskOpacity, 1e-5);
    }
}

TEST(BrushDispatch, BucketWithoutARegionAndHistoryWithoutASource) {
    BrushDabSettings s = everything();
    // Both points lie outside the 96 by 72 photo, so there is no region to fill.
    for (QPointF at : {QPointF(-5, 10), QPointF(10, 500)}) {
        const BrushDabResult r = dab(StudioTool::paintBucket, at, 10, 50, 50, s);
        EXPECT_TRUE(r.image.isSameRecipe(photo()));
        EXPECT_TRUE(r.changedRect.isNull());
    }
    // With no source set, both history tools leave the image as it was.
    s.historySource.reset();
    for (StudioTool tool : {StudioTool::history, StudioTool::artHistory}) {
        const BrushDabResult r = dab(tool, {30, 30}, 10, 50, 50, s);
        EXPECT_TRUE(r.image.isSameRecipe(photo()));
        EXPECT_TRUE(r.changedRect.isNull());
    }
    // A source of another extent is laid with its origin on the image's.
    s.historySource = brushtest::solid(20, 20, {1, 0, 0, 1}).transformed(AffineTransform::translation(500, 700));
    // The red square placed at (500, 700) is laid with its origin on the photo's, so it covers
    // pixel (10, 10) under the dab.
    const Image painted = dab(StudioTool::history, {10.5, 10.5}, 6, 100, 100, s).image;
    EXPECT_NEAR(pixel(painted, 10, 10)[0], 1.0f, 1e-5);
    EXPECT_NEAR(pixel(painted, 10, 10)[1], 0.0f, 1e-5);
}

// A movement of half a pixel or less is a stroke's start for smudge and
// gradient; forward warp already counts half a pixel as moving.
TEST(BrushDispatch, StrokeStartThresholds) {
    const QPointF at(48.5, 36.5);
    auto with = [&](StudioTool tool, QPointF delta, LiquifyBrushMode mode = LiquifyBrushMode::forwardWarp) {
        BrushDabSettings s;
        s.strokeDelta = delta;
        s.liquifyMode = mode;
        return dab(tool, at, 16, 50, 80, s).image;
    };
    const Rect e = photo().extent();
    for (StudioTool tool : {StudioTool::smudge, StudioTool::gradientFill}) {
        SCOPED_TRACE(rawValue(tool).toStdString());
        EXPECT_TRUE(samePixels(with(tool, {0.5, 0}), with(tool, {0, 0}), e));
        // (0.3, −0.4) is exactly 0.5 long, so it still counts as a start.
        EXPECT_TRUE(samePixels(with(tool, {0.3, -0.4}), with(tool, {0, 0}), e));
        EXPECT_FALSE(samePixels(with(tool, {0.51, 0}), with(tool, {0, 0}), e));
    }
    // The start: the gradient runs from r to the left, the smudge pushes 0.35 r to the right.
    EXPECT_TRUE(samePixels(with(StudioTool::gradientFill, {0, 0}), with(StudioTool::gradientFill, {16, 0}), e));
    EXPECT_TRUE(samePixels(with(StudioTool::smudge, {0, 0}), with(StudioTool::smudge, {0.35 * 16, 0}), e));
    EXPECT_FALSE(samePixels(with(StudioTool::liquify, {0.5, 0}), with(StudioTool::liquify, {0, 0}), e));
    // For liquify the threshold lies between 0.49 and 0.5: a move of 0.5 already counts, while
    // 0.49 still equals no movement.
    EXPECT_FALSE(samePixels(with(StudioTool::liquify, {0.5, 0}), with(StudioTool::liquify, {0.49, 0}), e));
    EXPECT_TRUE(samePixels(with(StudioTool::liquify, {0.49, 0}), with(StudioTool::liquify, {0, 0}), e));
}

TEST(BrushDispatch, ScatterStampColours) {
    const RGBAColor paint{0.5, 0.5, 0.5, 0.8};
    struct Case {
        int index;
        double range;
        double redShift;
    };
    // At range 30 the red shifts fit ((index mod 7) − 3) / 3 × 30 / 360: index 4 gives 1/36, and
    // index 7 repeats index 0. Ranges of 1 and 0.5 give no shift in the cases shown.
    for (const Case& c : {Case{0, 30, -1.0 / 12}, Case{3, 30, 0}, Case{6, 30, 1.0 / 12}, Case{7, 30, -1.0 / 12},
                          Case{4, 30, 1.0 / 36}, Case{6, 1, 0}, Case{2, 0.5, 0}}) {
        const RGBAColor s = BrushDabKernels::scatterStampColor(paint, c.index, c.range);
        EXPECT_NEAR(s.red, 0.5 + c.redShift, 1e-12) << c.index << " " << c.range;
        // Green moves by −0.5 times the red shift and blue by 0.3 times it; alpha is kept.
        EXPECT_NEAR(s.green, 0.5 - 0.5 * c.redShift, 1e-12);
        EXPECT_NEAR(s.blue, 0.5 + 0.3 * c.redShift, 1e-12);
        EXPECT_EQ(s.alpha, 0.8);
    }
    // Held to 0…1.
    const RGBAColor red = BrushDabKernels::scatterStampColor({1, 0, 0, 1}, 6, 90);
    // Range 90 at index 6 would push red past 1 and green below 0; both are held at their bounds.
    EXPECT_EQ(red.red, 1);
    EXPECT_EQ(red.green, 0);
}

TEST(BrushDispatch, ScatterStrengthSetsHowManyStampsAndHowDense) {
    const Image white = brushtest::solid(120, 120, {1, 1, 1, 1});
    BrushDabSettings s;
    s.paintColor = {0, 0, 0, 1};
    s.scatterStamp = ScatterStampShape::square;
    s.scatterHueRange = 0;
    auto darkness = [&](double strength) {
        const Image out = dab(StudioTool::scatter, {60, 60}, 30, 100, strength, s, white).image;
        double sum = 0;
        const PixelBuffer b = brushtest::floats(out, white.extent());
        const auto* f = reinterpret_cast<const float*>(b.data.data());
        // Darkness is the sum of 1 − red over every pixel of the white image, so it grows with
        // both the number and the density of the stamps.
        for (int i = 0; i < b.width * b.height; ++i) sum += 1 - f[i * 4];
        return sum;
    };
    const double weak = darkness(5), mid = darkness(50), full = darkness(100);
    EXPECT_GT(weak, 0);
    // The stamps must more than triple from 5 % to 50 %, then grow by more than half again to 100
    // %.
    EXPECT_GT(mid, 3 * weak);
    EXPECT_GT(full, 1.5 * mid);
    // 0 % acts as 5 %.
    EXPECT_DOUBLE_EQ(darkness(0), weak);
}

TEST(BrushDispatch, ScatterStampsStayWithinTheImageWhateverTheSizes) {
    const Image small = brushtest::solid(24, 16, {1, 1, 1, 1});
    BrushDabSettings s;
    s.paintColor = {0, 0, 0, 1};
    // Zero, huge, negative and NaN aspects must still keep the extent and change something inside
    // the 24 by 16 image.
    for (double aspect : {0.0, 1e9, -1e9, double(NAN)}) {
        s.scatterAspect = aspect;
        const BrushDabResult r = dab(StudioTool::scatter, {12, 8}, 30, 100, 100, s, small);
        EXPECT_EQ(r.image.extent(), small.extent());
        EXPECT_GT(compare(r.image, small, small.extent(), small.extent()).changed, 0) << aspect;
    }
    // Stamps as wide as the image at most, however large the brush.
    s.scatterAspect = 0;
    // Even with a radius of ten million on an image 24 pixels wide, the extent stays the same.
    const BrushDabResult r = dab(StudioTool::scatter, {12, 8}, 1e7, 100, 100, s, small);
    EXPECT_EQ(r.image.extent(), small.extent());
}

TEST(BrushDispatch, NonFiniteSettingsNeverReachARender) {
    BrushDabSettings s = everything();
    s.paintColor = {NAN, 0.5, INFINITY, NAN};
    s.cloneOffset = QPointF(NAN, 3);
    s.strokeDelta = QPointF(INFINITY, 0);
    s.tipRotate = NAN;
    s.bloomBlur = NAN;
    s.mixerWet = INFINITY;
    s.scatterHueRange = NAN;
    for (StudioTool tool : allCases<StudioTool>()) {
        const BrushDabResult r = dab(tool, {40.5, 30.5}, 12, 50, 50, s);
        // Each result is read back as floats over the photo's extent, and every value must be
        // finite.
        const PixelBuffer b = brushtest::floats(r.image, photo().extent());
        const auto* f = reinterpret_cast<const float*>(b.data.data());
        bool finite = true;
        // data.size() / 4 is the float count, at four bytes per float.
        for (std::size_t i = 0; i < b.data.size() / 4; ++i) finite = finite && std::isfinite(f[i]);
        EXPECT_TRUE(finite) << rawValue(tool).toStdString();
    }
    // A point that is not a number paints nothing.
    const BrushDabResult r = dab(StudioTool::paint, {NAN, 4}, 12, 50, 50);
    // With a NaN x coordinate, the paint tool returns the input recipe itself.
    EXPECT_TRUE(r.image.isSameRecipe(photo()));
}
