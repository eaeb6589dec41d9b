/*
 * Supplies the case tables for the three retouch-brush mode enums. Each row pairs a case with its
 * raw name, its display title and no system image, and EnumTraits hands out each table as a span.
 * Each table must pass enumTableInOrder at compile time, so a case added to an enum needs its row
 * placed where that check accepts it.
 */
#include "app/editor/brush/BrushModes.h"

namespace {

// Only blackWhite has a title that differs from its raw name by more than capitalisation: it is
// titled Black & White.
constexpr EnumCase<AdjustColorBrushMode> kAdjustColorBrushMode[] = {
    {AdjustColorBrushMode::brighten, "brighten", "Brighten", nullptr},
    {AdjustColorBrushMode::darken, "darken", "Darken", nullptr},
    {AdjustColorBrushMode::deepen, "deepen", "Deepen", nullptr},
    {AdjustColorBrushMode::vibrance, "vibrance", "Vibrance", nullptr},
    {AdjustColorBrushMode::saturation, "saturation", "Saturation", nullptr},
    {AdjustColorBrushMode::dodge, "dodge", "Dodge", nullptr},
    {AdjustColorBrushMode::burn, "burn", "Burn", nullptr},
    {AdjustColorBrushMode::vivid, "vivid", "Vivid", nullptr},
    {AdjustColorBrushMode::grayscale, "grayscale", "Grayscale", nullptr},
    {AdjustColorBrushMode::sepia, "sepia", "Sepia", nullptr},
    {AdjustColorBrushMode::bandicoot, "bandicoot", "Bandicoot", nullptr},
    {AdjustColorBrushMode::blackWhite, "blackWhite", "Black & White", nullptr},
};
static_assert(enumTableInOrder(kAdjustColorBrushMode));

// Two titles add words the raw names lack: lensBlur is titled Lens Blur and bilateral is titled
// Bilateral Blur.
constexpr EnumCase<BlurBrushMode> kBlurBrushMode[] = {
    {BlurBrushMode::blur, "blur", "Blur", nullptr},
    {BlurBrushMode::lensBlur, "lensBlur", "Lens Blur", nullptr},
    {BlurBrushMode::median, "median", "Median", nullptr},
    {BlurBrushMode::bilateral, "bilateral", "Bilateral Blur", nullptr},
};
static_assert(enumTableInOrder(kBlurBrushMode));

// The twirl modes' titles keep CW and CCW in upper case.
constexpr EnumCase<LiquifyBrushMode> kLiquifyBrushMode[] = {
    {LiquifyBrushMode::forwardWarp, "forwardWarp", "Forward Warp", nullptr},
    {LiquifyBrushMode::reconstruct, "reconstruct", "Reconstruct", nullptr},
    {LiquifyBrushMode::bloat, "bloat", "Bloat", nullptr},
    {LiquifyBrushMode::pucker, "pucker", "Pucker", nullptr},
    {LiquifyBrushMode::twirlCW, "twirlCW", "Twirl CW", nullptr},
    {LiquifyBrushMode::twirlCCW, "twirlCCW", "Twirl CCW", nullptr},
};
static_assert(enumTableInOrder(kLiquifyBrushMode));

}  // namespace

// The arrays have static storage, so each returned span stays valid for the whole run of the
// program.
std::span<const EnumCase<AdjustColorBrushMode>> EnumTraits<AdjustColorBrushMode>::cases() { return kAdjustColorBrushMode; }
std::span<const EnumCase<BlurBrushMode>> EnumTraits<BlurBrushMode>::cases() { return kBlurBrushMode; }
std::span<const EnumCase<LiquifyBrushMode>> EnumTraits<LiquifyBrushMode>::cases() { return kLiquifyBrushMode; }
