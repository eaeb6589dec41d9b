/*
 * Tests the studio brush engine's flood mask on small synthetic photos whose colour varies by
 * column or row. Each test floods from a point and checks the result's bounding rectangle, the
 * mask's extent and coverage values. The tests cover how the seed point is rounded, the tolerance
 * scale, contiguous against global floods, corner pixels, anti-aliased edges, a large uniform
 * image, and the inputs that give no result. All calls go through flood(), which reaches one
 * shared engine with tolerance 0, contiguous filling and no anti-aliasing as defaults.
 */
#include "app/editor/brush/StudioBrushEngine.h"

#include "BrushTestUtil.h"

#include <gtest/gtest.h>

#include <functional>

using namespace imaging;
using brushtest::coverage;

namespace {

using Rgb = std::array<std::uint8_t, 3>;

// A w × h photo whose pixel colour is fn(column, row), rows counted from the bottom.
Image photo(int w, int h, const std::function<Rgb(int, int)>& fn) {
    // The buffer is stored top row first, so fn gets h - 1 - y to make its row argument count from
    // the bottom. For example, with h = 10, buffer row 0 calls fn(x, 9). Alpha is always opaque.
    PixelBuffer b = PixelBuffer::allocate(w, h, PixelBuffer::Format::RGBA8);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Rgb c = fn(x, h - 1 - y);
            std::uint8_t* d = b.data.data() + (std::size_t(y) * w + x) * 4;
            d[0] = c[0];
            d[1] = c[1];
            d[2] = c[2];
            d[3] = 255;
        }
    return Image::fromPixels(std::move(b));
}

// A function-local static gives every test the same engine, built on the first call.
const StudioBrushEngine& floodEngine() {
    static const StudioBrushEngine e;
    return e;
}

std::optional<FloodMask> flood(const Image& image, QPointF at, float tolerance = 0, bool contiguous = true,
                               bool antiAlias = false) {
    return floodEngine().buildFloodMask(image, at, tolerance, contiguous, antiAlias);
}

}  // namespace

// Seeds round to the nearest pixel, with halves away from zero. So -0.49 gives column 0, while
// -0.5 gives column -1, which is outside and yields no result. W - 0.51 gives column 19, while W -
// 0.5 gives column 20, which is outside. Rows count up, so y = 0.6 gives row 1 from the bottom,
// which is row H - 2 in the top-left rectangle. On the extent at (5, -7), x = 4.5 rounds to column
// 5, the first one, and y = 2.49 rounds to row 2, the top one, since -7 + 9 = 2.
TEST(FloodMask, SeedIsTheNearestPixelWithHalvesAwayFromZero) {
    // Every column and every row its own colour, so a flood at tolerance 0
    // finds exactly the seed's column (or row).
    const int W = 20, H = 10;
    // Columns step 12 apart (0 to 228) and rows step 20 apart (0 to 180). Every value fits in a
    // byte and is distinct, so tolerance 0 matches one line only.
    const Image columns = photo(W, H, [](int c, int) { return Rgb{std::uint8_t(c * 12), 0, 0}; });
    const Image rows = photo(W, H, [](int, int r) { return Rgb{0, std::uint8_t(r * 20), 0}; });
    const Image shifted = columns.transformed(AffineTransform::translation(5, -7));
    const Image shiftedRows = rows.transformed(AffineTransform::translation(5, -7));
    const struct {
        const char* name;
        const Image& image;
        QPointF at;
        std::optional<QRect> bounds;
    } cases[] = {
        {"x -0.49", columns, {-0.49, 5}, QRect(0, 0, 1, H)},
        {"x -0.5", columns, {-0.5, 5}, std::nullopt},
        {"x W-0.51", columns, {W - 0.51, 5}, QRect(W - 1, 0, 1, H)},
        {"x W-0.5", columns, {W - 0.5, 5}, std::nullopt},
        {"x 0.6", columns, {0.6, 5}, QRect(1, 0, 1, H)},
        {"y -0.49", rows, {5, -0.49}, QRect(0, H - 1, W, 1)},
        {"y -0.5", rows, {5, -0.5}, std::nullopt},
        {"y H-0.51", rows, {5, H - 0.51}, QRect(0, 0, W, 1)},
        {"y H-0.5", rows, {5, H - 0.5}, std::nullopt},
        {"y 0.6", rows, {5, 0.6}, QRect(0, H - 2, W, 1)},
        // On an extent at (5, -7) the rounding is of the point itself.
        {"offset x 4.5", shifted, {4.5, 0}, QRect(0, 0, 1, H)},
        {"offset x 4.49", shifted, {4.49, 0}, std::nullopt},
        {"offset x 5.6", shifted, {5.6, 0}, QRect(1, 0, 1, H)},
        {"offset y -7.49", shiftedRows, {10, -7.49}, QRect(0, H - 1, W, 1)},
        {"offset y -7.5", shiftedRows, {10, -7.5}, std::nullopt},
        {"offset y 2.49", shiftedRows, {10, 2.49}, QRect(0, 0, W, 1)},
        {"offset y 2.5", shiftedRows, {10, 2.5}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = flood(c.image, c.at);
        ASSERT_EQ(result.has_value(), c.bounds.has_value());
        if (!result) continue;
        // The rectangle is measured from the image's own top-left corner, even on the shifted
        // extent, while the mask keeps the image's extent.
        EXPECT_EQ(result->boundingPixelRectTopLeft, *c.bounds);
        EXPECT_EQ(result->mask.extent(), c.image.extent());
    }
}

// Tolerance t accepts a per-channel difference of up to t × 2.55. At 10 that is 25.5, so reds 100
// to 125 match, 26 columns. At 100 the limit reaches 255 and all 60 columns match. -5 acts like 0
// and 400 like 100. On this monotonic ramp, contiguous and global floods agree.
TEST(FloodMask, ToleranceIsAPerChannelStepOfTwoPointFiveFive) {
    // Red 100 at the left, one more per column to the right.
    const Image ramp = photo(60, 4, [](int c, int) { return Rgb{std::uint8_t(100 + c), 50, 50}; });
    const struct {
        float tolerance;
        int width;
    } rows[] = {{0, 1}, {10, 26}, {100, 60}, {-5, 1}, {400, 60}};
    for (const auto& r : rows) {
        for (bool contiguous : {true, false}) {
            SCOPED_TRACE(testing::Message() << r.tolerance << (contiguous ? " contiguous" : " global"));
            const auto result = flood(ramp, {0, 1}, r.tolerance, contiguous);
            ASSERT_TRUE(result);
            EXPECT_EQ(result->boundingPixelRectTopLeft, QRect(0, 0, r.width, 4));
        }
    }
    // Every channel counts, alpha none.
    const Image mixed = photo(3, 3, [](int c, int) { return c == 1 ? Rgb{0, 0, 26} : Rgb{0, 0, 0}; });
    // Column 1's blue of 26 exceeds 25.5. The global flood still spans all three columns through
    // columns 0 and 2, but it leaves column 1 at coverage 0.
    EXPECT_EQ(flood(mixed, {0, 0}, 10, false)->boundingPixelRectTopLeft, QRect(0, 0, 3, 3));
    EXPECT_EQ(coverage(flood(mixed, {0, 0}, 10, false)->mask, 1, 1), 0);
}

// Tolerance 5 allows a difference of 12.75, far below the gap between 250 and 0. The contiguous
// flood therefore stops at column 15, giving width 15, while the global flood matches both sides
// and still skips the line itself.
TEST(FloodMask, AOnePixelLineStopsTheContiguousFloodButNotTheGlobalOne) {
    const Image split = photo(30, 20, [](int c, int) { return c == 15 ? Rgb{0, 0, 0} : Rgb{250, 250, 250}; });
    const auto contiguous = flood(split, {5, 5}, 5, true);
    ASSERT_TRUE(contiguous);
    EXPECT_EQ(contiguous->boundingPixelRectTopLeft, QRect(0, 0, 15, 20));
    EXPECT_EQ(coverage(contiguous->mask, 20, 5), 0);
    EXPECT_EQ(coverage(contiguous->mask, 14, 5), 1);

    const auto global = flood(split, {5, 5}, 5, false);
    ASSERT_TRUE(global);
    EXPECT_EQ(global->boundingPixelRectTopLeft, QRect(0, 0, 30, 20));
    EXPECT_EQ(coverage(global->mask, 20, 5), 1);
    EXPECT_EQ(coverage(global->mask, 15, 5), 0);
}

// With y up, (0, H - 1) is the top-left pixel and (W - 1, 0) is the bottom-right one, which lies
// at row H - 1 in top-left terms. Each corner's colour is unique, so even the global flood finds
// one pixel.
TEST(FloodMask, CornerPixelsGiveCornerBoxes) {
    const int W = 12, H = 9;
    // The top-left and bottom-right pixels each a colour of their own.
    const Image corners = photo(W, H, [&](int c, int r) {
        if (c == 0 && r == H - 1) return Rgb{255, 0, 0};
        if (c == W - 1 && r == 0) return Rgb{0, 0, 255};
        return Rgb{90, 90, 90};
    });
    for (bool contiguous : {true, false}) {
        EXPECT_EQ(flood(corners, {0, H - 1}, 0, contiguous)->boundingPixelRectTopLeft, QRect(0, 0, 1, 1));
        EXPECT_EQ(flood(corners, {W - 1, 0}, 0, contiguous)->boundingPixelRectTopLeft, QRect(W - 1, H - 1, 1, 1));
    }
}

// The hard mask is exactly 0 or 1 along the row. The soft mask blends only the pixels next to the
// red/blue boundary: column 19 partly, column 20 a little, and columns 16 and 23 effectively not
// at all.
TEST(FloodMask, AntiAliasingSoftensTheEdgeByAboutAPixel) {
    const Image half = photo(40, 10, [](int c, int) { return c < 20 ? Rgb{200, 30, 30} : Rgb{30, 30, 200}; });
    const auto hard = flood(half, {5, 5}, 0, true, false);
    const auto soft = flood(half, {5, 5}, 0, true, true);
    ASSERT_TRUE(hard && soft);
    for (int c = 0; c < 40; ++c) {
        const float v = coverage(hard->mask, c, 5);
        EXPECT_TRUE(v == 0 || v == 1) << c;
    }
    EXPECT_EQ(soft->mask.extent(), half.extent());
    EXPECT_GT(coverage(soft->mask, 19, 5), 0.55f);
    EXPECT_LT(coverage(soft->mask, 19, 5), 0.8f);
    EXPECT_GT(coverage(soft->mask, 20, 5), 0.2f);
    EXPECT_LT(coverage(soft->mask, 20, 5), 0.45f);
    EXPECT_GT(coverage(soft->mask, 16, 5), 0.98f);
    EXPECT_LT(coverage(soft->mask, 23, 5), 0.02f);
    // The image's border is repeated, not faded.
    EXPECT_GT(coverage(soft->mask, 0, 0), 0.99f);
}

// A million matching pixels must all be filled, with no limit on the flood's size. Every fourth
// byte from index 3 is the rendered mask's alpha.
TEST(FloodMask, AUniformImageIsFilledWholeWithoutACap) {
    const Image uniform = brushtest::solid(1000, 1000, {0.3f, 0.6f, 0.2f, 1});
    for (bool contiguous : {true, false}) {
        SCOPED_TRACE(contiguous);
        const auto result = flood(uniform, {500, 500}, 0, contiguous);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->boundingPixelRectTopLeft, QRect(0, 0, 1000, 1000));
        const PixelBuffer bytes = brushtest::dataContext().render(result->mask, Rect(0, 0, 1000, 1000));
        std::size_t matched = 0;
        for (std::size_t i = 3; i < bytes.data.size(); i += 4) matched += bytes.data[i] == 255;
        EXPECT_EQ(matched, 1000u * 1000u);
    }
}

// No result comes back for one-pixel-thin images, an empty image, an unbounded one, one too large
// to render, or a NaN seed.
TEST(FloodMask, NoResultForThinOrUnrenderableImages) {
    EXPECT_FALSE(flood(brushtest::solid(1, 30, {1, 1, 1, 1}), {0, 5}));
    EXPECT_FALSE(flood(brushtest::solid(30, 1, {1, 1, 1, 1}), {5, 0}));
    EXPECT_FALSE(flood(Image(), {0, 0}));
    EXPECT_FALSE(flood(Image::constantColor(Color::white()), {0, 0}));  // unbounded
    // Too large to render: no bitmap, no result.
    EXPECT_FALSE(flood(Image::constantColor(Color::white()).cropped(Rect(0, 0, 200000, 100000)), {10, 10}));
    EXPECT_FALSE(flood(brushtest::solid(30, 30, {1, 1, 1, 1}), {std::nan(""), 5}));
    // The selection tools' name for the same flood.
    const Image split = photo(30, 20, [](int c, int) { return c == 15 ? Rgb{0, 0, 0} : Rgb{250, 250, 250}; });
    EXPECT_EQ(floodEngine().floodSelectionMask(split, {5, 5}, 5, true, false)->boundingPixelRectTopLeft,
              flood(split, {5, 5}, 5, true)->boundingPixelRectTopLeft);
}
