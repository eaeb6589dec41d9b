/*
 * Gives each cut mode its picker text through the enum table, and its primary button title and
 * help line through switches on the mode.
 */
#include "app/cutout/model/CutMode.h"

namespace {
// Raw values are the picker's texts.
constexpr EnumCase<CutMode> kCutMode[] = {
    {CutMode::magic, "Magic Eraser", "Magic Eraser", nullptr},
    {CutMode::removeBG, "Remove BG", "Remove BG", nullptr},
    {CutMode::lasso, "Lasso", "Lasso", nullptr},
    {CutMode::brush, "Brush", "Brush", nullptr},
};
// Checked at compile time: the rows must be in the enum's order, as judged by enumTableInOrder,
// and there must be exactly four of them.
static_assert(enumTableInOrder(kCutMode) && std::size(kCutMode) == 4);
}  // namespace

std::span<const EnumCase<CutMode>> EnumTraits<CutMode>::cases() { return kCutMode; }

QString CutModes::primaryTitle(CutMode mode) {
    switch (mode) {
    case CutMode::magic: return QStringLiteral("Run Magic Eraser");
    case CutMode::removeBG: return QStringLiteral("Remove Background");
    case CutMode::lasso: return QStringLiteral("Apply Lasso Cut");
    case CutMode::brush: return QStringLiteral("Apply Brush Cut");
    }
    // Not reached for the four named modes; any other value gets an empty string.
    return {};
}

QString CutModes::help(CutMode mode) {
    switch (mode) {
    case CutMode::magic:
        return QStringLiteral("AI subject cut + edge flood. Click the image to flood-erase from a seed \u00b7 Tolerance widens the flood.");
    case CutMode::removeBG:
        return QStringLiteral("Vision person / saliency segmentation. Transparent PNG, or fill with the solid color picker (green screen).");
    case CutMode::lasso: return QStringLiteral("Draw a closed lasso around the keep region, then Apply Lasso Cut.");
    case CutMode::brush: return QStringLiteral("Paint the keep region with the brush, then Apply Brush Cut.");
    }
    return {};
}
