/*
 * Checks the pure verdict and note functions the delivery painting and editor steps use. They
 * cover the closing lines for tools, effects and formats, and when an effect, export, layer
 * transform or upscale counts as passing. They also cover the stretch bounds on scales and the
 * fixed lists of tools, effects and export formats. Most cases sit on both sides of a threshold,
 * so a changed constant shows up as a failing row.
 */
#include "app/automation/delivery/DeliveryEditorChecks.h"
#include "app/automation/delivery/DeliveryPaintingSteps.h"
#include "app/core/AppModule.h"
#include "app/editor/looks/FilmLooks.h"

#include <gtest/gtest.h>

using namespace DeliveryDemoRunner;

TEST(DeliveryStepNotes, ClosingLinesOfToolsEffectsAndFormats) {
    // An empty failure list gives the ALL line with the count passed in; a non-empty list joins
    // the names with a comma and space and drops the count.
    EXPECT_EQ(toolsVerdict({}, 42), QStringLiteral("   ALL 42 tools changed pixels (stroke+apply)"));
    EXPECT_EQ(toolsVerdict({"Clone Stamp", "History Brush"}, 42), QStringLiteral("   FAIL: Clone Stamp, History Brush"));
    EXPECT_EQ(effectsVerdict({}, 19), QStringLiteral("   ALL 19 effects changed pixels"));
    EXPECT_EQ(effectsVerdict({"Wave"}, 19), QStringLiteral("   FAIL: Wave"));
    EXPECT_EQ(formatsVerdict({}), QStringLiteral("   ALL formats exported"));
    EXPECT_EQ(formatsVerdict({"export.gif", "export.webp:Disk full"}),
              QStringLiteral("   FORMAT FAIL: export.gif, export.webp:Disk full"));
}

// The expected rule is that a known name, matched case-sensitively, passes only when the after
// text is non-empty and differs from the before text.
TEST(DeliveryStepNotes, AnEffectPassesOnlyForAKnownNameThatChangedPixels) {
    struct Case {
        const char* name;
        const char* before;
        const char* after;
        bool passes;
    } cases[] = {
        {"Fisheye", "aa", "bb", true},
        {"NoSuchEffectXYZ", "aa", "bb", false},  // the default look changes pixels too
        {"fisheye", "aa", "bb", false},          // names match exactly
        {"Fisheye", "aa", "aa", false},
        {"Fisheye", "aa", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(effectCheckPasses(QString::fromUtf8(c.name), QString::fromUtf8(c.before), QString::fromUtf8(c.after)),
                  c.passes)
            << c.name << " " << c.after;
}

TEST(DeliveryStepNotes, TheListsHoldEveryToolEffectAndFormatInOrder) {
    EXPECT_EQ(allCases<StudioTool>().size(), 42u);
    ASSERT_EQ(deliveryEffectNames().size(), 19);
    EXPECT_EQ(deliveryEffectNames().front(), QStringLiteral("Surrealistic"));
    EXPECT_EQ(deliveryEffectNames().back(), QStringLiteral("Fisheye"));
    ASSERT_EQ(deliveryExportFormats().size(), 6u);
    QStringList files;
    for (const auto& [file, type] : deliveryExportFormats()) files << file;
    EXPECT_EQ(files, QStringList({"export.jpg", "export.png", "export.tif", "export.bmp", "export.gif", "export.webp"}));
}

TEST(DeliveryStepNotes, AnExportOf199BytesFailsAnd200Passes) {
    struct Case {
        qint64 bytes;
        bool passes;
    } cases[] = {{0, false}, {199, false}, {200, true}, {1 << 20, true}};
    // The floor is 200 bytes inclusive: 199 fails and 200 passes.
    for (const Case& c : cases) EXPECT_EQ(exportIsLargeEnough(c.bytes), c.passes) << c.bytes;
}

// A row passes only when the layer exists, the rotation is less than 0.5 from 33, both flips are
// set and the scale is above base × 1.15. With base 0.22 that bound is 0.253, so 0.275 passes and
// 0.2 fails.
TEST(DeliveryStepNotes, LayerTransformNeedsTheTurnWithinHalfADegreeBothFlipsAndTheScale) {
    struct Case {
        bool exists;
        double rotation;
        bool flipH, flipV;
        double scale;
        bool passes;
    } cases[] = {
        {true, 33.0, true, true, 0.275, true},
        {true, 32.6, true, true, 0.275, true},   // 0.4 off
        {true, 32.5, true, true, 0.275, false},  // 0.5 off is not below it
        {true, 33.0, false, true, 0.275, false},
        {true, 33.0, true, false, 0.275, false},
        {true, 33.0, true, true, 0.2, false},    // not above 0.22 × 1.15
        {false, -1.0, false, false, -1.0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(layerTransformPasses(c.exists, c.rotation, c.flipH, c.flipV, c.scale, 0.22), c.passes)
            << c.rotation << " " << c.scale;
}

TEST(DeliveryStepNotes, TheStretchKeepsScalesWithinTheirBounds) {
    // X is multiplied by 1.15 and capped at 1.2, so 2.0 gives 1.2. Y is multiplied by 0.85 and
    // raised to at least 0.08, so 0.05 × 0.85 = 0.0425 becomes 0.08.
    EXPECT_DOUBLE_EQ(stretchedScaleX(0.2), 0.2 * 1.15);
    EXPECT_DOUBLE_EQ(stretchedScaleX(2.0), 1.2);
    EXPECT_DOUBLE_EQ(stretchedScaleY(0.5), 0.5 * 0.85);
    EXPECT_DOUBLE_EQ(stretchedScaleY(0.05), 0.08);
}

TEST(DeliveryStepNotes, FontsNeedMoreThanTwentyFamilies) {
    // Twenty is the failing edge; the catalog line needs 21 or more families.
    EXPECT_EQ(fontsNote(20), QStringLiteral("   FONT LIST FAIL count=20"));
    EXPECT_EQ(fontsNote(21), QStringLiteral("   System fonts catalog 21 families (>20)"));
}

TEST(DeliveryStepNotes, TheFilmDirtLookIsARealLookOfTheSixthTab) {
    const QString look = filmDirtLook();
    const auto& packs = FilmLookCatalog::packs();
    ASSERT_GE(packs.size(), 6u);
    EXPECT_NE(look, QStringLiteral("None"));
    // The look must not be None and must sit in the pack at index 5, with Grainy also accepted.
    EXPECT_TRUE(packs[5].contains(look) || (look == QStringLiteral("Grainy"))) << look.toStdString();
}

TEST(DeliveryStepNotes, TheUpscaleNeedsAtLeast3800PixelsAndGrowth) {
    struct Case {
        double before, after;
        const char* note;
    } cases[] = {
        {1600, 3799, "   Upscale FAIL 1600\u21923799"},
        {1600, 3800, "   Enhance to 4K 1600\u21923800"},
        {4000, 4000, "   Upscale FAIL 4000\u21924000"},
        {1600.7, 3840.9, "   Enhance to 4K 1600\u21923840"},
    };
    // Passing needs after ≥ 3800 and after > before. Both sizes print as truncated integers, so
    // 1600.7→3840.9 reads 1600→3840.
    for (const Case& c : cases) EXPECT_EQ(upscaleNote(c.before, c.after), QString::fromUtf8(c.note));
}
