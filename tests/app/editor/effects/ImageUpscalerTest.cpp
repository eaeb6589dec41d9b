/*
 * Exercises ImageUpscaler's three presets and their raw names, the fit-scale rule, the extents of
 * its results, the 30000-pixel side limit and the sharpening after resampling. Most cases run on
 * flat(), a constant colour cropped to a rectangle, so only geometry and recipe identity are
 * compared. The last test renders a synthetic photo through a RenderContext and compares it with a
 * plain Lanczos 2× scale. Every test stands alone and is table-driven, with SCOPED_TRACE naming
 * the failing row.
 */
#include "app/editor/effects/ImageUpscaler.h"
#include "platform/imaging/Filters.h"
#include "platform/imaging/RenderContext.h"
#include "TestPaths.h"
#include "support/SyntheticPhoto.h"

#include <QImage>

#include <gtest/gtest.h>
#include <cmath>

using namespace imaging;
using Preset = ImageUpscaler::Preset;

namespace {
// A constant colour cropped to r gives an image whose extent is exactly r, with no content worth
// comparing.
Image flat(const Rect& r) { return Image::constantColor(Color(0.4f, 0.5f, 0.6f)).cropped(r); }
}  // namespace

TEST(ImageUpscaler, Presets) {
    // In the table, twoX carries a fixed scale and the two enhance presets a target long edge; no
    // preset here has both.
    EXPECT_EQ(allCases<Preset>(), (std::vector<Preset>{Preset::twoX, Preset::enhance4K, Preset::enhance8K}));
    struct Case {
        Preset preset;
        const char* raw;
        std::optional<double> scale;
        std::optional<int> target;
    };
    const Case cases[] = {
        {Preset::twoX, "Upscale 2x", 2.0, std::nullopt},
        {Preset::enhance4K, "Enhance to 4K", std::nullopt, 3840},
        {Preset::enhance8K, "Enhance to 8K", std::nullopt, 7680},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(rawValue(c.preset), c.raw);
        EXPECT_EQ(fromRaw<Preset>(c.raw), c.preset);
        EXPECT_EQ(ImageUpscaler::scaleFactor(c.preset), c.scale);
        EXPECT_EQ(ImageUpscaler::targetLongEdge(c.preset), c.target);
    }
    // Matching is exact: a change of case, the enum identifier or an empty string all give
    // nullopt.
    for (const char* raw : {"upscale 2x", "twoX", "Enhance to 4k", ""})
        EXPECT_EQ(fromRaw<Preset>(raw), std::nullopt) << raw;
}

TEST(ImageUpscaler, FitScale) {
    struct Case {
        double longEdge;
        int target;
        std::optional<double> scale;
    };
    // The scale is target / longEdge: 1920 to 3840 gives 2.0, and 5000 gives 0.768. 3841 gives
    // 0.99974, which lies within 0.001 of 1, so it becomes exactly 1.0; 3830 gives 1.00261 and is
    // kept. A side or target of zero or below gives nothing, and so does a long edge of 1. 384000
    // would give 0.01, which is refused, while 383000 gives about 0.010026, which is kept.
    const Case cases[] = {
        {1920, 3840, 2.0},
        {3840, 3840, 1.0},
        {3841, 3840, 1.0},          // within 0.001 of 1: sharpen only
        {3830, 3840, 3840.0 / 3830},  // just outside
        {5000, 3840, 0.768},        // a fit scales down too
        {1, 3840, std::nullopt},
        {0, 3840, std::nullopt},
        {100, 0, std::nullopt},
        {100, -5, std::nullopt},
        {384000, 3840, std::nullopt},  // factor 0.01 is not applied
        {383000, 3840, 3840.0 / 383000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.longEdge);
        const auto s = ImageUpscaler::fitScale(c.longEdge, c.target);
        // Presence is compared with ASSERT first, so the value is read only when both hold one.
        ASSERT_EQ(s.has_value(), c.scale.has_value());
        if (s) {
            EXPECT_DOUBLE_EQ(*s, *c.scale);
        }
    }
}

TEST(ImageUpscaler, ResultExtents) {
    struct Case {
        const char* name;
        Rect input;
        std::function<Image(const Image&)> op;
        Rect expected;
        bool unchanged;  // the input recipe itself comes back
    };
    // Worked cases: 5000 × 3000 fitted to 4K uses 0.768, so 3000 becomes 2304. Portrait 1000 ×
    // 2000 to 8K fits the height, 7680 / 2000 = 3.84, so the width becomes 3840. 10.3 × 5 doubles
    // to 20.6 × 10. 15000 wide doubled is exactly 30000, which is still allowed.
    const Case cases[] = {
        {"1920x1080 to 4K", Rect(0, 0, 1920, 1080), [](const Image& i) { return ImageUpscaler::apply(Preset::enhance4K, i); },
         Rect(0, 0, 3840, 2160), false},
        {"3840x2000 to 4K only sharpens", Rect(0, 0, 3840, 2000),
         [](const Image& i) { return ImageUpscaler::apply(Preset::enhance4K, i); }, Rect(0, 0, 3840, 2000), false},
        {"5000x3000 to 4K fits down", Rect(0, 0, 5000, 3000),
         [](const Image& i) { return ImageUpscaler::apply(Preset::enhance4K, i); }, Rect(0, 0, 3840, 2304), false},
        {"portrait 1000x2000 to 8K", Rect(0, 0, 1000, 2000),
         [](const Image& i) { return ImageUpscaler::apply(Preset::enhance8K, i); }, Rect(0, 0, 3840, 7680), false},
        {"1x1 to 4K", Rect(0, 0, 1, 1), [](const Image& i) { return ImageUpscaler::apply(Preset::enhance4K, i); },
         Rect(0, 0, 1, 1), true},
        {"1x1 to 8K", Rect(0, 0, 1, 1), [](const Image& i) { return ImageUpscaler::apply(Preset::enhance8K, i); },
         Rect(0, 0, 1, 1), true},
        {"100x60 twice", Rect(0, 0, 100, 60), [](const Image& i) { return ImageUpscaler::apply(Preset::twoX, i); },
         Rect(0, 0, 200, 120), false},
        {"fractional grows to whole pixels", Rect(0, 0, 10.3, 5), [](const Image& i) { return ImageUpscaler::apply(Preset::twoX, i); },
         Rect(0, 0, 20.6, 10), false},
        {"scale 0.005 leaves it", Rect(0, 0, 100, 60), [](const Image& i) { return ImageUpscaler::upscaleByScale(i, 0.005); },
         Rect(0, 0, 100, 60), true},
        {"scale 0.5 halves", Rect(0, 0, 100, 60), [](const Image& i) { return ImageUpscaler::upscaleByScale(i, 0.5); },
         Rect(0, 0, 50, 30), false},
        {"exactly 30000 after 2x", Rect(0, 0, 15000, 10), [](const Image& i) { return ImageUpscaler::apply(Preset::twoX, i); },
         Rect(0, 0, 30000, 20), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Image in = flat(c.input);
        const Image out = c.op(in);
        // Resampled edges may sit a rounding error inside a whole pixel; the
        // bitmap they give is the whole-pixel rectangle.
        EXPECT_EQ(out.extent().integral(), c.expected.integral());
        EXPECT_NEAR(out.extent().width, c.expected.width, 1e-6);
        EXPECT_NEAR(out.extent().height, c.expected.height, 1e-6);
        // The recipe comes back untouched only for the 1 × 1 fits and scale 0.005. The
        // sharpen-only 3840 × 2000 case keeps its size but is a new recipe.
        EXPECT_EQ(out.isSameRecipe(in), c.unchanged);
    }
    // An empty image comes back as it is.
    const Image empty;
    // A default-constructed empty Image comes back as the same recipe from both fit presets.
    EXPECT_TRUE(ImageUpscaler::apply(Preset::enhance4K, empty).isSameRecipe(empty));
    EXPECT_TRUE(ImageUpscaler::apply(Preset::enhance8K, empty).isSameRecipe(empty));
}

TEST(ImageUpscaler, RefusesSidesAboveTheEditorLimit) {
    struct Case {
        const char* name;
        Rect input;
        std::function<Image(const Image&)> op;
    };
    const Case cases[] = {
        {"2x of 15001 wide", Rect(0, 0, 15001, 10), [](const Image& i) { return ImageUpscaler::apply(Preset::twoX, i); }},
        {"2x of 20000 high", Rect(0, 0, 10, 20000), [](const Image& i) { return ImageUpscaler::apply(Preset::twoX, i); }},
        {"scale 3 of 10001", Rect(0, 0, 10001, 10), [](const Image& i) { return ImageUpscaler::upscaleByScale(i, 3); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each operation must throw TooLarge, and returning normally records a failure. 15001 × 2
        // = 30002, 20000 × 2 = 40000 and 10001 × 3 = 30003 all pass the 30000 limit.
        try {
            c.op(flat(c.input));
            ADD_FAILURE() << "expected a refusal";
        } catch (const ImageUpscaler::TooLarge& e) {
            EXPECT_STREQ(e.what(), "Image too large to upscale: the result would exceed 30000 pixels per side");
        }
    }
    // Fits never exceed their target, so the largest photo the editor keeps still fits.
    const Rect fitted = ImageUpscaler::apply(Preset::enhance8K, flat(Rect(0, 0, 30000, 100))).extent().integral();
    EXPECT_EQ(fitted, Rect(0, 0, 7680, 26));
}

TEST(ImageUpscaler, SharpensAfterResampling) {
    RenderContext ctx;
    const Image photo = Image::fromPixels(testsupport::makeSyntheticPhoto(96, 64));
    // 96 × 64 to a long edge of 192 is a factor of 2, giving 192 × 128, the same geometry as the
    // plain Lanczos reference below.
    const Image up = ImageUpscaler::upscaleToLongEdge(photo, 192);
    const Image plain = lanczosScaleTransform(photo, 2.0);
    ASSERT_EQ(up.extent(), Rect(0, 0, 192, 128));
    // Both images are read over the upscaled extent. The bytes are viewed as floats, so n counts
    // float components. The loop tracks the largest difference per component and the two means.
    const PixelBuffer a = ctx.readArea(up, up.extent()), b = ctx.readArea(plain, up.extent());
    const auto* fa = reinterpret_cast<const float*>(a.data.data());
    const auto* fb = reinterpret_cast<const float*>(b.data.data());
    double diff = 0, meanA = 0, meanB = 0;
    const std::size_t n = a.data.size() / 4;
    for (std::size_t i = 0; i < n; ++i) {
        diff = std::max(diff, double(std::fabs(fa[i] - fb[i])));
        meanA += fa[i];
        meanB += fb[i];
    }
    EXPECT_GT(diff, 0.01);                            // the unsharp mask did something
    EXPECT_NEAR(meanA / n, meanB / n, 0.01);          // without shifting the tone
    // Saved for a look: the 2× photo beside a plain Lanczos 2×.
    QImage sheet(384, 128, QImage::Format_RGBA8888_Premultiplied);
    // The contact sheet puts the sharpened image at x 0 and the plain one at x 192. Each is
    // rendered, then copied pixel by pixel.
    for (const auto& [img, x0] : {std::pair{up, 0}, std::pair{plain, 192}}) {
        PixelBuffer px = ctx.render(img, up.extent());
        const QImage part(px.data.data(), px.width, px.height, int(px.bytesPerRow()), QImage::Format_RGBA8888_Premultiplied);
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 192; ++x)
                sheet.setPixel(x0 + x, y, part.pixel(x, y));
    }
    EXPECT_TRUE(sheet.save(TestPaths::buildDir() + "/upscaler_2x.png"));
    // Sharpen-only keeps the pixels' positions: a 3840 × 2000 stays registered.
    const Image same = ImageUpscaler::upscaleToLongEdge(photo, 96);
    EXPECT_EQ(same.extent(), photo.extent());
}
