/*
 * Tests the adjustments record's defaults, equality and hasChanges. Equality compares the fields
 * as values: -0 equals 0, but any other difference counts, even one too small for the pipeline to
 * act on. A NaN field makes a record unequal even to itself. Film look keys are equal when they
 * are canonically equivalent Unicode.
 */
#include "app/editor/adjustments/ColorAdjustments.h"

#include <gtest/gtest.h>
#include <cmath>
#include <functional>
#include <limits>

TEST(ColorAdjustments, DefaultsMatchTheInitialValues) {
    const ColorAdjustments a;
    EXPECT_EQ(a, ColorAdjustments::defaultValue());
    EXPECT_FALSE(a.hasChanges());
    EXPECT_EQ(a.exposure, 0);
    EXPECT_EQ(a.contrast, 1);
    EXPECT_EQ(a.saturation, 1);
    EXPECT_EQ(a.temperature, 6500);
    EXPECT_EQ(a.lightOverlayHue, 0.08);
    EXPECT_EQ(a.lightOverlayScale, 1);
    EXPECT_EQ(a.lightOverlayStyle, 0);
    EXPECT_EQ(a.lightOverlayRotate, 0);
    EXPECT_EQ(a.colorProfile, 0);
    EXPECT_EQ(a.filmAmount, 100);
    EXPECT_EQ(a.filmLookKey, QStringLiteral("None"));
    EXPECT_FALSE(a.negative || a.vibranceProxy || a.clarityFeel || a.lightOverlayFlipH || a.lightOverlayFlipV);
    // Designated (memberwise) construction keeps the other defaults.
    const ColorAdjustments b{.contrast = 1.15};
    EXPECT_TRUE(b.hasChanges());
    EXPECT_EQ(b.temperature, 6500);
    EXPECT_EQ(b.filmLookKey, QStringLiteral("None"));
}

// Each case edits one copy of the default record; `equalToDefault` is what
// equality (and hence !hasChanges) must say afterwards.
TEST(ColorAdjustments, EqualityAndHasChanges) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        std::function<void(ColorAdjustments&)> edit;
        bool equalToDefault;
    };
    // Every bool, every int-valued setting and the last double field each appear once, so a field
    // left out of the comparison would fail its own case.
    const Case cases[] = {
        {"untouched", [](ColorAdjustments&) {}, true},
        {"exposure -0", [](ColorAdjustments& a) { a.exposure = -0.0; }, true},
        {"contrast -0 vs 0 elsewhere", [](ColorAdjustments& a) { a.tint = -0.0; a.shadows = -0.0; }, true},
        {"filmAmount 99.5", [](ColorAdjustments& a) { a.filmAmount = 99.5; }, false},
        {"lightOverlayHue 0.09", [](ColorAdjustments& a) { a.lightOverlayHue = 0.09; }, false},
        // Below the pipeline's 1 K threshold, still a change of the record.
        {"temperature +0.5 K", [](ColorAdjustments& a) { a.temperature = 6500.5; }, false},
        {"tint 0.009", [](ColorAdjustments& a) { a.tint = 0.009; }, false},
        {"blur NaN", [nan](ColorAdjustments& a) { a.blur = nan; }, false},
        {"look key none (lower case)", [](ColorAdjustments& a) { a.filmLookKey = "none"; }, false},
        {"look key empty", [](ColorAdjustments& a) { a.filmLookKey = ""; }, false},
        {"negative", [](ColorAdjustments& a) { a.negative = true; }, false},
        {"vibranceProxy", [](ColorAdjustments& a) { a.vibranceProxy = true; }, false},
        {"clarityFeel", [](ColorAdjustments& a) { a.clarityFeel = true; }, false},
        {"flipH", [](ColorAdjustments& a) { a.lightOverlayFlipH = true; }, false},
        {"flipV", [](ColorAdjustments& a) { a.lightOverlayFlipV = true; }, false},
        {"rotate 360", [](ColorAdjustments& a) { a.lightOverlayRotate = 360; }, false},
        {"style 3", [](ColorAdjustments& a) { a.lightOverlayStyle = 3; }, false},
        {"colorProfile 3", [](ColorAdjustments& a) { a.colorProfile = 3; }, false},
        {"lightOverlayScale 0.1", [](ColorAdjustments& a) { a.lightOverlayScale = 0.1; }, false},
        {"last double field", [](ColorAdjustments& a) { a.filmGrain = 1e-12; }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ColorAdjustments a;
        c.edit(a);
        // Both orders are checked, so equality is the same whichever side the default is on.
        EXPECT_EQ(a == ColorAdjustments::defaultValue(), c.equalToDefault);
        EXPECT_EQ(ColorAdjustments::defaultValue() == a, c.equalToDefault);
        // hasChanges is exactly the negation of equality with the default, including in the NaN
        // case.
        EXPECT_EQ(a.hasChanges(), !c.equalToDefault);
    }
}

TEST(ColorAdjustments, NaNNeverEqualsItself) {
    ColorAdjustments a;
    a.blur = std::nan("");
    const ColorAdjustments copy = a;
    // NaN compares unequal to every value, itself included, so the same object and a copy both
    // fail equality, and hasChanges stays true.
    EXPECT_FALSE(a == a);
    EXPECT_FALSE(a == copy);
    EXPECT_TRUE(a.hasChanges());
}

TEST(ColorAdjustments, LookKeysCompareByCanonicalEquivalence) {
    ColorAdjustments composed, decomposed;
    // "é" as one code point and as "e" plus a combining acute are equal, while "Cafe" without the
    // accent is not.
    composed.filmLookKey = QString::fromUtf8("Caf\u00e9");          // é as one code point
    decomposed.filmLookKey = QString::fromUtf8("Cafe\u0301");        // e + combining acute
    EXPECT_EQ(composed, decomposed);
    ColorAdjustments other;
    other.filmLookKey = "Cafe";
    EXPECT_FALSE(composed == other);
}
