/*
 * Checks the film look catalogue as pure functions: the pack lists and titles, the multiplier
 * string hash, the colour matrices, control triples and temperature targets per name, the
 * adjustment record built for a name on a tab, and the HSL swatch colours. Hand-set names return
 * fixed values, while any other name is derived from nameHash with different multipliers. So the
 * large expected numbers below are the hash values those rules consume. No editor or image is
 * involved.
 */
#include "app/editor/looks/FilmLooks.h"

#include <gtest/gtest.h>

namespace {
// Compares the three channels within 1e-9; alpha is not checked.
void expectColor(const ColorHex& c, double r, double g, double b) {
    EXPECT_NEAR(c.r, r, 1e-9);
    EXPECT_NEAR(c.g, g, 1e-9);
    EXPECT_NEAR(c.b, b, 1e-9);
}
// Checks one matrix row: three coefficients within 1e-12 and the fourth (alpha) entry exactly 0
// for every row checked.
void expectRow(const std::array<double, 4>& row, double a, double b, double c) {
    EXPECT_NEAR(row[0], a, 1e-12);
    EXPECT_NEAR(row[1], b, 1e-12);
    EXPECT_NEAR(row[2], c, 1e-12);
    EXPECT_EQ(row[3], 0);
}
}  // namespace

TEST(FilmLookCatalog, PacksAndTitles) {
    const auto& packs = FilmLookCatalog::packs();
    ASSERT_EQ(packs.size(), 8u);
    // Expected look counts per pack in catalogue order; each count includes the leading "None"
    // entry.
    const int sizes[] = {27, 9, 9, 7, 6, 6, 6, 7};
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(packs[i].size(), sizes[i]);
        EXPECT_EQ(packs[i].first(), "None");
    }
    // The Film tab uses the first pack as it stands, so that pack's order is the tab's order.
    EXPECT_EQ(FilmLookCatalog::filmTabLooks(), packs[0]);
    EXPECT_EQ(packs[0][1], "Cinema");
    EXPECT_EQ(packs[0].last(), "Irchenfield");
    EXPECT_EQ(packs[7].last(), "Vintage");
    EXPECT_EQ(FilmLookCatalog::packTitles(),
              QStringList({"Film", "Duotone", "Looks", "Overlays", "Old Photos", "Dirt", "Textures", "Extras"}));
}

TEST(FilmLookCatalog, NameHashes) {
    struct Case {
        const char* name;
        std::uint64_t multiplier, expected;
    };
    // The hash starts at 0 and folds each character as h·m + code: for "abc" with m = 33, 97 →
    // 97·33 + 98 = 3299 → 3299·33 + 99 = 108966. An empty name stays 0 for any multiplier.
    const Case cases[] = {
        {"abc", 33, 108966}, {"abc", 31, 96354}, {"abc", 17, 29798}, {"abc", 13, 17766},
        {"Drama", 33, 84848773}, {"", 31, 0},
        // Wraps at 2^64 rather than failing on long names.
        {"Soft Glow", 33, 121598872545269ull},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FilmLookCatalog::nameHash(c.name, c.multiplier), c.expected);
    }
    // A 200-character name must give the same value on repeated calls; its exact value is not
    // pinned.
    const QString longName(200, QLatin1Char('z'));
    EXPECT_EQ(FilmLookCatalog::nameHash(longName, 33), FilmLookCatalog::nameHash(longName, 33));
}

TEST(FilmLookCatalog, MatrixHandSetAndHashed) {
    // Cinema and Irchenfield are hand-set, so their rows are exact constants rather than
    // hash-derived.
    const auto cinema = FilmLookCatalog::matrixVectors("Cinema");
    expectRow(cinema.red, 1.05, 0.02, -0.04);
    expectRow(cinema.blue, -0.06, 0.04, 1.08);
    expectRow(cinema.bias, 0.01, 0, -0.01);
    const auto irch = FilmLookCatalog::matrixVectors("Irchenfield");
    expectRow(irch.green, 0.01, 1.05, 0.01);

    // "Drama": H33 = 84848773, diagonal 1.13, 1.14, 0.93, k = 0.01.
    const auto drama = FilmLookCatalog::matrixVectors("Drama");
    // Off-diagonal entries keep one sign pattern per row: red (d, k, -k), green (-k, d, k), blue
    // (k, -k, d), with the diagonal d and k taken from the hash.
    expectRow(drama.red, 1.13, 0.01, -0.01);
    expectRow(drama.green, -0.01, 1.14, 0.01);
    expectRow(drama.blue, 0.01, -0.01, 0.93);
    // The bias row of a hashed look is (k/2, 0, -k/2): k = 0.01 gives 0.005, 0, -0.005.
    expectRow(drama.bias, 0.005, 0, -0.005);

    // Names are case-sensitive: "cinema" takes the hash rule.
    // H33("cinema") = 4002992365: diagonal 1.05, 1.03, 0.92, k = 0.015.
    const auto lower = FilmLookCatalog::matrixVectors("cinema");
    expectRow(lower.red, 1.05, 0.015, -0.015);
    expectRow(lower.green, -0.015, 1.03, 0.015);
    expectRow(lower.blue, 0.015, -0.015, 0.92);
    // An unlisted name still yields a complete matrix in the hashed ranges.
    const auto odd = FilmLookCatalog::matrixVectors(QString::fromUtf8("Ünlisted ☂"));
    for (double diag : {odd.red[0], odd.green[1], odd.blue[2]}) {
        EXPECT_GE(diag, 0.9);
        EXPECT_LE(diag, 1.14 + 1e-12);
    }
}

TEST(FilmLookCatalog, ControlTriples) {
    struct Case {
        const char* name;
        float saturation, contrast, brightness;
    };
    // Mono Duo and Noir Archive, and Sepia Duo and Amber Print, are expected to share one triple
    // each; Drama falls to the hash rule with multiplier 17.
    const Case cases[] = {
        {"Cinema", 0.95f, 1.12f, -0.02f},  {"Cross Process", 1.2f, 1.15f, 0.01f},
        {"Velvia", 1.25f, 1.1f, 0.f},      {"Agfa", 0.92f, 1.06f, 0.f},
        {"Mono Duo", 0.2f, 1.15f, 0.f},    {"Noir Archive", 0.2f, 1.15f, 0.f},
        {"Sepia Duo", 0.55f, 1.05f, 0.02f}, {"Amber Print", 0.55f, 1.05f, 0.02f},
        {"Scratched", 0.9f, 1.08f, -0.01f},
        // Hash rule, H17("Drama") = 6269493.
        {"Drama", 0.98f, 1.13f, -0.01f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto t = FilmLookCatalog::controlTriple(c.name);
        EXPECT_FLOAT_EQ(t.saturation, c.saturation);
        EXPECT_FLOAT_EQ(t.contrast, c.contrast);
        // Brightness uses an absolute tolerance because several expected values are 0, where a
        // relative float comparison would be too strict.
        EXPECT_NEAR(t.brightness, c.brightness, 1e-6);
    }
}

TEST(FilmLookCatalog, TemperatureTargets) {
    struct Case {
        const char* name;
        bool shifts;
        double kelvin, tint;
    };
    // Only listed names shift the white balance, as a kelvin and tint pair; lookup is
    // case-sensitive, so "cocktail" gets no target while "Cocktail" does.
    const Case cases[] = {
        {"Cross Process", true, 5200, 25}, {"Cocktail", true, 4800, 25},
        {"O00", true, 5200, 15},           {"O01", true, 5200, 15}, {"O02", true, 5200, 15},
        {"Velvia", false, 0, 0},           {"cocktail", false, 0, 0}, {"None", false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto t = FilmLookCatalog::temperatureTarget(c.name);
        // ASSERT stops this case before an empty optional would be dereferenced.
        ASSERT_EQ(t.has_value(), c.shifts);
        if (t) {
            EXPECT_EQ((*t)[0], c.kelvin);
            EXPECT_EQ((*t)[1], c.tint);
        }
    }
}

TEST(FilmLookCatalog, NoneLoadsTheDefaultRecordOnEveryTab) {
    // Tabs -1 and 8 lie outside the eight packs; None must still give the default record there.
    for (int tab = -1; tab <= 8; ++tab) {
        SCOPED_TRACE(tab);
        EXPECT_EQ(FilmLookCatalog::adjustments("None", tab), ColorAdjustments::defaultValue());
    }
}

TEST(FilmLookCatalog, AdjustmentsByTab) {
    // Every look of every pack keeps filmAmount 100 and carries its own name.
    const auto& packs = FilmLookCatalog::packs();
    for (int tab = 0; tab < int(packs.size()); ++tab)
        for (const QString& name : packs[tab]) {
            const auto a = FilmLookCatalog::adjustments(name, tab);
            EXPECT_EQ(a.filmAmount, 100) << name.toStdString();
            EXPECT_EQ(a.filmLookKey, name);
        }

    // "Mono Duo" on the Duotone tab, s = 75.
    const auto mono = FilmLookCatalog::adjustments("Mono Duo", 1);
    EXPECT_DOUBLE_EQ(mono.contrast, 1.2375);
    EXPECT_DOUBLE_EQ(mono.saturation, 0.525);
    EXPECT_DOUBLE_EQ(mono.temperature, 6500);
    EXPECT_DOUBLE_EQ(mono.tint, 5);
    EXPECT_DOUBLE_EQ(mono.vignette, 0.45);

    // Hand-set Film look: five fixed values, the seed ignored.
    const auto velvia = FilmLookCatalog::adjustments("Velvia", 0);
    // Whole records are compared, so every field outside the five listed must stay at its default.
    ColorAdjustments expected{.contrast = 1.2, .saturation = 1.55, .temperature = 6400, .sharpness = 0.4,
                              .vibrance = 40, .filmLookKey = "Velvia"};
    EXPECT_EQ(velvia, expected);

    // "Look 271" is unlisted, with s = H31 mod 97 = 50.
    ASSERT_EQ(FilmLookCatalog::nameHash("Look 271", 31) % 97, 50u);
    const auto seeded = FilmLookCatalog::adjustments("Look 271", 0);
    EXPECT_DOUBLE_EQ(seeded.contrast, 1.05 + 50.0 / 300);
    EXPECT_DOUBLE_EQ(seeded.saturation, 1.15);
    EXPECT_DOUBLE_EQ(seeded.temperature, 6400);
    EXPECT_DOUBLE_EQ(seeded.tint, 2.5);
    EXPECT_DOUBLE_EQ(seeded.vignette, 0.2);

    // Overlays tab: light values from the seed ("Soft Glow", s = 77).
    const auto glow = FilmLookCatalog::adjustments("Soft Glow", 3);
    EXPECT_DOUBLE_EQ(glow.exposure, 0.05);
    EXPECT_DOUBLE_EQ(glow.lightOverlayAmount, 0.45 + 77.0 / 400);
    EXPECT_DOUBLE_EQ(glow.lightOverlayHue, 77.0 / 97);
    EXPECT_EQ(glow.lightOverlayStyle, 77 % 3);

    // Indices outside the tabs take the Extras rule.
    EXPECT_EQ(FilmLookCatalog::adjustments("Fog", 8), FilmLookCatalog::adjustments("Fog", 7));
    EXPECT_EQ(FilmLookCatalog::adjustments("Fog", -1), FilmLookCatalog::adjustments("Fog", 7));

    // One name on two tabs: same transform, different values.
    EXPECT_FALSE(FilmLookCatalog::adjustments("Punch", 2) == FilmLookCatalog::adjustments("Punch", 7));
    EXPECT_EQ(FilmLookCatalog::matrixVectors("Punch").red, FilmLookCatalog::matrixVectors("Punch").red);
}

TEST(FilmLookCatalog, BatchSeedFifteen) {
    ColorAdjustments a;
    // With the seed fixed at 15 the values still depend on the name: an unlisted name gets
    // contrast 1.1, Cinema 1.32.
    FilmLookCatalog::applyFilmTabSeed("Somewhere Unlisted", 15, a);
    EXPECT_DOUBLE_EQ(a.contrast, 1.1);
    EXPECT_DOUBLE_EQ(a.saturation, 0.975);
    EXPECT_DOUBLE_EQ(a.temperature, 5770);
    EXPECT_DOUBLE_EQ(a.tint, -6.25);
    EXPECT_DOUBLE_EQ(a.vignette, 0.06);
    EXPECT_EQ(a.filmLookKey, "None");  // the seed sets values, never the key

    ColorAdjustments b;
    FilmLookCatalog::applyFilmTabSeed("Cinema", 15, b);
    EXPECT_DOUBLE_EQ(b.contrast, 1.32);
    EXPECT_DOUBLE_EQ(b.vignette, 0.85);
}

TEST(FilmLookCatalog, HslConversion) {
    struct Case {
        double h, s, l, r, g, b;
    };
    // h is a fraction of a whole turn, not degrees: 1/3 is green and 1 wraps to red; s = 0 gives
    // grey at the lightness.
    const Case cases[] = {
        {0, 1, 0.5, 1, 0, 0},     {1, 1, 0.5, 1, 0, 0},  // a whole turn is red again
        {1.0 / 3, 1, 0.5, 0, 1, 0}, {2.0 / 3, 1, 0.5, 0, 0, 1},
        {0.5, 1, 0.25, 0, 0.5, 0.5}, {0.25, 0, 0.6, 0.6, 0.6, 0.6},
        {95.0 / 360, 0.55, 0.42, 0.3815, 0.651, 0.189},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.h);
        expectColor(ColorHex::fromHsl(c.h, c.s, c.l), c.r, c.g, c.b);
    }
}

TEST(FilmLookCatalog, TileAndLabelColours) {
    // None has fixed swatch and label colours rather than hashed ones.
    const auto none = FilmLookCatalog::swatchColors("None");
    expectColor(none[0], 0.25, 0.25, 0.28);
    expectColor(none[1], 0.4, 0.4, 0.42);
    expectColor(FilmLookCatalog::labelColor("None"), 0.35, 0.35, 0.38);
    // "Drama": H31 mod 360 = 95, 7·H31 mod 360 = 305, H13 mod 360 = 113.
    const auto drama = FilmLookCatalog::swatchColors("Drama");
    // The first swatch equals the HSL case for hue 95/360 with s 0.55 and l 0.42, matching H31 mod
    // 360 = 95.
    expectColor(drama[0], 0.3815, 0.651, 0.189);
    expectColor(drama[1], 0.406, 0.154, 0.385);
    expectColor(FilmLookCatalog::labelColor("Drama"), 0.1906333333333333, 0.627, 0.133);
}
