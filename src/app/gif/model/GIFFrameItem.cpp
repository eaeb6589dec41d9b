#include "app/gif/model/GIFFrameItem.h"

namespace {
// The raw value is also what the picker and the status line show.
constexpr EnumCase<GIFTransitionEffect> kTransition[] = {
    {GIFTransitionEffect::none, "None", "None", nullptr},
    {GIFTransitionEffect::crossfade, "Crossfade", "Crossfade", nullptr},
    {GIFTransitionEffect::fade, "Fade", "Fade", nullptr},
};
static_assert(enumTableInOrder(kTransition));
}  // namespace

std::span<const EnumCase<GIFTransitionEffect>> EnumTraits<GIFTransitionEffect>::cases() { return kTransition; }
