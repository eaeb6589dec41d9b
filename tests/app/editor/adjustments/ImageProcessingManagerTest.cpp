/*
 * Tests that ImageProcessingManager's render pipeline, and each stage it runs, keep the extent
 * rules and match recipes built directly from the imaging filters. A single stage runs as
 * `Stage::from(record).apply(image)` on a ColorAdjustments record, so most tests drive one stage
 * at a time and compare it with a reference recipe. The helpers read working-space floats through
 * one shared default context and compare images by the largest or the mean absolute difference.
 * `render` and `makeCGImage` cover the whole path from photo to QImage. The last test also writes
 * a labelled contact sheet into the build folder.
 */
#include "app/editor/adjustments/ImageProcessingManager.h"
#include "app/editor/adjustments/stages/BlurStage.h"
#include "app/editor/adjustments/stages/ClarityStage.h"
#include "app/editor/adjustments/stages/ColorPanelStage.h"
#include "app/editor/adjustments/stages/ColorProfileStage.h"
#include "app/editor/adjustments/stages/ExposureContrastSaturationStage.h"
#include "app/editor/adjustments/stages/FilmGrainStage.h"
#include "app/editor/adjustments/stages/FilmLookStage.h"
#include "app/editor/adjustments/stages/HighlightsShadowsStage.h"
#include "app/editor/adjustments/stages/LightOverlayStage.h"
#include "app/editor/adjustments/stages/NegativeStage.h"
#include "app/editor/adjustments/stages/SharpenStage.h"
#include "app/editor/adjustments/stages/StarOverlayStage.h"
#include "app/editor/adjustments/stages/TemperatureTintStage.h"
#include "app/editor/adjustments/stages/VignetteStage.h"
#include "app/editor/looks/FilmLooks.h"
#include "platform/imaging/Filters.h"
#include "TestPaths.h"
#include "support/SyntheticPhoto.h"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace imaging;

namespace {

// Wraps a synthetic w×h bitmap, so the extent is Rect(0, 0, w, h); the default 48×32 is the extent
// several tables below expect.
Image photo(int w = 48, int h = 32) { return Image::fromPixels(testsupport::makeSyntheticPhoto(w, h)); }

// Crops an unbounded constant colour to `r`, so the extent is exactly `r`, fractional edges
// included; defaults to mid grey 0.5.
Image flat(const Rect& r, Color c = Color(0.5f, 0.5f, 0.5f)) { return Image::constantColor(c).cropped(r); }

// Built once on first use and shared by every helper and test, so every read goes through the same
// context.
const RenderContext& managerContext() {
    static const auto c = ImageProcessingManager::makeDefaultContext();
    return *c;
}

// Largest difference of the working-space floats of two images over `r`.
double maxDiff(const Image& a, const Image& b, const Rect& r) {
    // Both buffers cover the same `r`, so they hold the same number of floats; `data.size() / 4`
    // turns the byte count into a float count, so every channel of every pixel is compared.
    const PixelBuffer pa = managerContext().readArea(a, r), pb = managerContext().readArea(b, r);
    const auto* fa = reinterpret_cast<const float*>(pa.data.data());
    const auto* fb = reinterpret_cast<const float*>(pb.data.data());
    double m = 0;
    for (std::size_t i = 0; i < pa.data.size() / 4; ++i) {
        // A NaN would be lost in `std::max`, which keeps `m` when the comparison with NaN is
        // false; returning infinity makes any EXPECT_LT on the result fail instead.
        if (std::isnan(fa[i]) || std::isnan(fb[i]))
            return std::numeric_limits<double>::infinity();
        m = std::max(m, double(std::fabs(fa[i] - fb[i])));
    }
    return m;
}

// Mean absolute difference over every channel of every pixel in `r`, alpha included; unlike
// maxDiff it does not special-case NaN.
double meanFloatDiff(const Image& a, const Image& b, const Rect& r) {
    const PixelBuffer pa = managerContext().readArea(a, r), pb = managerContext().readArea(b, r);
    const auto* fa = reinterpret_cast<const float*>(pa.data.data());
    const auto* fb = reinterpret_cast<const float*>(pb.data.data());
    const std::size_t n = pa.data.size() / 4;
    double s = 0;
    for (std::size_t i = 0; i < n; ++i)
        s += std::fabs(fa[i] - fb[i]);
    return s / double(n);
}

// One stage on the record's slice.
template <typename Stage>
Image run(const Image& x, const ColorAdjustments& a) {
    // Builds the stage from the record and applies it to `x`; skipped stages are expected to
    // return `x` unchanged as a recipe.
    return Stage::from(a).apply(x);
}

// Both overlay stages, as the pipeline runs them: the star style has its own.
Image lightOverlay(const Image& x, const ColorAdjustments& a) {
    // Light overlay first, then the star stage on its result; both read the same record.
    return run<StarOverlayStage>(run<LightOverlayStage>(x, a), a);
}

// Position (x, y-up) of the brightest pixel of an image over r.
Point brightest(const Image& img, const Rect& r) {
    // Sums R+G+B per pixel and keeps the first maximum in scan order, because of the strict `>`,
    // so ties go to the top-most, then left-most pixel. It returns the pixel centre: for r = (0,
    // 0, 200, 200), row 0, col 0 gives (0.5, 199.5).
    const PixelBuffer p = managerContext().readArea(img, r);
    const auto* f = reinterpret_cast<const float*>(p.data.data());
    // Starts below any real sum, so even an all-black image yields its first pixel.
    double best = -1;
    Point at;
    for (int row = 0; row < p.height; ++row)
        for (int col = 0; col < p.width; ++col) {
            const float* px = f + (std::size_t(row) * p.width + col) * 4;
            const double l = px[0] + px[1] + px[2];
            if (l > best) {
                best = l;
                at = {r.x + col + 0.5, r.maxY() - row - 0.5};  // rows are top-down
            }
        }
    return at;
}

}  // namespace

TEST(ImageProcessingManager, SafeExtentAndBoundedImage) {
    const Rect unit(0, 0, 1, 1);
    struct Case {
        const char* name;
        Image image;
        Rect expected;
    };
    const Case cases[] = {
        {"infinite generator", randomGenerator(), unit},
        {"null", Image(), unit},
        {"zero width", flat(Rect(0, 0, 100, 100)).cropped(Rect(5, 5, 0, 10)), unit},
        {"fractional", flat(Rect(0.5, 0.25, 10.2, 5.5)), Rect(0, 0, 11, 6)},
        {"negative offset origin", flat(Rect(-3.5, 2, 4, 4)), Rect(-4, 2, 5, 4)},
        {"sub-pixel", flat(Rect(3.1, 3.1, 0.2, 0.2)), Rect(3, 3, 1, 1)},
        {"exactly 30000 wide", flat(Rect(0, 0, 30000, 10)), Rect(0, 0, 30000, 10)},
        {"30001 wide", flat(Rect(0, 0, 30001, 10)), unit},
        {"30001 high", flat(Rect(0, 0, 10, 30001)), unit},
        {"30000.2 wide grows to 30001", flat(Rect(0, 0, 30000.2, 10)), unit},
        {"bitmap", photo(48, 32), Rect(0, 0, 48, 32)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // SCOPED_TRACE above tags any failure with the row name.
        EXPECT_EQ(ImageProcessingManager::safeExtent(c.image), c.expected);
        // Cropping intersects: a fractional extent stays inside its whole-pixel rectangle.
        EXPECT_EQ(ImageProcessingManager::boundedImage(c.image).extent(), c.image.extent().intersected(c.expected));
    }
}

// render applies the same fallbacks, but a fractional extent passes through unrounded; makeCGImage
// then rounds it outwards, 0.5…9.7 → 0…10, so the bitmap is 10×10.
TEST(ImageProcessingManager, RenderKeepsExtentRules) {
    const ImageProcessingManager pm;
    const ColorAdjustments def;
    EXPECT_EQ(pm.render(randomGenerator(), def).extent(), Rect(0, 0, 1, 1));
    EXPECT_EQ(pm.render(flat(Rect(0, 0, 30001, 20)), def).extent(), Rect(0, 0, 1, 1));
    EXPECT_EQ(pm.render(flat(Rect(0, 0, 30000, 20)), def).extent(), Rect(0, 0, 30000, 20));
    EXPECT_EQ(pm.render(flat(Rect(0.5, 0.5, 9.2, 9.2)), def).extent(), Rect(0.5, 0.5, 9.2, 9.2));
    EXPECT_EQ(pm.makeCGImage(pm.render(flat(Rect(0.5, 0.5, 9.2, 9.2)), def)).size(), QSize(10, 10));
    // Area stages and overlays never grow the image.
    ColorAdjustments busy{.sharpness = 0.8, .vignette = 1, .blur = 6, .lightOverlayAmount = 0.7,
                          .lightOverlayRotate = 30, .filmGrain = 0.5, .filmAmount = 60, .filmLookKey = "Velvia"};
    // This record turns on sharpen, vignette, blur, light overlay (rotated), grain and a film look
    // at once.
    EXPECT_EQ(pm.render(photo(), busy).extent(), Rect(0, 0, 48, 32));
}

// ExposureContrastSaturationStage is left out of the list because it always runs colour controls
// (see the next test); at neutral values the full render may differ from the photo only by float
// error, hence the 1e-4 bound rather than a recipe check.
TEST(ImageProcessingManager, DefaultRecordIsOnePassAndLeavesThePhoto) {
    const Image x = photo();
    const ColorAdjustments def;
    using Stage = Image (*)(const Image&, const ColorAdjustments&);
    // Function pointers share one signature, which is why `lightOverlay` can sit among the `run<>`
    // instantiations.
    const Stage skipped[] = {
        &run<ColorPanelStage>,        &run<ClarityStage>,   &run<ColorProfileStage>, &run<TemperatureTintStage>,
        &run<HighlightsShadowsStage>, &run<SharpenStage>,   &run<BlurStage>,         &run<FilmLookStage>,
        &run<FilmGrainStage>,         &run<VignetteStage>,  &lightOverlay,           &run<NegativeStage>,
    };
    for (Stage s : skipped)
        EXPECT_TRUE(s(x, def).isSameRecipe(x));
    const ImageProcessingManager pm;
    EXPECT_LT(maxDiff(pm.render(x, def), x, x.extent()), 1e-4);
}

// Each row: a record, the stage it drives, and the recipe the stage must be
// equivalent to (built from the filters directly). Rows at or inside a
// threshold expect the input itself.
TEST(ImageProcessingManager, StageThresholdsAndParameters) {
    using Stage = Image (*)(const Image&, const ColorAdjustments&);
    using Edit = std::function<void(ColorAdjustments&)>;
    using Expect = std::function<Image(const Image&)>;
    // `edit` changes a default record, `stage` runs on the photo, and `expected` builds the
    // reference from the filters.
    struct Case {
        const char* name;
        Edit edit;
        Stage stage;
        Expect expected;
        bool skipped;  // the stage must hand back its input recipe
    };
    // Reference for rows whose stage must change nothing: skipped rows and "highlights -0.5".
    const auto same = [](const Image& x) { return x; };
    // Identity colour controls; the contrast-and-saturation row shows the argument order as
    // saturation, brightness, contrast.
    const auto cc = [](const Image& x) { return colorControls(x, 1, 0, 1); };
    // Worked mappings the rows fix: brighten 10 → exposure 0.2, darken 10 → -0.2, deepen 20 →
    // saturation 1.06 and contrast 1.1, vibrance -50 → -0.5, vibranceProxy forces 0.4 whatever
    // vibrance says, clarity 20 → 0.3, clarityFeel with 5 → 0.525, highlights 0.3 → amount 0.7,
    // and the vignette radius is 24 for the 48-pixel-wide photo. Highlights -0.5 clamps the amount
    // to 1, so the stage runs (not skipped) yet its pixels equal the input.
    const Case cases[] = {
        // Colour controls always, exposure beyond 0.001.
        {"exposure 0.001", [](auto& a) { a.exposure = 0.001; }, &run<ExposureContrastSaturationStage>, cc, false},
        {"exposure 0.002", [](auto& a) { a.exposure = 0.002; }, &run<ExposureContrastSaturationStage>,
         [](const Image& x) { return exposureAdjust(colorControls(x, 1, 0, 1), 0.002); }, false},
        {"exposure -0.5", [](auto& a) { a.exposure = -0.5; }, &run<ExposureContrastSaturationStage>,
         [](const Image& x) { return exposureAdjust(colorControls(x, 1, 0, 1), -0.5); }, false},
        {"contrast and saturation", [](auto& a) { a.contrast = 1.2; a.saturation = 0.5; },
         &run<ExposureContrastSaturationStage>, [](const Image& x) { return colorControls(x, 0.5, 0, 1.2); }, false},
        // The named colour panel; clarity is a stage of its own.
        {"brighten 0.001", [](auto& a) { a.brighten = 0.001; }, &run<ColorPanelStage>, same, true},
        {"brighten 10", [](auto& a) { a.brighten = 10; }, &run<ColorPanelStage>,
         [](const Image& x) { return exposureAdjust(x, 0.2); }, false},
        {"darken 10", [](auto& a) { a.darken = 10; }, &run<ColorPanelStage>,
         [](const Image& x) { return exposureAdjust(x, -0.2); }, false},
        {"deepen 20", [](auto& a) { a.deepen = 20; }, &run<ColorPanelStage>,
         [](const Image& x) { return colorControls(x, 1.06, 0, 1.1); }, false},
        {"vibrance -50", [](auto& a) { a.vibrance = -50; }, &run<ColorPanelStage>,
         [](const Image& x) { return vibrance(x, -0.5); }, false},
        {"vibrance 0.001", [](auto& a) { a.vibrance = 0.001; }, &run<ColorPanelStage>, same, true},
        {"vibranceProxy, vibrance 0", [](auto& a) { a.vibranceProxy = true; }, &run<ColorPanelStage>,
         [](const Image& x) { return vibrance(x, 0.4); }, false},
        {"vibranceProxy overrides 80", [](auto& a) { a.vibranceProxy = true; a.vibrance = 80; },
         &run<ColorPanelStage>, [](const Image& x) { return vibrance(x, 0.4); }, false},
        {"clarity 20", [](auto& a) { a.clarity = 20; }, &run<ClarityStage>,
         [](const Image& x) { return sharpenLuminance(x, 0.3); }, false},
        {"clarityFeel", [](auto& a) { a.clarityFeel = true; a.clarity = 5; }, &run<ClarityStage>,
         [](const Image& x) { return sharpenLuminance(x, 0.525); }, false},
        // Colour profile.
        {"profile 1", [](auto& a) { a.colorProfile = 1; }, &run<ColorProfileStage>,
         [](const Image& x) { return colorControls(x, 1.05, 0, 1.08); }, false},
        {"profile 2", [](auto& a) { a.colorProfile = 2; }, &run<ColorProfileStage>,
         [](const Image& x) { return colorControls(x, 1.22, 0, 1.04); }, false},
        {"profile 3", [](auto& a) { a.colorProfile = 3; }, &run<ColorProfileStage>, same, true},
        {"profile -1", [](auto& a) { a.colorProfile = -1; }, &run<ColorProfileStage>, same, true},
        // Temperature beyond 1 K, tint beyond 0.01.
        {"temperature +0.9 K, tint 0.009", [](auto& a) { a.temperature = 6500.9; a.tint = 0.009; },
         &run<TemperatureTintStage>, same, true},
        {"temperature +1.5 K", [](auto& a) { a.temperature = 6501.5; }, &run<TemperatureTintStage>,
         [](const Image& x) { return temperatureAndTint(x, {6500, 0}, {6501.5, 0}); }, false},
        {"temperature 4000", [](auto& a) { a.temperature = 4000; }, &run<TemperatureTintStage>,
         [](const Image& x) { return temperatureAndTint(x, {6500, 0}, {4000, 0}); }, false},
        {"tint 0.02", [](auto& a) { a.tint = 0.02; }, &run<TemperatureTintStage>,
         [](const Image& x) { return temperatureAndTint(x, {6500, 0}, {6500, 0.02}); }, false},
        // Highlight amount is 1 - value clamped to 0...1.
        {"highlights 0.001", [](auto& a) { a.highlights = 0.001; }, &run<HighlightsShadowsStage>, same, true},
        {"highlights 0.3", [](auto& a) { a.highlights = 0.3; }, &run<HighlightsShadowsStage>,
         [](const Image& x) { return highlightShadowAdjust(x, 0.7, 0); }, false},
        {"highlights -0.5 changes nothing", [](auto& a) { a.highlights = -0.5; }, &run<HighlightsShadowsStage>,
         same, false},
        {"highlights 1.5 clamps to 0", [](auto& a) { a.highlights = 1.5; }, &run<HighlightsShadowsStage>,
         [](const Image& x) { return highlightShadowAdjust(x, 0, 0); }, false},
        {"shadows 0.4", [](auto& a) { a.shadows = 0.4; }, &run<HighlightsShadowsStage>,
         [](const Image& x) { return highlightShadowAdjust(x, 1, 0.4); }, false},
        // Sharpen only above 0.001; negative does nothing.
        {"sharpness 0.001", [](auto& a) { a.sharpness = 0.001; }, &run<SharpenStage>, same, true},
        {"sharpness -0.5", [](auto& a) { a.sharpness = -0.5; }, &run<SharpenStage>, same, true},
        {"sharpness 0.5", [](auto& a) { a.sharpness = 0.5; }, &run<SharpenStage>,
         [](const Image& x) { return sharpenLuminance(x, 0.5); }, false},
        // Blur above 0.05, kept to the extent.
        {"blur 0.05", [](auto& a) { a.blur = 0.05; }, &run<BlurStage>, same, true},
        {"blur 3", [](auto& a) { a.blur = 3; }, &run<BlurStage>,
         [](const Image& x) { return gaussianBlur(x.clampedToExtent(), 3).cropped(x.extent()); }, false},
        // Grain above 0.01.
        {"grain 0.01", [](auto& a) { a.filmGrain = 0.01; }, &run<FilmGrainStage>, same, true},
        // Vignette above 0.001, radius half the long side.
        {"vignette 0.001", [](auto& a) { a.vignette = 0.001; }, &run<VignetteStage>, same, true},
        {"vignette -0.3", [](auto& a) { a.vignette = -0.3; }, &run<VignetteStage>, same, true},
        {"vignette 0.8", [](auto& a) { a.vignette = 0.8; }, &run<VignetteStage>,
         [](const Image& x) { return vignette(x, 0.8, 24); }, false},
        // Light overlay above 0.01.
        {"light 0.01", [](auto& a) { a.lightOverlayAmount = 0.01; a.lightOverlayRotate = 90; },
         &run<LightOverlayStage>, same, true},
        {"star 0.01", [](auto& a) { a.lightOverlayAmount = 0.01; a.lightOverlayStyle = 2; }, &run<StarOverlayStage>,
         same, true},
        // Negative inverts.
        {"negative", [](auto& a) { a.negative = true; }, &run<NegativeStage>,
         [](const Image& x) { return colorInvert(x); }, false},
    };
    const Image x = photo();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ColorAdjustments a;
        c.edit(a);
        const Image out = c.stage(x, a);
        // Skipped rows must return the input recipe itself, not just matching pixels.
        if (c.skipped) {
            EXPECT_TRUE(out.isSameRecipe(x));
        }
        EXPECT_EQ(out.extent(), x.extent());
        // Every row, skipped or not, keeps the extent and matches its reference within 1e-6.
        EXPECT_LT(maxDiff(out, c.expected(x), x.extent()), 1e-6);
        // Rows that run a real change must actually change the photo.
        if (!c.skipped && !c.expected(x).isSameRecipe(x) && std::string(c.name) != "exposure 0.001") {
            EXPECT_GT(maxDiff(out, x, x.extent()), 1e-6);
        }
    }
}

// Grain on flat grey keeps the extent and scales with its amount: 0.8 against 0.2 is a factor of
// 4, and the test only asks for more than 2.
TEST(ImageProcessingManager, GrainAndNegative) {
    const Image x = flat(Rect(0, 0, 64, 64));
    ColorAdjustments a;
    a.filmGrain = 0.8;
    const Image g = run<FilmGrainStage>(x, a);
    EXPECT_EQ(g.extent(), x.extent());
    const double light = meanFloatDiff(g, x, x.extent());
    a.filmGrain = 0.2;
    const double faint = meanFloatDiff(run<FilmGrainStage>(x, a), x, x.extent());
    EXPECT_GT(faint, 0.001);
    EXPECT_GT(light, 2 * faint);  // opacity 0.35 · grain
    // Grain is monochrome and keeps the photo opaque.
    const auto p = managerContext().readPixel(g, {10.5, 20.5});
    EXPECT_NEAR(p[0], p[1], 1e-5);
    EXPECT_NEAR(p[1], p[2], 1e-5);
    EXPECT_NEAR(p[3], 1, 1e-6);

    // The negative inverts everything, the overlay and grain included.
    const ImageProcessingManager pm;
    // The inverted render has to equal the inverse of the plain one within 1e-5, so the negative
    // runs after overlay and grain, and the grain must come out the same in both renders.
    const Image ph = photo();
    ColorAdjustments over{.lightOverlayAmount = 0.9, .filmGrain = 0.5};
    const Image plain = pm.render(ph, over);
    over.negative = true;
    EXPECT_LT(maxDiff(pm.render(ph, over), colorInvert(plain), ph.extent()), 1e-5);
}

// filmAmount is a percentage turned into a dissolve fraction: 50 → 0.5 and 0.2 → 0.002. Amounts of
// 0.1 or less, negative amounts and NaN hand back the input recipe, and 99.95, 100 and 150 must
// match the full look within 1e-6.
TEST(ImageProcessingManager, FilmAmountDissolve) {
    const Image x = photo();
    const Image look = FilmLookCatalog::apply("Velvia", x);
    struct Case {
        double amount;
        std::function<Image()> expected;
        bool returnsInput;
    };
    const Case cases[] = {
        {50, [&] { return dissolveTransition(x, look, 0.5); }, false},
        {0.05, [&] { return x; }, true},
        {0.1, [&] { return x; }, true},
        {0.2, [&] { return dissolveTransition(x, look, 0.002); }, false},
        {99.95, [&] { return look; }, false},
        {100, [&] { return look; }, false},
        {150, [&] { return look; }, false},
        {-10, [&] { return x; }, true},
        {std::nan(""), [&] { return x; }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amount);
        ColorAdjustments a{.filmAmount = c.amount, .filmLookKey = "Velvia"};
        const Image out = run<FilmLookStage>(x, a);
        EXPECT_EQ(out.isSameRecipe(x), c.returnsInput);
        EXPECT_EQ(out.extent(), x.extent());
        EXPECT_LT(maxDiff(out, c.expected(), x.extent()), 1e-6);
    }
    // At 50 % the result lies between the photo and the full look.
    ColorAdjustments half{.filmAmount = 50, .filmLookKey = "Velvia"};
    // At 50 % the mean distance from the photo must be half the look's own distance, give or take
    // 5 % of it.
    const double toPhoto = meanFloatDiff(run<FilmLookStage>(x, half), x, x.extent());
    const double full = meanFloatDiff(look, x, x.extent());
    EXPECT_NEAR(toPhoto, full / 2, full * 0.05);
    // No look: "None" and the empty key.
    for (const char* key : {"None", ""}) {
        ColorAdjustments none{.filmLookKey = key};
        EXPECT_TRUE(run<FilmLookStage>(x, none).isSameRecipe(x));
        EXPECT_TRUE(FilmLookCatalog::apply(key, x).isSameRecipe(x));
    }
}

TEST(ImageProcessingManager, FilmLookTransformKeepsExtentAndNameRules) {
    // The translation moves the origin off zero, so each look must keep an offset extent.
    const Image x = photo().transformed(AffineTransform::translation(5, -3));
    // "Never Listed" is not a catalogue name, yet it must still change the photo and keep its
    // extent.
    for (const char* key : {"Cinema", "Cross Process", "Cocktail", "O01", "Drama", "Never Listed"}) {
        SCOPED_TRACE(key);
        const Image out = FilmLookCatalog::apply(key, x);
        EXPECT_EQ(out.extent(), x.extent());
        EXPECT_GT(meanFloatDiff(out, x, x.extent()), 1e-3);
    }
    // Case matters: "cinema" is a different, hashed look.
    EXPECT_GT(maxDiff(FilmLookCatalog::apply("cinema", x), FilmLookCatalog::apply("Cinema", x), x.extent()), 1e-3);
    // "Punch" sits on two tabs (Looks and Extras): the record of either tab
    // names it, and the pipeline's look stage draws the catalogue's one
    // transform of that name, a real change of the photo.
    const auto& packs = FilmLookCatalog::packs();
    // Pack indices 2 and 7 must both list "Punch", or the loop below would test nothing.
    ASSERT_TRUE(packs[2].contains("Punch"));
    ASSERT_TRUE(packs[7].contains("Punch"));
    const ImageProcessingManager pm;
    for (int tab : {2, 7}) {
        SCOPED_TRACE(tab);
        ColorAdjustments lookOnly;
        // Only the key is copied from the tab's record, so the look stage is the only one that
        // acts.
        lookOnly.filmLookKey = FilmLookCatalog::adjustments("Punch", tab).filmLookKey;
        const Image rendered = pm.render(x, lookOnly);
        EXPECT_LT(maxDiff(rendered, FilmLookCatalog::apply("Punch", x), x.extent()), 1e-5);
        EXPECT_GT(meanFloatDiff(rendered, x, x.extent()), 1e-3);
        // Also differs from "Drama", so the key really selects a distinct transform.
        EXPECT_GT(meanFloatDiff(rendered, FilmLookCatalog::apply("Drama", x), x.extent()), 1e-3);
    }
}

// Styles 0 flare, 1 bokeh, 2 star and 4 glow at amount 0.8 and hue 0.3; style 3 and any unlisted
// value such as 7 must draw exactly the flare.
TEST(ImageProcessingManager, LightOverlayStyles) {
    const Image x = photo(64, 48);
    const Rect e = x.extent();
    // Builds the base record and applies the optional edit on top, then runs both overlay stages.
    auto overlay = [&](std::int64_t style, std::function<void(ColorAdjustments&)> edit = {}) {
        ColorAdjustments a{.lightOverlayAmount = 0.8, .lightOverlayHue = 0.3, .lightOverlayStyle = style};
        if (edit)
            edit(a);
        return lightOverlay(x, a);
    };
    // 0 and 3 are the same flare; other values count as flare too.
    EXPECT_EQ(maxDiff(overlay(0), overlay(3), e), 0);
    EXPECT_EQ(maxDiff(overlay(0), overlay(7), e), 0);
    // Flare, bokeh, star and glow differ from each other and from the photo.
    const std::int64_t styles[] = {0, 1, 2, 4};
    for (std::int64_t s : styles) {
        EXPECT_GT(meanFloatDiff(overlay(s), x, e), 1e-3) << s;
        EXPECT_EQ(overlay(s).extent(), e);
        for (std::int64_t t : styles) {
            if (t > s) {
                EXPECT_GT(meanFloatDiff(overlay(s), overlay(t), e), 1e-3) << s << " vs " << t;
            }
        }
    }
    // Scales below 0.35 (and NaN) draw the 0.35 sizes.
    for (std::int64_t s : styles) {
        // Scale 0.1 and NaN must both equal the 0.35 render exactly, not just closely.
        const Image min = overlay(s, [](auto& a) { a.lightOverlayScale = 0.35; });
        EXPECT_EQ(maxDiff(overlay(s, [](auto& a) { a.lightOverlayScale = 0.1; }), min, e), 0) << s;
        EXPECT_EQ(maxDiff(overlay(s, [](auto& a) { a.lightOverlayScale = std::nan(""); }), min, e), 0) << s;
    }
    // Rotating by 360 takes the black-base path; for screen styles that lands
    // on the same picture, for glow (soft light) it does not.
    for (std::int64_t s : {0, 1, 2})
        EXPECT_LT(maxDiff(overlay(s, [](auto& a) { a.lightOverlayRotate = 360; }), overlay(s), e), 2e-3) << s;
    // Glow blends with soft light, so the rotate-360 path changes it by more than 1e-3, while the
    // screen styles above stay within 2e-3.
    EXPECT_GT(meanFloatDiff(overlay(4, [](auto& a) { a.lightOverlayRotate = 360; }), overlay(4), e), 1e-3);
}

TEST(ImageProcessingManager, LightOverlayTransforms) {
    // On a dark square photo the flare's hot spot shows where the layer went:
    // straight it sits upper right (y grows upwards).
    const Rect e(0, 0, 200, 200);
    // A dark flat 0.05 grey, so the flare's hot spot is clearly the brightest pixel.
    const Image x = flat(e, Color(0.05f, 0.05f, 0.05f));
    struct Case {
        const char* name;
        bool flipH, flipV;
        std::int64_t rotate;
        bool right, top;
    };
    // Positive angles turn counter-clockwise; 450 behaves as 90 and 360 as 0. The horizontal flip
    // mirrors the spot to the left, the vertical flip mirrors it down, and both flips match a turn
    // by 180.
    const Case cases[] = {
        {"straight", false, false, 0, true, true},
        {"rotate 360", false, false, 360, true, true},
        {"rotate 90 (counter-clockwise)", false, false, 90, false, true},
        {"rotate 450", false, false, 450, false, true},
        {"rotate -90 (clockwise)", false, false, -90, true, false},
        {"rotate 180", false, false, 180, false, false},
        {"flip horizontal", true, false, 0, false, true},
        {"flip vertical", false, true, 0, true, false},
        {"both flips", true, true, 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ColorAdjustments a{.lightOverlayAmount = 1, .lightOverlayStyle = 0, .lightOverlayFlipH = c.flipH,
                           .lightOverlayFlipV = c.flipV, .lightOverlayRotate = c.rotate};
        const Image out = lightOverlay(x, a);
        EXPECT_EQ(out.extent(), e);
        const Point p = brightest(out, e);
        // Strict `>` against the midpoint: a spot exactly on the centre line counts as left or
        // bottom.
        EXPECT_EQ(p.x > e.midX(), c.right) << p.x;
        EXPECT_EQ(p.y > e.midY(), c.top) << p.y;
    }
}

TEST(ImageProcessingManager, TurnedOverlayReachesTheCorners) {
    // A wide photo turned by 90 degrees: the turned frame only covers the
    // middle third, yet the overlay must continue smoothly past its edges.
    const Rect e(0, 0, 300, 150);
    // 300×150 turned by 90 degrees gives a 150-wide frame centred at x 150, so it spans x 75…225.
    const Image x = flat(e, Color(0.05f, 0.05f, 0.05f));
    ColorAdjustments a{.lightOverlayAmount = 1, .lightOverlayScale = 1.5, .lightOverlayStyle = 0,
                       .lightOverlayRotate = 90};
    const Image out = lightOverlay(x, a);
    // The turned frame spans x 75...225; the flare now sits above its left part.
    const auto inside = managerContext().readPixel(out, {76.5, 120.5});
    // The two samples straddle the frame's left edge at x 75; they must agree within 0.02, so the
    // overlay has no seam there.
    const auto outside = managerContext().readPixel(out, {73.5, 120.5});
    EXPECT_NEAR(inside[0], outside[0], 0.02);
    // At x 50.5, well outside the frame, the overlay must still brighten the photo by more than
    // 0.05.
    EXPECT_GT(managerContext().readPixel(out, {50.5, 120.5})[0], managerContext().readPixel(x, {50.5, 120.5})[0] + 0.05);
}

// maxLongEdge scales the long side down to the limit, but never below 256, and images already
// smaller than 256 keep their size. For example 1000×500 at 100 becomes 256×128, and 1001×500 at
// 256 becomes 256×128 because the short side of about 127.9 rounds to 128. Unbounded and
// over-30000 extents come out 1×1, as safeExtent gives.
TEST(ImageProcessingManager, MakeCGImageSizes) {
    const ImageProcessingManager pm;
    struct Case {
        const char* name;
        Rect extent;
        double maxLongEdge;
        int width, height;
    };
    const Case cases[] = {
        {"1000x500 at 100 floors to 256", Rect(0, 0, 1000, 500), 100, 256, 128},
        {"1000x500 at 300", Rect(0, 0, 1000, 500), 300, 300, 150},
        {"1001x500 at 256", Rect(0, 0, 1001, 500), 256, 256, 128},
        {"500x1000 portrait at 100", Rect(0, 0, 500, 1000), 100, 128, 256},
        {"3000x2000 at the default", Rect(0, 0, 3000, 2000), 4096, 3000, 2000},
        {"200x100 below the floor", Rect(0, 0, 200, 100), 100, 200, 100},
        {"infinite", Rect::infinite(), 4096, 1, 1},
        {"30001 wide", Rect(0, 0, 30001, 4), 4096, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage img = pm.makeCGImage(flat(c.extent), c.maxLongEdge);
        ASSERT_FALSE(img.isNull());
        EXPECT_EQ(img.width(), c.width);
        EXPECT_EQ(img.height(), c.height);
    }
    // The default limit leaves 3000×2000 unscaled.
    EXPECT_EQ(pm.makeCGImage(flat(Rect(0, 0, 3000, 2000))).size(), QSize(3000, 2000));
}

TEST(ImageProcessingManager, MakeCGImageColoursAndOrientation) {
    const ImageProcessingManager pm;
    // Red over the top half (y-up), blue below.
    const Image red = flat(Rect(0, 50, 100, 50), Color(1, 0, 0));
    const Image blue = flat(Rect(0, 0, 100, 50), Color(0, 0, 1));
    // Red over blue; red covers y 50…100, the top half in y-up space.
    const Image img = red.composited(blue);
    const QImage top = pm.makeCGImage(img);
    ASSERT_EQ(top.size(), QSize(100, 100));
    // QImage rows run top-down, so the red top half appears at row 5 and the blue at row 95.
    EXPECT_EQ(top.pixelColor(10, 5), QColor(255, 0, 0));
    EXPECT_EQ(top.pixelColor(10, 95), QColor(0, 0, 255));
    // An 8-bit sRGB value survives the linear working space.
    const QImage grey = pm.makeCGImage(flat(Rect(0, 0, 300, 300), Color(0.5f, 0.5f, 0.5f)), 100);
    ASSERT_EQ(grey.size(), QSize(256, 256));
    EXPECT_NEAR(qRed(grey.pixel(128, 128)), 128, 1);
}

// Renders the photo with each film pack's first look and each light-overlay
// style into one labelled sheet (build folder), and checks each tile is sane
// and distinct from the others.
TEST(ImageProcessingManager, ContactSheetOfLooksAndOverlays) {
    // Tiles are the untouched photo, entry 1 of every film pack through that pack's tab record,
    // and seven light-overlay variants; each is rendered, checked, drawn into a grid and compared
    // with every other tile.
    const ImageProcessingManager pm;
    const int w = 300, h = 200;
    const Image src = photo(w, h);
    struct Tile {
        QString label;
        ColorAdjustments adjustments;
    };
    std::vector<Tile> tiles{{"Original", {}}};
    const auto& packs = FilmLookCatalog::packs();
    for (int tab = 0; tab < int(packs.size()); ++tab)
        tiles.push_back({FilmLookCatalog::packTitles()[tab] + ": " + packs[tab][1],
                         FilmLookCatalog::adjustments(packs[tab][1], tab)});
    const struct {
        const char* label;
        std::int64_t style;
        bool flipH;
        std::int64_t rotate;
    } lights[] = {{"Light: flare", 0, false, 0},           {"Light: bokeh", 1, false, 0},
                  {"Light: star", 2, false, 0},            {"Light: glow", 4, false, 0},
                  {"Light: flare, flipped", 0, true, 0},   {"Light: star, rotated -90", 2, false, -90},
                  {"Light: bokeh, rotated 45", 1, false, 45}};
    for (const auto& l : lights)
        tiles.push_back({l.label, ColorAdjustments{.lightOverlayAmount = 0.85, .lightOverlayHue = 0.08,
                                                   .lightOverlayStyle = l.style, .lightOverlayFlipH = l.flipH,
                                                   .lightOverlayRotate = l.rotate}});

    // Four columns, each tile with a 22-pixel label strip above it; rows round up, so 13 tiles
    // need (13 + 3) / 4 = 4 rows.
    const int cols = 4, label = 22;
    const int rows = (int(tiles.size()) + cols - 1) / cols;
    QImage sheet(cols * w, rows * (h + label), QImage::Format_RGB32);
    sheet.fill(QColor(30, 30, 32));
    QPainter painter(&sheet);
    QFont font = painter.font();
    font.setPixelSize(14);
    painter.setFont(font);
    painter.setPen(Qt::white);

    std::vector<Image> rendered;
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        SCOPED_TRACE(tiles[i].label.toStdString());
        const Image out = pm.render(src, tiles[i].adjustments);
        EXPECT_EQ(out.extent(), src.extent());
        const QImage bmp = pm.makeCGImage(out);
        ASSERT_EQ(bmp.size(), QSize(w, h));
        // Sane: no tile is black, white or flat.
        const PixelBuffer f = managerContext().readArea(out, out.extent());
        const auto* px = reinterpret_cast<const float*>(f.data.data());
        double mean = 0, sq = 0;
        const std::size_t n = std::size_t(w) * h;
        for (std::size_t k = 0; k < n; ++k) {
            const double l = 0.2126 * px[4 * k] + 0.7152 * px[4 * k + 1] + 0.0722 * px[4 * k + 2];
            ASSERT_FALSE(std::isnan(l));
            mean += l;
            sq += l * l;
        }
        mean /= double(n);
        EXPECT_GT(mean, 0.03);
        EXPECT_LT(mean, 0.9);
        EXPECT_GT(std::sqrt(sq / double(n) - mean * mean), 0.03);
        // Tile i goes to column i % 4 and row i / 4, with the image drawn below its label strip.
        const int c = int(i) % cols, r = int(i) / cols;
        painter.drawImage(c * w, r * (h + label) + label, bmp);
        painter.drawText(QRect(c * w + 6, r * (h + label), w - 12, label), Qt::AlignVCenter, tiles[i].label);
        rendered.push_back(out);
    }
    painter.end();
    const QString path = TestPaths::buildDir() + "/pipeline_contact_sheet.png";
    EXPECT_TRUE(sheet.save(path));
    // Every tile visibly differs from every other.
    for (std::size_t i = 0; i < rendered.size(); ++i)
        for (std::size_t j = i + 1; j < rendered.size(); ++j)
            EXPECT_GT(meanFloatDiff(rendered[i], rendered[j], src.extent()), 0.002)
                << tiles[i].label.toStdString() << " vs " << tiles[j].label.toStdString();
}
