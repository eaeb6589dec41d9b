#include "app/editor/brush/HealingBrushManager.h"
#include "app/editor/brush/StudioBrushEngine.h"

#include "BrushEngineTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace imaging;
using brushtest::compare;
using brushtest::pixel;
using brushtest::samePixels;

namespace {

const HealingBrushManager& healer() {
    static const StudioBrushEngine e;
    return e.healer();
}

// fn(x, y) with y up gives the premultiplied working colour of each pixel.
Image painted(int w, int h, const std::function<std::array<float, 4>(int, int)>& fn) {
    PixelBuffer b = PixelBuffer::allocate(w, h, PixelBuffer::Format::RGBA32F);
    b.encoding = PixelBuffer::Encoding::Data;
    b.premultiplied = true;
    auto* f = reinterpret_cast<float*>(b.data.data());
    for (int yTop = 0; yTop < h; ++yTop)
        for (int x = 0; x < w; ++x) {
            const auto c = fn(x, h - 1 - yTop);
            std::memcpy(f + (std::size_t(yTop) * w + x) * 4, c.data(), 16);
        }
    return Image::fromPixels(std::move(b));
}

Image gradientImage(int w, int h) {
    return painted(w, h, [&](int x, int y) { return std::array<float, 4>{float(x) / w, float(y) / h, 0.4f, 1}; });
}

const Image& photo() {
    static const Image p = brushtest::samplePhoto(96, 72);
    return p;
}

}  // namespace

TEST(HealingBrushes, MinimumRadii) {
    const Rect e = photo().extent();
    const QPointF at(40.5, 30.5);
    EXPECT_TRUE(samePixels(healer().heal(photo(), at, 2, std::nullopt).image, healer().heal(photo(), at, 4, std::nullopt).image, e));
    EXPECT_FALSE(samePixels(healer().heal(photo(), at, 5, std::nullopt).image, healer().heal(photo(), at, 4, std::nullopt).image, e));
    EXPECT_TRUE(samePixels(healer().patch(photo(), at, 3, std::nullopt, 50, 50).image,
                           healer().patch(photo(), at, 5, std::nullopt, 50, 50).image, e));
    EXPECT_TRUE(samePixels(healer().clone(photo(), at, 1, {20, 5}, 50, 50).image, healer().clone(photo(), at, 3, {20, 5}, 50, 50).image, e));
    EXPECT_TRUE(samePixels(healer().mosaic(photo(), at, 2, 6).image, healer().mosaic(photo(), at, 4, 6).image, e));
    EXPECT_TRUE(samePixels(healer().redEye(photo(), at, 3).image, healer().redEye(photo(), at, 6).image, e));
    EXPECT_FALSE(samePixels(healer().redEye(photo(), at, 7).image, healer().redEye(photo(), at, 6).image, e));
}

TEST(HealingBrushes, ACornerSquareOfTwoPixelsOrLessIsLeftAlone) {
    const Image image = gradientImage(32, 32);
    for (QPointF at : {QPointF(-2.5, -2.5), QPointF(34.5, 34.5), QPointF(-2.5, 16)}) {
        const BrushDabResult r = healer().heal(image, at, 4, std::nullopt);
        EXPECT_TRUE(r.image.isSameRecipe(image)) << at.x() << "," << at.y();
        EXPECT_TRUE(r.changedRect.isNull());
    }
    EXPECT_TRUE(healer().patch(image, {-3.5, -3.5}, 5, QPointF(12, 0), 50, 50).image.isSameRecipe(image));
    // Three pixels inside are enough.
    EXPECT_FALSE(healer().heal(image, {-1.5, -1.5}, 4, QPointF(8, 8)).image.isSameRecipe(image));
}

TEST(HealingBrushes, ASourceBeyondTheLeftEdgeIsPushedInside) {
    // The first eight columns red, the rest blue.
    const Image image = painted(64, 64, [](int x, int) {
        return x < 8 ? std::array<float, 4>{0.9f, 0.1f, 0.1f, 1} : std::array<float, 4>{0.1f, 0.1f, 0.9f, 1};
    });
    const BrushDabResult r = healer().heal(image, {12.5, 32.5}, 4, QPointF(-30, 0));
    // The square that starts at the left edge (red) lands on the blue brush square.
    const auto centre = pixel(r.image, 12, 32);
    EXPECT_GT(centre[0], 0.8f);
    EXPECT_LT(centre[2], 0.2f);
    EXPECT_NEAR(centre[3], 1.0f, 1e-6);
    EXPECT_EQ(r.changedRect, Rect(8, 28, 9, 9));
}

TEST(HealingBrushes, WithoutACandidateOnTheImageTheFallbackSourcesAreUsed) {
    // On 16 × 16 with r = 5 every one of the ten places lies off the image.
    const Image image = gradientImage(16, 16);
    const Rect e = image.extent();
    EXPECT_FALSE(healer().bestHealOffset(image, {8, 8}, 5).has_value());
    EXPECT_TRUE(samePixels(healer().heal(image, {8, 8}, 5, std::nullopt).image,
                           healer().heal(image, {8, 8}, 5, QPointF(11, 2)).image, e));
    EXPECT_TRUE(samePixels(healer().patch(image, {8, 8}, 5, std::nullopt, 50, 50).image,
                           healer().patch(image, {8, 8}, 5, QPointF(12, 1.75), 50, 50).image, e));
    EXPECT_FALSE(samePixels(healer().heal(image, {8, 8}, 5, std::nullopt).image, image, e));
}

TEST(HealingBrushes, EqualScoresGoToTheEarlierPlace) {
    const Image grey = brushtest::solid(100, 100, {0.4f, 0.4f, 0.4f, 1});
    EXPECT_EQ(healer().bestHealOffset(grey, {50, 50}, 5), QPointF(12.5, 0));
    // With the first place on a red band, the second (left) wins over the equally good later ones.
    const Image banded = painted(100, 100, [](int x, int) {
        return x >= 58 ? std::array<float, 4>{0.9f, 0.1f, 0.1f, 1} : std::array<float, 4>{0.4f, 0.4f, 0.4f, 1};
    });
    EXPECT_EQ(healer().bestHealOffset(banded, {50, 50}, 4), QPointF(-10, 0));
    // No average at the point itself: no offset.
    EXPECT_FALSE(healer().bestHealOffset(grey, {-30, 50}, 5).has_value());
}

// A spot on the rim of a transparent area is matched by its colour and its
// cover, not read darker for the transparency in it: of an opaque red place
// and an opaque yellow one, the yellow spot half covered heals from the yellow.
TEST(HealingBrushes, ASpotBesideTransparencyHealsFromItsOwnColour) {
    const std::array<float, 4> clear{0, 0, 0, 0}, yellow{0.6f, 0.45f, 0.1f, 1}, red{0.55f, 0.03f, 0.02f, 1};
    const double r = 10;
    const QPointF at(60, 30);
    const Image image = painted(120, 60, [&](int x, int y) {
        if (y < 20 || y >= 40) return clear;
        if (x >= 60 && x < 70) return yellow;  // the spot: half its square covered
        if (x >= 25 && x < 45) return yellow;  // at −2.5r
        if (x >= 75 && x < 95) return red;     // at +2.5r, the first place tried
        return clear;
    });
    const auto c = healer().averageColor(image, at, 0.6 * r);
    ASSERT_TRUE(c.has_value());
    EXPECT_NEAR(c->alpha, 0.5, 0.02);
    const auto whole = healer().averageColor(image, {35, 30}, 0.6 * r);
    ASSERT_TRUE(whole.has_value());
    EXPECT_NEAR(c->red, whole->red, 0.02);
    EXPECT_NEAR(c->green, whole->green, 0.02);
    EXPECT_NEAR(c->blue, whole->blue, 0.02);
    const std::optional<QPointF> offset = healer().bestHealOffset(image, at, r);
    ASSERT_TRUE(offset.has_value());
    const auto source = healer().averageColor(image, at + *offset, 0.6 * r);
    ASSERT_TRUE(source.has_value());
    EXPECT_NEAR(source->green, whole->green, 0.05) << offset->x() << "," << offset->y();
}

TEST(HealingBrushes, AverageColor) {
    // An 8-bit photo's colour comes back as its own bytes.
    PixelBuffer bytes = PixelBuffer::allocate(20, 20, PixelBuffer::Format::RGBA8);
    for (std::size_t i = 0; i < bytes.data.size(); i += 4) {
        bytes.data[i] = 200;
        bytes.data[i + 1] = 102;
        bytes.data[i + 2] = 30;
        bytes.data[i + 3] = 255;
    }
    const Image grey = Image::fromPixels(std::move(bytes));
    const auto c = healer().averageColor(grey, {10, 10}, 3);
    ASSERT_TRUE(c.has_value());
    EXPECT_EQ(*c, (HealingBrushManager::RGBA{200 / 255.0, 102 / 255.0, 30 / 255.0}));
    EXPECT_FALSE(healer().averageColor(grey, {10.5, 10.5}, 0.4).has_value());
    EXPECT_FALSE(healer().averageColor(grey, {-4, 10}, 3).has_value());  // more than the radius outside
    EXPECT_FALSE(healer().averageColor(grey, {-2.5, 10}, 3).has_value());  // one column inside
    EXPECT_TRUE(healer().averageColor(grey, {-1.5, 10}, 3).has_value());
}

TEST(HealingBrushes, PatchAndCloneMasksFromPercentages) {
    // The dab on dark grey, its source on light grey.
    const Image halves = painted(120, 60, [](int x, int) {
        const float v = x < 60 ? 0.2f : 0.8f;
        return std::array<float, 4>{v, v, v, 1};
    });
    const QPointF at(20.5, 30.5);
    auto centreAfter = [&](const BrushDabResult& r, int dx) { return pixel(r.image, 20 + dx, 30)[0]; };
    // Patch: strength 100 lays the source fully at the centre, 0 a fifth of it.
    const float full = centreAfter(healer().patch(halves, at, 10, QPointF(60, 0), 50, 100), 0);
    EXPECT_NEAR(full, 0.8f, 0.01f);
    EXPECT_NEAR(centreAfter(healer().patch(halves, at, 10, QPointF(60, 0), 50, 0), 0), 0.2f + 0.2f * (full - 0.2f), 1e-5);
    // Hardness 0: the ramp starts at 0.08 r (here the 1-pixel floor); pixel 5 right lies 5 from the centre.
    const float ramp = centreAfter(healer().patch(halves, at, 10, QPointF(60, 0), 0, 100), 5);
    EXPECT_NEAR(ramp, 0.2f + (1 - 4.0f / 9) * (0.8f - 0.2f), 0.01f);
    // A given offset shorter than 0.75 r copies from (2.2 r, 0.4 r) instead.
    EXPECT_TRUE(samePixels(healer().patch(halves, at, 10, QPointF(5, 0), 50, 50).image,
                           healer().patch(halves, at, 10, QPointF(22, 4), 50, 50).image, halves.extent()));
    // Clone at hardness 0 and strength 0: peak 0.05, ramp from 0.05 r.
    const BrushDabResult c = healer().clone(halves, at, 20, QPointF(60, 0), 0, 0);
    EXPECT_NEAR(centreAfter(c, 0), 0.2f + 0.05f * 0.6f, 1e-5);
    EXPECT_NEAR(centreAfter(c, 10), 0.2f + 0.05f * (1 - 9.0f / 19) * 0.6f, 1e-4);
}

TEST(HealingBrushes, CloneCopiesOnlyTheSourceInsideTheImage) {
    const Image image = gradientImage(60, 40);
    // The source square reaches past the left edge by 5 columns.
    const BrushDabResult part = healer().clone(image, {20, 20}, 10, QPointF(-15, 0), 100, 100);
    EXPECT_EQ(part.changedRect, Rect(15, 10, 15, 20));
    const auto d = compare(part.image, image, image.extent(), part.changedRect);
    EXPECT_EQ(d.changedOutside, 0);
    EXPECT_GT(d.changed, 0);
    for (int y = 10; y < 30; ++y)
        for (int x = 10; x < 30; ++x) EXPECT_NEAR(pixel(part.image, x, y)[3], 1.0f, 1e-6) << x << "," << y;
    // Where the source lies wholly outside, nothing is copied.
    const BrushDabResult none = healer().clone(image, {20, 20}, 10, QPointF(-40, 0), 100, 100);
    EXPECT_TRUE(none.image.isSameRecipe(image));
    EXPECT_TRUE(none.changedRect.isNull());
}

TEST(HealingBrushes, MosaicBlocksOfAtLeastTwo) {
    const Rect e = photo().extent();
    const QPointF at(40.5, 30.5);
    const Image two = healer().mosaic(photo(), at, 20, 2).image;
    EXPECT_TRUE(samePixels(healer().mosaic(photo(), at, 20, 0).image, two, e));
    EXPECT_TRUE(samePixels(healer().mosaic(photo(), at, 20, 1).image, two, e));
    EXPECT_TRUE(samePixels(healer().mosaic(photo(), at, 20, NAN).image, two, e));
    EXPECT_FALSE(samePixels(healer().mosaic(photo(), at, 20, 3).image, two, e));
}

TEST(HealingBrushes, HealHidesASpotAndRedEyeDarkensThePupil) {
    // A dark spot on a smooth warm area.
    const Image spotted = painted(80, 80, [](int x, int y) {
        const bool spot = std::hypot(x - 40, y - 40) < 3;
        return spot ? std::array<float, 4>{0.05f, 0.05f, 0.05f, 1} : std::array<float, 4>{0.7f, 0.5f, 0.4f, 1};
    });
    const auto healed = pixel(healer().heal(spotted, {40.5, 40.5}, 6, std::nullopt).image, 40, 40);
    EXPECT_NEAR(healed[0], 0.7f, 0.02f);
    EXPECT_NEAR(healed[1], 0.5f, 0.02f);
    // A red pupil turns dark and nearly grey.
    const Image red = brushtest::solid(40, 40, {0.8f, 0.1f, 0.1f, 1});
    const auto pupil = pixel(healer().redEye(red, {20.5, 20.5}, 10).image, 20, 20);
    EXPECT_LT(pupil[0], 0.3f);
    EXPECT_LT(std::max({pupil[0], pupil[1], pupil[2]}) - std::min({pupil[0], pupil[1], pupil[2]}), 0.1f);
}
