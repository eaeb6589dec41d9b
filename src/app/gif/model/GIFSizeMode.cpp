/*
 * Supplies the case tables for the output size mode and the browser tab enums. Each row pairs a
 * case with its raw value and title, which here are the same string.
 */
#include "app/gif/model/GIFSizeMode.h"

namespace {
constexpr EnumCase<GIFSizeMode> kSize[] = {
    {GIFSizeMode::manual, "Manual", "Manual", nullptr},
    {GIFSizeMode::fitFirst, "Fit first", "Fit first", nullptr},
    {GIFSizeMode::fitLargest, "Fit largest", "Fit largest", nullptr},
    {GIFSizeMode::fitSmallest, "Fit smallest", "Fit smallest", nullptr},
};
static_assert(enumTableInOrder(kSize));
// Rows follow declaration order, favorites then folders.
constexpr EnumCase<GIFBrowserTab> kTab[] = {
    {GIFBrowserTab::favorites, "Favorites", "Favorites", nullptr},
    {GIFBrowserTab::folders, "Folders", "Folders", nullptr},
};
static_assert(enumTableInOrder(kTab));
}  // namespace

std::span<const EnumCase<GIFSizeMode>> EnumTraits<GIFSizeMode>::cases() { return kSize; }
std::span<const EnumCase<GIFBrowserTab>> EnumTraits<GIFBrowserTab>::cases() { return kTab; }
