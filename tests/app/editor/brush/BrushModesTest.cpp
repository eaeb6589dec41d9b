/*
 * Pins down the three brush mode enumerations: their cases in order with raw strings and titles,
 * parsing that accepts only an exact raw string, and the modes a new BrushPart starts on, which
 * survive replacing the photo. raws and titles walk allCases in order, so a reordered, renamed or
 * added case fails the comparison.
 */
#include "app/editor/brush/BrushModes.h"
#include "app/editor/brush/BrushPart.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Raw strings of every case of E, in allCases order.
template <typename E>
QStringList raws() {
    QStringList out;
    for (E e : allCases<E>()) out << rawValue(e);
    return out;
}
template <typename E>
QStringList titles() {
    QStringList out;
    for (E e : allCases<E>()) out << title(e);
    return out;
}

}  // namespace

TEST(BrushModes, CasesRawValuesAndTitlesInOrder) {
    // The lists compare element by element, so order is checked as well as spelling.
    EXPECT_EQ(raws<AdjustColorBrushMode>(),
              QStringList({"brighten", "darken", "deepen", "vibrance", "saturation", "dodge", "burn", "vivid",
                           "grayscale", "sepia", "bandicoot", "blackWhite"}));
    EXPECT_EQ(titles<AdjustColorBrushMode>(),
              QStringList({"Brighten", "Darken", "Deepen", "Vibrance", "Saturation", "Dodge", "Burn", "Vivid",
                           "Grayscale", "Sepia", "Bandicoot", "Black & White"}));
    EXPECT_EQ(raws<BlurBrushMode>(), QStringList({"blur", "lensBlur", "median", "bilateral"}));
    EXPECT_EQ(titles<BlurBrushMode>(), QStringList({"Blur", "Lens Blur", "Median", "Bilateral Blur"}));
    EXPECT_EQ(raws<LiquifyBrushMode>(),
              QStringList({"forwardWarp", "reconstruct", "bloat", "pucker", "twirlCW", "twirlCCW"}));
    EXPECT_EQ(titles<LiquifyBrushMode>(),
              QStringList({"Forward Warp", "Reconstruct", "Bloat", "Pucker", "Twirl CW", "Twirl CCW"}));
}

TEST(BrushModes, OnlyExactRawValuesAreCases) {
    EXPECT_EQ(fromRaw<LiquifyBrushMode>("twirlCCW"), LiquifyBrushMode::twirlCCW);
    EXPECT_EQ(fromRaw<BlurBrushMode>("lensBlur"), BlurBrushMode::lensBlur);
    EXPECT_EQ(fromRaw<AdjustColorBrushMode>("blackWhite"), AdjustColorBrushMode::blackWhite);
    // Wrong case, a title instead of a raw value, the empty string and a trailing space all fail,
    // so only the exact raw string is accepted.
    for (const char* raw : {"TwirlCW", "Lens Blur", "", "blur "}) {
        EXPECT_FALSE(fromRaw<LiquifyBrushMode>(raw).has_value()) << raw;
        EXPECT_FALSE(fromRaw<BlurBrushMode>(raw).has_value()) << raw;
    }
}

TEST(BrushModes, TheEditorStartsOnTheFirstModeOfEach) {
    BrushPart brush;
    // Each starts on the first case listed in the first test.
    EXPECT_EQ(brush.adjustColorMode.get(), AdjustColorBrushMode::brighten);
    EXPECT_EQ(brush.liquifyMode.get(), LiquifyBrushMode::forwardWarp);
    EXPECT_EQ(brush.blurBrushMode.get(), BlurBrushMode::blur);
    // They are settings, not per-photo state.
    brush.liquifyMode = LiquifyBrushMode::pucker;
    brush.blurBrushMode = BlurBrushMode::median;
    // Replacing the photo leaves both changed modes as they were set.
    brush.resetForNewPhoto(EditorPart::PhotoChange::replaced);
    EXPECT_EQ(brush.liquifyMode.get(), LiquifyBrushMode::pucker);
    EXPECT_EQ(brush.blurBrushMode.get(), BlurBrushMode::median);
}
