#pragma once
#include "app/core/EnumTable.h"

// How the output size is chosen; the raw value is the title.
enum class GIFSizeMode { manual, fitFirst, fitLargest, fitSmallest };
// The browser column's tabs.
enum class GIFBrowserTab { favorites, folders };

template <>
struct EnumTraits<GIFSizeMode> {
    static std::span<const EnumCase<GIFSizeMode>> cases();
    static constexpr bool hasSystemImage = false;
};
template <>
struct EnumTraits<GIFBrowserTab> {
    static std::span<const EnumCase<GIFBrowserTab>> cases();
    static constexpr bool hasSystemImage = false;
};
