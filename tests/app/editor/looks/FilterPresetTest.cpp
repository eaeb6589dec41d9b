/*
 * Checks the ten filter presets: their order in allCases, raw strings, display titles and the nine
 * tone values each sets. It then checks that every other field of the record is left at its
 * default. Presets are whole replacement records, so the film look key is None and the film amount
 * 100 for each of them.
 */
#include "app/editor/looks/FilterPreset.h"

#include <gtest/gtest.h>

TEST(FilterPreset, TitlesRawValuesAndTheNineToneValues) {
    using F = FilterPreset;
    // Rows follow the order of allCases, which the loop checks index by index.
    const struct {
        F preset;
        const char* raw;
        const char* title;
        double exposure, contrast, saturation, temperature, tint, highlights, shadows, sharpness, vignette;
    } rows[] = {
        {F::original, "original", "Original", 0, 1.0, 1.0, 6500, 0, 0, 0, 0, 0},
        {F::vivid, "vivid", "Vivid", 0, 1.12, 1.45, 6500, 0, 0, 0, 0.35, 0},
        {F::mono, "mono", "Mono", 0, 1.1, 0.0, 6500, 0, 0, 0, 0, 0},
        {F::fade, "fade", "Fade", 0.15, 0.85, 0.85, 6500, 0, 0, 0, 0, 0},
        {F::cool, "cool", "Cool", 0, 1.0, 1.1, 5200, 10, 0, 0, 0, 0},
        {F::warm, "warm", "Warm", 0.05, 1.0, 1.15, 7800, 0, 0, 0, 0, 0},
        {F::drama, "drama", "Drama", 0, 1.35, 1.0, 6500, 0, 0.35, -0.2, 0, 0.8},
        {F::film, "film", "Film", 0, 1.15, 0.9, 6200, 0, 0, 0, 0, 0.45},
        {F::chrome, "chrome", "Chrome", 0, 1.25, 1.2, 6500, 0, 0, 0, 0.6, 0},
        {F::noir, "noir", "Noir", 0, 1.4, 0.0, 6500, 0, 0.2, 0, 0, 1.2},
    };
    ASSERT_EQ(allCases<FilterPreset>().size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const auto& r = rows[i];
        EXPECT_EQ(allCases<FilterPreset>()[i], r.preset);
        EXPECT_EQ(rawValue(r.preset), QString::fromLatin1(r.raw));
        EXPECT_EQ(title(r.preset), QString::fromLatin1(r.title));
        // fromRaw matches raw values only, so a capitalised title such as "Original" must not
        // parse.
        EXPECT_FALSE(fromRaw<FilterPreset>(QString::fromLatin1(r.title))) << "titles are not raw values";
        const ColorAdjustments a = FilterPresets::adjustments(r.preset);
        EXPECT_EQ(a.exposure, r.exposure) << r.raw;
        EXPECT_EQ(a.contrast, r.contrast) << r.raw;
        EXPECT_EQ(a.saturation, r.saturation) << r.raw;
        EXPECT_EQ(a.temperature, r.temperature) << r.raw;
        EXPECT_EQ(a.tint, r.tint) << r.raw;
        EXPECT_EQ(a.highlights, r.highlights) << r.raw;
        EXPECT_EQ(a.shadows, r.shadows) << r.raw;
        EXPECT_EQ(a.sharpness, r.sharpness) << r.raw;
        EXPECT_EQ(a.vignette, r.vignette) << r.raw;

        // Everything else is the default: a preset clears looks, grain,
        // overlays, blur and the colour panel.
        ColorAdjustments rest = a;
        const ColorAdjustments& d = ColorAdjustments::defaultValue();
        rest.exposure = d.exposure;
        rest.contrast = d.contrast;
        rest.saturation = d.saturation;
        rest.temperature = d.temperature;
        rest.tint = d.tint;
        rest.highlights = d.highlights;
        rest.shadows = d.shadows;
        rest.sharpness = d.sharpness;
        rest.vignette = d.vignette;
        EXPECT_EQ(rest, d) << r.raw;
        EXPECT_EQ(a.filmLookKey, QStringLiteral("None"));
        EXPECT_EQ(a.filmAmount, 100);
    }
}

TEST(FilterPreset, OriginalIsTheDefaultRecordAndMonoAndNoirAreGrey) {
    EXPECT_EQ(FilterPresets::adjustments(FilterPreset::original), ColorAdjustments::defaultValue());
    // The Original record reports no changes.
    EXPECT_FALSE(FilterPresets::adjustments(FilterPreset::original).hasChanges());
    EXPECT_EQ(FilterPresets::adjustments(FilterPreset::mono).saturation, 0.0);
    EXPECT_EQ(FilterPresets::adjustments(FilterPreset::noir).saturation, 0.0);
}
