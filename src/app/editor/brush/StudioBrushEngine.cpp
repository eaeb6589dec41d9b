#include "app/editor/brush/StudioBrushEngine.h"

#include "platform/imaging/RenderContext.h"

namespace {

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

}  // namespace

std::span<const EnumCase<AdjustColorBrushMode>> EnumTraits<AdjustColorBrushMode>::cases() {
    return kAdjustColorBrushMode;
}

std::shared_ptr<imaging::RenderContext> StudioBrushEngine::makeDefaultContext() {
    imaging::RenderOptions options;
    options.cacheIntermediates = false;
    options.colorManaged = true;
    return std::make_shared<imaging::RenderContext>(options);
}

StudioBrushEngine::StudioBrushEngine(std::shared_ptr<imaging::RenderContext> context)
    : context_(context ? std::move(context) : makeDefaultContext()) {}
