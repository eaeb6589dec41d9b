/*
 * Checks the paint blend modes: how a display title or a raw value maps to a mode, how the menu
 * groups order every mode, which modes share another mode's compositing, and that results keep the
 * background's extent. Each comparison is made in both PaintBlendModes::blend and
 * StudioBrushEngine::applyBlend where the two paths agree. A seeded pseudo-random patchwork of
 * premultiplied float pixels feeds the comparisons, so each formula sees varied colour and
 * coverage. The results are read back through the pixel and samePixels test helpers.
 */
#include "app/editor/brush/BlendModeSupport.h"
#include "app/editor/brush/StudioBrushEngine.h"

#include "BrushTestUtil.h"

#include <gtest/gtest.h>

using namespace imaging;
using brushtest::pixel;
using brushtest::samePixels;

namespace {

// Varied colours and coverage, so every blend formula is exercised.
Image patchwork(int w, int h, int seed) {
    // Each pixel draws four values from a linear congruential step seeded by `seed`. The top 24
    // bits of the state, divided by 2^24, give a value in [0, 1).
    PixelBuffer b = PixelBuffer::allocate(w, h, PixelBuffer::Format::RGBA32F);
    b.encoding = PixelBuffer::Encoding::Data;
    b.premultiplied = true;
    auto* f = reinterpret_cast<float*>(b.data.data());
    std::uint32_t s = std::uint32_t(seed);
    for (int i = 0; i < w * h; ++i) {
        float c[4];
        for (float& v : c) {
            s = s * 1664525u + 1013904223u;
            v = float(s >> 8) / 16777216.0f;
        }
        // Every third pixel is opaque; the others use the fourth value as alpha. The colour is
        // multiplied by that alpha to match the premultiplied flag.
        const float a = i % 3 == 0 ? 1.0f : c[3];
        for (int k = 0; k < 3; ++k) f[i * 4 + k] = c[k] * a;
        f[i * 4 + 3] = a;
    }
    return Image::fromPixels(std::move(b));
}

}  // namespace

// A mode matches only on its whole title, in any letter case. A partial title, a raw value, a
// leading space, empty text or an unknown word all give normal.
TEST(PaintBlendMode, FromDisplayNameMatchesWholeTitlesIgnoringCase) {
    const struct {
        const char* name;
        PaintBlendMode expected;
    } rows[] = {
        {"LINEAR DODGE (ADD)", PaintBlendMode::linearDodge},
        {"linear dodge (add)", PaintBlendMode::linearDodge},
        {"Linear Dodge (Add)", PaintBlendMode::linearDodge},
        {"Linear Dodge", PaintBlendMode::normal},
        {"", PaintBlendMode::normal},
        {"linearDodge", PaintBlendMode::normal},  // a raw value is no title
        {"XOR", PaintBlendMode::xor_},
        {" Multiply", PaintBlendMode::normal},  // no trimming
        {"Multiply", PaintBlendMode::multiply},
        {"luminosity", PaintBlendMode::luminosity},
        {"Sparkle", PaintBlendMode::normal},
    };
    for (const auto& r : rows) EXPECT_EQ(PaintBlendModes::fromDisplayName(QString::fromUtf8(r.name)), r.expected) << r.name;
}

TEST(PaintBlendMode, RawValuesAreCaseNamesAndGroupsGiveDeclarationOrder) {
    // Raw values are the lower-camel case names and must match exactly, so the capital letter of a
    // title makes the lookup fail. xor_ drops its underscore in its raw value.
    EXPECT_EQ(fromRaw<PaintBlendMode>(QStringLiteral("Multiply")), std::nullopt);
    EXPECT_EQ(fromRaw<PaintBlendMode>(QStringLiteral("multiply")), PaintBlendMode::multiply);
    EXPECT_EQ(rawValue(PaintBlendMode::xor_), QStringLiteral("xor"));
    EXPECT_EQ(allCases<PaintBlendMode>().size(), 22u);

    std::vector<PaintBlendMode> flattened;
    std::vector<size_t> sizes;
    for (const auto& group : PaintBlendModes::menuGroups()) {
        sizes.push_back(group.size());
        flattened.insert(flattened.end(), group.begin(), group.end());
    }
    // The five menu groups hold 5 + 4 + 6 + 3 + 4 modes, covering all 22. Laid end to end, they
    // repeat the declaration order.
    EXPECT_EQ(sizes, (std::vector<size_t>{5, 4, 6, 3, 4}));
    EXPECT_EQ(flattened, allCases<PaintBlendMode>());
}

// Vivid light and hard mix composite as hard light, pin light as lighten, linear burn as multiply,
// and XOR as exclusion, in both blend paths.
TEST(PaintBlendMode, FiveModesBorrowANeighboursCompositingInBothBlends) {
    const Image top = patchwork(24, 16, 7), background = patchwork(24, 16, 11);
    const Rect e = background.extent();
    const struct {
        PaintBlendMode mode, sameAs;
    } rows[] = {
        {PaintBlendMode::vividLight, PaintBlendMode::hardLight}, {PaintBlendMode::pinLight, PaintBlendMode::lighten},
        {PaintBlendMode::hardMix, PaintBlendMode::hardLight},    {PaintBlendMode::linearBurn, PaintBlendMode::multiply},
        {PaintBlendMode::xor_, PaintBlendMode::exclusion},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(rawValue(r.mode).toStdString());
        EXPECT_TRUE(samePixels(PaintBlendModes::blend(r.mode, top, background),
                               PaintBlendModes::blend(r.sameAs, top, background), e));
        EXPECT_TRUE(samePixels(StudioBrushEngine::applyBlend(top, background, r.mode),
                               StudioBrushEngine::applyBlend(top, background, r.sameAs), e));
        // The comparison can tell modes apart at all.
        EXPECT_FALSE(samePixels(PaintBlendModes::blend(r.mode, top, background),
                                PaintBlendModes::blend(PaintBlendMode::normal, top, background), e));
    }
}

TEST(PaintBlendMode, ResultsKeepTheBackgroundsExtent) {
    // The background sits at (5, 7), and the opaque fill starts at (−20, −10) and overhangs it on
    // every side. Every mode must crop the result to the background.
    const Image background = patchwork(30, 20, 3).transformed(AffineTransform::translation(5, 7));
    const Image oversized = brushtest::solid(80, 60, {0.2f, 0.4f, 0.1f, 1}).transformed(AffineTransform::translation(-20, -10));
    for (PaintBlendMode m : allCases<PaintBlendMode>()) {
        EXPECT_EQ(PaintBlendModes::blend(m, oversized, background).extent(), background.extent()) << rawValue(m).toStdString();
        // Normal is left out of applyBlend because that path returns the fill itself, with the
        // fill's own extent.
        if (m != PaintBlendMode::normal) {
            EXPECT_EQ(StudioBrushEngine::applyBlend(oversized, background, m).extent(), background.extent());
        }
    }
}

TEST(PaintBlendMode, NormalCoversInBlendButIsTheFillItselfInApplyBlend) {
    const Image background = patchwork(12, 8, 5);
    const Rect e = background.extent();
    const Image clear = brushtest::solid(12, 8, {0, 0, 0, 0});
    // A fully clear fill over the background leaves the background as it was.
    EXPECT_TRUE(samePixels(PaintBlendModes::blend(PaintBlendMode::normal, clear, background), background, e));

    const Image half = brushtest::solid(12, 8, {0.25f, 0, 0, 0.5f});
    EXPECT_TRUE(StudioBrushEngine::applyBlend(half, background, PaintBlendMode::normal).isSameRecipe(half));
    const auto over = pixel(PaintBlendModes::blend(PaintBlendMode::normal, half, background), 3, 3);
    const auto bg = pixel(background, 3, 3);
    // Source-over alpha: 0.5 from the fill, plus the background's alpha times the 0.5 the fill
    // leaves uncovered.
    EXPECT_NEAR(over[3], 0.5f + bg[3] * 0.5f, 1e-6);

    // Linear dodge adds the colour values.
    const auto added = pixel(PaintBlendModes::blend(PaintBlendMode::linearDodge, half, background), 3, 3);
    // The fill's premultiplied red of 0.25 is added unchanged to the background's red.
    EXPECT_NEAR(added[0], bg[0] + 0.25f, 1e-6);
}
