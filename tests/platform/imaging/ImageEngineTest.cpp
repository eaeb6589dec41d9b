#include "ImagingTestUtil.h"
#include "platform/imaging/TiledImage.h"
#include "platform/imaging/detail/ThreadPool.h"
#include "platform/imaging/detail/Transfer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace imaging;
using namespace imaging::testutil;

namespace {

const RenderContext& engineContext() {
    static const RenderContext c;
    return c;
}

Image grey100() { return solidF(100, 100, {0.5f, 0.5f, 0.5f, 1}); }

}  // namespace

TEST(ImagingExtent, TableOfRecipes) {
    const Image photo = Image::fromPixels(bitmap8(40, 30, [](int, int) { return std::array<std::uint8_t, 4>{9, 9, 9, 255}; }));
    struct Case {
        std::string name;
        Image image;
        Rect expected;
    } cases[] = {
        {"bitmap at origin", photo, Rect(0, 0, 40, 30)},
        {"constant colour is infinite", Image::constantColor(Color::white()), Rect::infinite()},
        {"generator is infinite", randomGenerator(), Rect::infinite()},
        {"default image is null", Image(), Rect::null()},
        {"null pixel buffer gives null", Image::fromPixels(PixelBuffer{}), Rect::null()},
        {"offset origin", photo.transformed(AffineTransform::translation(-15, 7)), Rect(-15, 7, 40, 30)},
        {"crop intersects", photo.cropped(Rect(30, 20, 50, 50)), Rect(30, 20, 10, 10)},
        {"crop of infinite", Image::constantColor(Color::black()).cropped(Rect(-3, -4, 5, 6)), Rect(-3, -4, 5, 6)},
        {"disjoint crop is null", photo.cropped(Rect(100, 100, 5, 5)), Rect::null()},
        {"zero-width crop is empty", photo.cropped(Rect(10, 10, 0, 5)), Rect(10, 10, 0, 5)},
        {"blur grows by 3 radius", gaussianBlur(photo, 4), Rect(-12, -12, 64, 54)},
        {"blur of infinite stays infinite", gaussianBlur(Image::constantColor(Color::white()), 4), Rect::infinite()},
        {"colour filter keeps extent", colorControls(photo, 1.2, 0, 1.1), Rect(0, 0, 40, 30)},
        {"clamp is infinite", photo.clampedToExtent(), Rect::infinite()},
        {"tile is infinite", affineTile(photo, AffineTransform::identity()), Rect::infinite()},
        {"lanczos scales extent", lanczosScaleTransform(photo, 0.5, 2), Rect(0, 0, 40, 15)},
        {"scale transform", photo.transformed(AffineTransform::scale(2, 3)), Rect(0, 0, 80, 90)},
        {"composite is union", photo.composited(photo.transformed(AffineTransform::translation(50, 0))),
         Rect(0, 0, 90, 30)},
        {"empty over photo", Image().composited(photo), Rect(0, 0, 40, 30)},
        {"blend with mask is union", blendWithMask(photo, photo.transformed(AffineTransform::translation(0, -10)), photo),
         Rect(0, -10, 40, 40)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Rect e = c.image.extent();
        EXPECT_EQ(e.isNull(), c.expected.isNull());
        EXPECT_EQ(e.isInfinite(), c.expected.isInfinite());
        if (!c.expected.isNull() && !c.expected.isInfinite()) {
            EXPECT_DOUBLE_EQ(e.x, c.expected.x);
            EXPECT_DOUBLE_EQ(e.y, c.expected.y);
            EXPECT_DOUBLE_EQ(e.width, c.expected.width);
            EXPECT_DOUBLE_EQ(e.height, c.expected.height);
        }
    }
    EXPECT_TRUE(Rect(10, 10, 0, 5).isEmpty());
    EXPECT_FALSE(Rect(10, 10, 0, 5).isNull());
}

// A scaled or shifted image is, pixel for pixel, the bilinear sample of its
// source at the pixel centre mapped back (transparent beyond the source, and
// for pixels whose centres fall outside the moved extent):
// downscales large enough to be read in parts, upscales, a mirror, a
// fractional shift, and the edges around each.
TEST(ImagingGeometry, ScaledAndShiftedPixelsAreBilinearSamplesOfTheSource) {
    struct Case {
        const char* name;
        int w, h;
        AffineTransform t;
    };
    const Case cases[] = {
        {"preview-like downscale", 97, 61, AffineTransform::scale(0.61, 0.61)},
        {"downscale read in parts", 700, 500, AffineTransform::scale(0.3, 0.27)},
        {"upscale", 23, 17, AffineTransform::scale(2.3, 1.7)},
        {"mirror", 40, 30, AffineTransform::scale(-0.7, 0.8).concatenating(AffineTransform::translation(50.3, 2))},
        {"fractional shift", 31, 19, AffineTransform::translation(0.37, -0.25)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto sourceAt = [&](int x, int yTopDown) {
            const float a = (x + yTopDown) % 5 == 0 ? 0.5f : 1.0f;
            return std::array<float, 4>{a * float(x % 7) / 7, a * float(yTopDown % 11) / 11, a * 0.3f, a};
        };
        const Image source = Image::fromPixels(bitmapF(c.w, c.h, sourceAt));
        const Image moved = source.transformed(c.t);
        const Rect area = moved.extent().integral().insetBy(-2, -2);
        const PixelBuffer got = engineContext().readArea(moved, area);
        const AffineTransform inv = c.t.inverted();
        const Rect extent = moved.extent();
        auto at = [&](int x, int y) {  // y up, transparent outside
            if (x < 0 || y < 0 || x >= c.w || y >= c.h) return std::array<float, 4>{0, 0, 0, 0};
            return sourceAt(x, c.h - 1 - y);
        };
        float worst = 0;
        for (int j = 0; j < got.height; ++j)
            for (int i = 0; i < got.width; ++i) {
                const double X = area.x + i + 0.5, Y = area.maxY() - 1 - j + 0.5;
                const bool shown = X > extent.x && X < extent.maxX() && Y > extent.y && Y < extent.maxY();
                const Point q = inv.apply(Point{X, Y});
                const float u = float(q.x - 0.5), v = float(q.y - 0.5);
                const int x0 = int(std::floor(u)), y0 = int(std::floor(v));
                const float ax = u - std::floor(u), ay = v - std::floor(v);
                for (int k = 0; k < 4; ++k) {
                    const float want = !shown ? 0.0f
                                              : at(x0, y0)[k] * ((1 - ax) * (1 - ay)) + at(x0 + 1, y0)[k] * (ax * (1 - ay)) +
                                                    at(x0, y0 + 1)[k] * ((1 - ax) * ay) + at(x0 + 1, y0 + 1)[k] * (ax * ay);
                    worst = std::max(worst, std::fabs(want - pxF(got, i, j)[k]));
                }
            }
        EXPECT_LT(worst, 1e-6f);
    }
}

TEST(ImagingRect, IntegralFloorsOriginAndCeilsFarEdge) {
    const Rect r = Rect(0.4, -1.2, 10.2, 3.3).integral();
    EXPECT_EQ(r, Rect(0, -2, 11, 5));
    EXPECT_EQ(Rect(2, 3, 4, 5).integral(), Rect(2, 3, 4, 5));
    EXPECT_TRUE(Rect::infinite().integral().isInfinite());
    EXPECT_TRUE(Rect::null().integral().isNull());
}

TEST(ImagingPlacement, YUpWithBottomLeftOriginAndTopDownBitmaps) {
    // A radial gradient centred near maxY must land near the top row of the bitmap.
    const Rect e(0, 0, 200, 100);
    const Image g = radialGradient(Point{e.midX(), e.maxY() - 0.15 * e.height}, 0, 30, Color::white(), Color::clear())
                        .cropped(e);
    const PixelBuffer b = engineContext().render(g, e);
    savePng(b, "placement-radial");
    int brightestRow = -1, best = -1;
    for (int y = 0; y < b.height; ++y)
        if (px8(b, 100, y)[3] > best) best = px8(b, 100, y)[3], brightestRow = y;
    EXPECT_NEAR(brightestRow, 15, 1);

    // Bitmap row 0 is the top: its pixel is found at y = height - 0.5.
    const Image bm = Image::fromPixels(bitmap8(4, 3, [](int, int y) {
        return y == 0 ? std::array<std::uint8_t, 4>{255, 0, 0, 255} : std::array<std::uint8_t, 4>{0, 0, 255, 255};
    }));
    EXPECT_FLOAT_EQ(engineContext().readPixel(bm, {1.5, 2.5})[0], 1.0f);
    EXPECT_FLOAT_EQ(engineContext().readPixel(bm, {1.5, 0.5})[2], 1.0f);
    // Rendering an offset window keeps the flip in one place.
    const PixelBuffer part = engineContext().render(bm, Rect(0, 1, 4, 2));
    EXPECT_EQ(px8(part, 0, 0)[0], 255);
    EXPECT_EQ(px8(part, 0, 1)[2], 255);
}

TEST(ImagingRender, SrgbRoundTripIsExactAndUnmanagedPassesData) {
    const PixelBuffer in = bitmap8(256, 1, [](int x, int) {
        return std::array<std::uint8_t, 4>{std::uint8_t(x), std::uint8_t(255 - x), std::uint8_t(x / 2), 255};
    });
    const Image img = Image::fromPixels(in);
    const PixelBuffer out = engineContext().render(img, img.extent());
    EXPECT_EQ(out.encoding, PixelBuffer::Encoding::SRGB);
    EXPECT_TRUE(out.premultiplied);
    EXPECT_EQ(out.data, in.data);
    // sRGB 128 is linear ~0.216 in the working space.
    EXPECT_NEAR(engineContext().readPixel(img, {128.5, 0.5})[0], 0.2158, 1e-3);

    const RenderContext raw(RenderOptions{false, false, 0});
    EXPECT_NEAR(raw.readPixel(img, {128.5, 0.5})[0], 128 / 255.0, 1e-6);
    const PixelBuffer rawOut = raw.render(img, img.extent());
    EXPECT_EQ(rawOut.encoding, PixelBuffer::Encoding::Data);
    EXPECT_EQ(rawOut.data, in.data);

    // Data bitmaps are never linearised.
    PixelBuffer mask = in;
    mask.encoding = PixelBuffer::Encoding::Data;
    EXPECT_NEAR(engineContext().readPixel(Image::fromPixels(mask), {128.5, 0.5})[0], 128 / 255.0, 1e-6);

    // Straight alpha in, premultiplied working values; float output keeps them.
    const Image half = Image::fromPixels(bitmap8(1, 1, [](int, int) { return std::array<std::uint8_t, 4>{255, 255, 255, 128}; }));
    const PixelBuffer f = engineContext().render(half, Rect(0, 0, 1, 1), PixelBuffer::Format::RGBA32F);
    EXPECT_EQ(f.encoding, PixelBuffer::Encoding::Linear);
    EXPECT_NEAR(pxF(f, 0, 0)[0], 128 / 255.0, 1e-5);
    EXPECT_NEAR(pxF(f, 0, 0)[3], 128 / 255.0, 1e-5);
    // Outside the extent is transparent black; null and infinite rects give null buffers.
    EXPECT_EQ(engineContext().readPixel(half, {5, 5})[3], 0.0f);
    EXPECT_TRUE(engineContext().render(half, Rect::infinite()).isNull());
    EXPECT_TRUE(engineContext().render(half, Rect::null()).isNull());
}

TEST(ImagingCompositing, PremultipliedOperatorsTable) {
    const std::array<float, 4> redHalf{0.5f, 0, 0, 0.5f}, blue{0, 0, 1, 1}, greyHalf{0.2f, 0.2f, 0.2f, 0.5f};
    const Image s = solidF(2, 2, redHalf), b = solidF(2, 2, blue), g = solidF(2, 2, greyHalf);
    struct Case {
        const char* name;
        Image image;
        std::array<float, 4> expected;
    } cases[] = {
        {"source over", sourceOverCompositing(s, b), {0.5f, 0, 0.5f, 1}},
        {"source over onto translucent", sourceOverCompositing(s, g), {0.6f, 0.1f, 0.1f, 0.75f}},
        {"source in", sourceInCompositing(s, g), {0.25f, 0, 0, 0.25f}},
        {"source out", sourceOutCompositing(s, g), {0.25f, 0, 0, 0.25f}},
        {"source atop", sourceAtopCompositing(s, g), {0.35f, 0.1f, 0.1f, 0.5f}},
        {"addition", additionCompositing(s, g), {0.7f, 0.2f, 0.2f, 1.0f}},
        {"multiply", multiplyCompositing(s, g), {0.1f, 0, 0, 0.25f}},
        {"maximum", maximumCompositing(s, g), {0.5f, 0.2f, 0.2f, 0.5f}},
        {"minimum", minimumCompositing(s, g), {0.2f, 0, 0, 0.5f}},
        {"dissolve half", dissolveTransition(s, b, 0.5), {0.25f, 0, 0.5f, 0.75f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto v = engineContext().readPixel(c.image, {1, 1});
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(v[k], c.expected[k], 1e-5) << k;
    }
    // Outside the top image, source-over shows the background unchanged.
    const Image wide = sourceOverCompositing(s, solidF(6, 2, blue));
    EXPECT_FLOAT_EQ(engineContext().readPixel(wide, {4.5, 1})[2], 1.0f);
}

TEST(ImagingBlendModes, W3CFormulasWithAlpha) {
    // Opaque: co = B(cb, cs).
    const float cb = 0.6f, cs = 0.3f;
    const Image top = solidF(1, 1, {cs, cs, cs, 1}), bottom = solidF(1, 1, {cb, cb, cb, 1});
    struct Case {
        BlendMode mode;
        float expected;
    } cases[] = {
        {BlendMode::multiply, cb * cs},
        {BlendMode::screen, cb + cs - cb * cs},
        {BlendMode::overlay, 1 - 2 * (1 - cb) * (1 - cs)},
        {BlendMode::darken, cs},
        {BlendMode::lighten, cb},
        {BlendMode::colorDodge, std::min(1.0f, cb / (1 - cs))},
        {BlendMode::colorBurn, 1 - std::min(1.0f, (1 - cb) / cs)},
        {BlendMode::hardLight, 2 * cb * cs},
        {BlendMode::softLight, cb - (1 - 2 * cs) * cb * (1 - cb)},
        {BlendMode::difference, cb - cs},
        {BlendMode::exclusion, cb + cs - 2 * cb * cs},
        {BlendMode::hue, cb},  // grey on grey: hue/saturation/colour keep the backdrop's lum
        {BlendMode::saturation, cb},
        {BlendMode::color, cb},
        {BlendMode::luminosity, cs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.mode));
        const auto v = engineContext().readPixel(blend(c.mode, top, bottom), {0.5, 0.5});
        EXPECT_NEAR(v[0], c.expected, 1e-5);
        EXPECT_NEAR(v[3], 1.0f, 1e-6);
    }
    // With alpha: co = cs(1-ab) + cb(1-as) + as*ab*B; ao = as + ab - as*ab.
    const Image s = solidF(1, 1, {0.4f, 0.1f, 0.0f, 0.5f});  // Cs = (0.8, 0.2, 0)
    const Image b = solidF(1, 1, {0.2f, 0.2f, 0.4f, 0.5f});  // Cb = (0.4, 0.4, 0.8)
    const auto v = engineContext().readPixel(blend(BlendMode::multiply, s, b), {0.5, 0.5});
    EXPECT_NEAR(v[0], 0.4f * 0.5f + 0.2f * 0.5f + 0.25f * 0.32f, 1e-5);
    EXPECT_NEAR(v[2], 0 + 0.4f * 0.5f + 0, 1e-5);
    EXPECT_NEAR(v[3], 0.75f, 1e-6);
    // Hue of red onto a grey keeps the grey's luminosity.
    const auto h = engineContext().readPixel(blend(BlendMode::color, solidF(1, 1, {1, 0, 0, 1}), solidF(1, 1, {0.5f, 0.5f, 0.5f, 1})),
                                   {0.5, 0.5});
    EXPECT_NEAR(0.3f * h[0] + 0.59f * h[1] + 0.11f * h[2], 0.5f, 1e-4);
    EXPECT_GT(h[0], h[1]);
}

TEST(ImagingBlendWithMask, BothMaskEncodingsGiveTheSameCoverage) {
    const Image fg = solidF(4, 4, {1, 0, 0, 1}), bg = solidF(4, 4, {0, 0, 1, 1});
    // White at 40 % alpha on transparent, and opaque 40 % grey given as data.
    const Image whiteOnClear = solidF(4, 4, {0.4f, 0.4f, 0.4f, 0.4f});
    PixelBuffer grey = bitmap8(4, 4, [](int, int) { return std::array<std::uint8_t, 4>{102, 102, 102, 255}; },
                               PixelBuffer::Encoding::Data);
    const Image opaqueGrey = Image::fromPixels(grey);
    struct Case {
        const char* name;
        Image mask;
    } cases[] = {{"white on transparent", whiteOnClear}, {"opaque grey", opaqueGrey}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto v = engineContext().readPixel(blendWithMask(fg, bg, c.mask), {1.5, 1.5});
        EXPECT_NEAR(v[0], 0.4f, 1e-3);
        EXPECT_NEAR(v[2], 0.6f, 1e-3);
        EXPECT_NEAR(v[3], 1.0f, 1e-5);
    }
    // Outside the mask the background stays.
    const auto out = engineContext().readPixel(blendWithMask(fg, bg, whiteOnClear.cropped(Rect(0, 0, 2, 4))), {3.5, 1.5});
    EXPECT_NEAR(out[2], 1.0f, 1e-6);
}

TEST(ImagingFilters, IdentityPointsLeavePixelsUnchanged) {
    // A colourful, partly transparent test picture.
    const Image src = Image::fromPixels(bitmap8(32, 24, [](int x, int y) {
        return std::array<std::uint8_t, 4>{std::uint8_t(x * 8), std::uint8_t(y * 10), std::uint8_t(255 - x * 4),
                                           std::uint8_t(x < 4 ? 128 : 255)};
    }));
    const std::function<Image(const Image&)> identities[] = {
        [](const Image& i) { return colorControls(i, 1, 0, 1); },
        [](const Image& i) { return exposureAdjust(i, 0); },
        [](const Image& i) { return colorMatrix(i); },
        [](const Image& i) { return temperatureAndTint(i, {6500, 0}, {6500, 0}); },
        [](const Image& i) { return temperatureAndTint(i, {5000, 10}, {5000, 10}); },
        [](const Image& i) { return vibrance(i, 0); },
        [](const Image& i) { return highlightShadowAdjust(i, 1, 0); },
        [](const Image& i) { return highlightShadowAdjust(i, 1, 0, 5); },
        [](const Image& i) { return colorInvert(colorInvert(i)); },
        [](const Image& i) { return dissolveTransition(i, Image::constantColor(Color::white()), 0); },
        [](const Image& i) { return sharpenLuminance(i, 0); },
        [](const Image& i) { return unsharpMask(i, 2.5, 0); },
        [](const Image& i) { return gaussianBlur(i, 0); },
        [](const Image& i) { return vignette(i, 0, 10); },
        [](const Image& i) { return lanczosScaleTransform(i, 1); },
        [](const Image& i) { return i.transformed(AffineTransform::identity()); },
        [](const Image& i) { return i.transformed(AffineTransform::translation(3, 0)).transformed(AffineTransform::translation(-3, 0)); },
        [](const Image& i) { return affineTile(i, AffineTransform::identity()).cropped(i.extent()); },
        [](const Image& i) { return i.clampedToExtent().cropped(i.extent()); },
        [](const Image& i) { return blend(BlendMode::multiply, Image::constantColor(Color::clear()).cropped(i.extent()), i); },
        [](const Image& i) { return sourceOverCompositing(Image::constantColor(Color::clear()), i).cropped(i.extent()); },
        [](const Image& i) { return blendWithMask(Image::constantColor(Color::white()), i, Image()).cropped(i.extent()); },
        [](const Image& i) { return materialize(i); },
    };
    const PixelBuffer ref = engineContext().render(src, src.extent());
    int index = 0;
    for (const auto& f : identities) {
        SCOPED_TRACE(index++);
        const Image out = f(src);
        EXPECT_EQ(out.extent(), src.extent());
        const PixelBuffer b = engineContext().render(out, src.extent());
        ASSERT_EQ(b.data.size(), ref.data.size());
        int worst = 0;
        for (std::size_t k = 0; k < b.data.size(); ++k) worst = std::max(worst, std::abs(int(b.data[k]) - int(ref.data[k])));
        EXPECT_LE(worst, 1);
    }
}

TEST(ImagingFilters, DirectionsFollowDocumentedMeanings) {
    const Image grey = grey100();
    const Image colour = solidF(100, 100, {0.4f, 0.2f, 0.1f, 1});
    auto at = [](const Image& i, double x = 50, double y = 50) { return engineContext().readPixel(i, {x, y}); };

    // Exposure +1 doubles linear values, -1 halves them.
    EXPECT_NEAR(at(exposureAdjust(grey, 1))[0], 1.0f, 1e-6);
    EXPECT_NEAR(at(exposureAdjust(grey, -1))[0], 0.25f, 1e-6);

    // Temperature: a target above the neutral warms, below cools.
    const auto warm = at(temperatureAndTint(grey, {6500, 0}, {8500, 0}));
    const auto cool = at(temperatureAndTint(grey, {6500, 0}, {4500, 0}));
    EXPECT_GT(warm[0], warm[2]);
    EXPECT_LT(cool[0], cool[2]);
    // Tint: a target tint above the neutral one goes magenta (less green), below green.
    const auto magenta = at(temperatureAndTint(grey, {6500, 0}, {6500, 30}));
    const auto green = at(temperatureAndTint(grey, {6500, 0}, {6500, -30}));
    EXPECT_LT(magenta[1], magenta[0]);
    EXPECT_GT(green[1], green[0]);

    // Colour controls: saturation 0 greys, contrast > 1 spreads about mid grey,
    // brightness adds.
    const auto flat = at(colorControls(colour, 0, 0, 1));
    EXPECT_NEAR(flat[0], flat[2], 1e-4);
    const Image dark = solidF(4, 4, {0.05f, 0.05f, 0.05f, 1});
    EXPECT_LT(at(colorControls(dark, 1, 0, 1.5), 2, 2)[0], 0.05f);
    EXPECT_GT(at(colorControls(solidF(4, 4, {0.8f, 0.8f, 0.8f, 1}), 1, 0, 1.5), 2, 2)[0], 0.8f);
    EXPECT_GT(at(colorControls(grey, 1, 0.1, 1))[0], 0.5f);

    // Vibrance raises saturation of a muted colour.
    const auto vib = at(vibrance(colour, 0.8));
    EXPECT_GT(vib[0] - vib[2], 0.4f - 0.1f);

    // Highlight amount below 1 pulls a bright pixel down; shadow amount lifts a dark one.
    EXPECT_LT(at(highlightShadowAdjust(solidF(4, 4, {0.9f, 0.9f, 0.9f, 1}), 0.3, 0), 2, 2)[0], 0.85f);
    EXPECT_GT(at(highlightShadowAdjust(dark, 1, 0.8), 2, 2)[0], 0.06f);
    EXPECT_LT(at(highlightShadowAdjust(dark, 1, -0.8), 2, 2)[0], 0.05f);

    // Invert of black is white; alpha is kept.
    const auto inv = at(colorInvert(solidF(4, 4, {0, 0, 0, 0.5f})), 2, 2);
    EXPECT_NEAR(inv[0], 0.5f, 1e-4);
    EXPECT_NEAR(inv[3], 0.5f, 1e-6);

    // Colour matrix: rows and bias act on un-premultiplied colour.
    const auto m = at(colorMatrix(solidF(4, 4, {0.25f, 0, 0, 0.5f}), {0, 0, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0},
                                  {0, 0, 0, 1}, {0.1, 0, 0, 0}),
                      2, 2);
    EXPECT_NEAR(m[0], 0.05f, 1e-5);  // bias 0.1 un-premultiplied, times alpha 0.5
    EXPECT_NEAR(m[1], 0.25f, 1e-5);  // green took red (0.5) times alpha 0.5

    // Blur spreads an edge; unsharp mask and luminance sharpening steepen it.
    const Image edge = Image::fromPixels(bitmapF(40, 10, [](int x, int) {
        const float v = x < 20 ? 0.2f : 0.6f;
        return std::array<float, 4>{v, v, v, 1};
    }));
    EXPECT_GT(at(gaussianBlur(edge, 3), 18.5, 5)[0], 0.2f);
    EXPECT_LT(at(unsharpMask(edge, 2, 1), 18.5, 5)[0], 0.2f);
    EXPECT_GT(at(sharpenLuminance(edge, 1, 2), 21.5, 5)[0], 0.6f);
    // Sharpening keeps a flat image flat up to its edges (no rims).
    for (const Image& sharp : {unsharpMask(grey, 2.5, 1), sharpenLuminance(grey, 1, 2)}) {
        EXPECT_NEAR(at(sharp, 0.5, 0.5)[0], 0.5f, 1e-4);
        EXPECT_NEAR(at(sharp, 0.5, 0.5)[3], 1.0f, 1e-6);
    }
    // The blurred edge is transparent-fading, the blur preserves mass.
    EXPECT_NEAR(at(gaussianBlur(grey, 5))[0], 0.5f, 1e-4);
    EXPECT_LT(at(gaussianBlur(grey, 5), 0.5, 50)[3], 0.75f);

    // Vignette darkens corners, not the centre.
    const Image v = vignette(grey, 1, 50);
    EXPECT_NEAR(at(v)[0], 0.5f, 1e-4);
    EXPECT_LT(at(v, 0.5, 0.5)[0], 0.4f);

    // Lanczos halving of a flat image keeps the value and edges.
    const Image half = lanczosScaleTransform(grey, 0.5);
    EXPECT_NEAR(at(half, 0.5, 0.5)[0], 0.5f, 1e-4);
    EXPECT_NEAR(at(half, 25, 25)[0], 0.5f, 1e-4);

    // The random generator is opaque with a mean near 0.5.
    const PixelBuffer noise = engineContext().readArea(randomGenerator(), Rect(-50, -50, 100, 100));
    double sum = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            EXPECT_EQ(pxF(noise, x, y)[3], 1.0f);
            sum += pxF(noise, x, y)[1];
        }
    EXPECT_NEAR(sum / 10000, 0.5, 0.02);

    // Linear gradient runs from color0 at point0 to color1 at point1.
    const Image lg = linearGradient({0, 0}, {100, 0}, Color::linear(0, 0, 0), Color::linear(1, 1, 1));
    EXPECT_NEAR(at(lg, 0.5, 3)[0], 0.005f, 1e-4);
    EXPECT_NEAR(at(lg, 50, 3)[0], 0.5f, 1e-2);
    EXPECT_NEAR(at(lg, 300, 3)[0], 1.0f, 1e-6);

    // Star shine: bright at the centre, rays reach further along the cross angle.
    const Image star = starShineGenerator({0, 0}, Color::white(), 10, 15, 0, 0, 2.5);
    EXPECT_GT(at(star, 0.5, 0.5)[3], 0.9f);
    EXPECT_GT(at(star, 60.5, 0.5)[3], at(star, 42.5, 42.5)[3]);

    // Affine transform samples bilinearly between pixels.
    const Image two = Image::fromPixels(bitmapF(2, 1, [](int x, int) {
        return x == 0 ? std::array<float, 4>{0, 0, 0, 1} : std::array<float, 4>{1, 1, 1, 1};
    }));
    EXPECT_NEAR(at(two.transformed(AffineTransform::translation(0.5, 0)), 1.0, 0.5)[0], 0.5f, 1e-5);
    // Clamp repeats edge pixels; tiling repeats the tile.
    EXPECT_NEAR(at(two.clampedToExtent(), 100, -40)[0], 1.0f, 1e-6);
    EXPECT_NEAR(at(affineTile(two, AffineTransform::identity()), 10.5, 7.5)[0], 0.0f, 1e-6);
    EXPECT_NEAR(at(affineTile(two, AffineTransform::identity()), -0.5, 7.5)[0], 1.0f, 1e-6);
}

// A tile shifted by whole pixels shows its own pixels wrapped around, in
// renders that start anywhere and span several repeats; a tile placed off
// the origin wraps from its own corner.
TEST(ImagingFilters, TileShiftedByWholePixelsWrapsItsPixels) {
    constexpr int kW = 5, kH = 3;
    const Image tile = Image::fromPixels(bitmapF(kW, kH, [](int x, int yTop) {
        return std::array<float, 4>{float(x) / kW, float(kH - 1 - yTop) / kH, 0.25f, 1};
    }));
    const RenderContext plain(RenderOptions{false, false, 0});
    auto wrap = [](int v, int n) { return ((v % n) + n) % n; };
    for (const Point origin : {Point{0, 0}, Point{-7, 4}})
        for (const Point shift : {Point{0, 0}, Point{2, -1}, Point{-13, 8}, Point{1000003, -999999}}) {
            const Image placed = tile.transformed(AffineTransform::translation(origin.x, origin.y));
            const Image shifted = affineTile(placed, AffineTransform::translation(shift.x, shift.y));
            const Rect area(-11, -6, 23, 13);
            const PixelBuffer out = plain.render(shifted, area, PixelBuffer::Format::RGBA32F);
            const float* px = reinterpret_cast<const float*>(out.data.data());
            int wrong = 0;
            for (int y = -6; y < 7; ++y)
                for (int x = -11; x < 12; ++x) {
                    const int sx = wrap(x - int(shift.x) - int(origin.x), kW), sy = wrap(y - int(shift.y) - int(origin.y), kH);
                    const float* p = px + (std::size_t(6 - y) * 23 + std::size_t(x + 11)) * 4;
                    wrong += p[0] != float(sx) / kW || p[1] != float(sy) / kH || p[3] != 1;
                }
            EXPECT_EQ(wrong, 0) << "origin " << origin.x << "," << origin.y << " shift " << shift.x << "," << shift.y;
        }
}

TEST(ImagingFilters, WideBlursMatchAnExactGaussian) {
    // A bright line and a square across the 256-pixel render tile seam: the
    // reduced-resolution path for wide radii must stay close to a
    // straightforward Gaussian, and tiles must agree at their seams.
    const int w = 300, h = 90;
    auto value = [&](int x, int y) { return (x == 40 || (x > 245 && x < 265 && y > 30 && y < 50)) ? 1.0f : 0.1f; };
    const Image src = Image::fromPixels(bitmapF(w, h, [&](int x, int y) {
        const float v = value(x, h - 1 - y);  // bitmap rows are top-down
        return std::array<float, 4>{v, v, v, 1};
    }));
    for (double sigma : {2.0, 5.0, 10.0}) {
        SCOPED_TRACE(sigma);
        const int k = int(std::ceil(3 * sigma));
        std::vector<double> g(2 * k + 1);
        double sum = 0;
        for (int i = -k; i <= k; ++i) sum += g[i + k] = std::exp(-i * i / (2 * sigma * sigma));
        for (double& v : g) v /= sum;
        const PixelBuffer out = engineContext().readArea(gaussianBlur(src, sigma), Rect(0, 0, w, h));
        double worst = 0;
        for (int y = 0; y < h; y += 3)
            for (int x = 0; x < w; x += 3) {
                double ref = 0;
                for (int j = -k; j <= k; ++j)
                    for (int i = -k; i <= k; ++i) {
                        const int sx = x + i, sy = y + j;
                        if (sx < 0 || sy < 0 || sx >= w || sy >= h) continue;
                        ref += g[i + k] * g[j + k] * value(sx, sy);  // value() takes y-up here
                    }
                worst = std::max(worst, std::fabs(ref - pxF(out, x, h - 1 - y)[0]));
            }
        EXPECT_LT(worst, 0.012);
    }
}

// Tiles that keep a bitmap's bytes read as the bitmap's own working values
// rounded to half floats, whether a row is opaque (read from a table) or
// holds translucent pixels (decoded), in managed and plain renders.
TEST(ImagingTiledStorage, ByteTilesReadAsTheBitmapRoundedToHalfFloats) {
    const int w = 300, h = 20;
    const Image photo = Image::fromPixels(bitmap8(w, h, [](int x, int y) {
        const std::uint8_t a = y % 4 == 1 && x % 7 == 3 ? std::uint8_t(x % 256) : 255;
        return std::array<std::uint8_t, 4>{std::uint8_t(x), std::uint8_t(y * 13), std::uint8_t(x ^ (y * 5)), a};
    }));
    for (const bool managed : {true, false}) {
        const RenderContext c(RenderOptions{false, managed, 0});
        const TiledImage tiles = TiledImage::materialize(photo, c);
        const PixelBuffer direct = c.render(photo, photo.extent(), PixelBuffer::Format::RGBA32F);
        const PixelBuffer stored = c.render(tiles.image(), photo.extent(), PixelBuffer::Format::RGBA32F);
        ASSERT_EQ(direct.data.size(), stored.data.size());
        const std::size_t n = direct.data.size() / sizeof(float);
        std::vector<float> expected(n);
        std::vector<std::uint16_t> halfs(n);
        std::memcpy(expected.data(), direct.data.data(), n * sizeof(float));
        imaging::detail::floatsToHalfs(expected.data(), halfs.data(), n);
        imaging::detail::halfsToFloats(halfs.data(), expected.data(), n);
        EXPECT_EQ(std::memcmp(expected.data(), stored.data.data(), n * sizeof(float)), 0) << "managed " << managed;
    }
}

TEST(ImagingTiledStorage, MaterialiseSharesUntouchedTilesAcrossEdits) {
    const int w = 1000, h = 700;
    const Image photo = Image::fromPixels(bitmap8(w, h, [](int x, int y) {
        return std::array<std::uint8_t, 4>{std::uint8_t(x), std::uint8_t(y), std::uint8_t(x ^ y), 255};
    }));
    const TiledImage base = TiledImage::materialize(photo);
    EXPECT_EQ(base.extent(), Rect(0, 0, w, h));
    constexpr int T = TiledImage::kTileSize;
    EXPECT_EQ(base.tileCount(), std::size_t(((w + T - 1) / T) * ((h + T - 1) / T)));
    // Round trip keeps 8-bit pixels exactly.
    EXPECT_EQ(engineContext().render(base.image(), base.extent()).data, engineContext().render(photo, photo.extent()).data);

    // 40 small brush dabs, each committed as a new version.
    // Tiles a dab's whole-pixel box meets.
    auto tilesMet = [](const Rect& r) {
        const int x0 = int(r.minX()), y0 = int(r.minY()), x1 = int(r.maxX()) - 1, y1 = int(r.maxY()) - 1;
        return std::size_t((x1 / T - x0 / T + 1) * (y1 / T - y0 / T + 1));
    };
    std::size_t touched = 0;
    std::vector<TiledImage> history{base};
    for (int i = 0; i < 40; ++i) {
        const Point c{30.0 + i * 20, 100.0 + (i % 5) * 10};
        const Image dab = radialGradient(c, 0, 8, Color::white(), Color::clear()).cropped(Rect(c.x - 8, c.y - 8, 16, 16));
        const TiledImage prev = history.back();  // a copy: push_back may reallocate
        history.push_back(prev.replacingRegion(dab.composited(prev.image()), Rect(c.x - 8, c.y - 8, 16, 16)));
        const std::size_t met = tilesMet(Rect(c.x - 8, c.y - 8, 16, 16));
        EXPECT_LE(met, std::size_t(4));
        EXPECT_EQ(history.back().sharedTileCount(prev), prev.tileCount() - met);
        touched += met;
    }
    // The dab is there, everything else unchanged.
    EXPECT_GT(engineContext().readPixel(history.back().image(), {30.5, 100.5})[1], 0.9f);
    EXPECT_EQ(engineContext().render(history.back().image(), Rect(300, 300, 400, 300)).data,
              engineContext().render(photo, Rect(300, 300, 400, 300)).data);
    // History stores each touched tile once per edit, not 40 copies of the image.
    std::size_t changed = 0;
    for (std::size_t i = 1; i < history.size(); ++i)
        changed += history[i].tileCount() - history[i].sharedTileCount(history[i - 1]);
    EXPECT_EQ(changed, touched);
    EXPECT_LE(changed, std::size_t(160));
    // Depth stays bounded: the latest version is a single tiled source.
    EXPECT_EQ(history.back().image().extent(), base.extent());
}

TEST(ImagingRender, CachedIntermediatesAndConcurrentRendersGiveTheSameResults) {
    const Image photo = Image::fromPixels(bitmap8(400, 300, [](int x, int y) {
        return std::array<std::uint8_t, 4>{std::uint8_t(x * 7), std::uint8_t(y * 3), std::uint8_t((x * y) >> 4), 255};
    }));
    const Image blurred = gaussianBlur(photo, 6).cropped(photo.extent());
    const RenderContext cached;
    const RenderContext plain(RenderOptions{false, true, 0});
    for (double ev : {0.0, 0.5, -1.0, 0.5}) {
        SCOPED_TRACE(ev);
        const Image img = exposureAdjust(blurred, ev);
        EXPECT_EQ(cached.render(img, photo.extent()).data, plain.render(img, photo.extent()).data);
    }
    cached.clearCaches();
    EXPECT_EQ(cached.render(blurred, photo.extent()).data, plain.render(blurred, photo.extent()).data);

    // Two callers at once share the pool and the cache.
    const PixelBuffer expected = plain.render(vignette(blurred, 0.5, 200), photo.extent());
    PixelBuffer a, b;
    std::thread t1([&] { a = cached.render(vignette(blurred, 0.5, 200), photo.extent()); });
    std::thread t2([&] { b = cached.render(vignette(blurred, 0.5, 200), photo.extent()); });
    t1.join();
    t2.join();
    EXPECT_EQ(a.data, expected.data);
    EXPECT_EQ(b.data, expected.data);
}

TEST(ImagingRender, TileSizeNeverChangesAShrinkOrAGrowth) {
    // A Lanczos scale filters its source rows in bands that slide down a
    // tile: one tile over everything slides through many bands, 16-pixel
    // tiles through one each, and every tiling gives the same pixels.
    const Image photo = exposureAdjust(Image::fromPixels(bitmap8(1200, 900, [](int x, int y) {
        return std::array<std::uint8_t, 4>{std::uint8_t(x * 7 + y), std::uint8_t(y * 3), std::uint8_t((x * y) >> 4), 255};
    })), 0.5);
    for (double scale : {0.3, 0.48, 0.9, 1.7}) {
        SCOPED_TRACE(scale);
        const Image scaled = lanczosScaleTransform(photo, scale);
        const Rect area = scaled.extent().integral();
        const PixelBuffer expected = RenderContext(RenderOptions{false, true, 0, false, 16}).render(scaled, area);
        ASSERT_FALSE(expected.isNull());
        for (int tile : {128, 256, 4096})
            EXPECT_EQ(RenderContext(RenderOptions{false, true, 0, false, tile}).render(scaled, area).data, expected.data)
                << tile;
    }
}

TEST(ImagingThreadPool, AFailingItemReachesTheCallerAndThePoolLivesOn) {
    auto& pool = imaging::detail::ThreadPool::shared();
    std::atomic<int> ran{0};
    EXPECT_THROW(pool.parallelFor(1000,
                                  [&](int i) {
                                      ++ran;
                                      if (i == 3) throw std::bad_alloc();
                                  }),
                 std::bad_alloc);
    // The pool keeps working afterwards.
    std::atomic<int> sum{0};
    pool.parallelFor(100, [&](int i) { sum += i; });
    EXPECT_EQ(sum.load(), 4950);
}
