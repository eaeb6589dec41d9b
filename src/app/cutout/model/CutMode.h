#pragma once
// The cut-out screen's four modes: the picker text (raw value), the primary
// button's title and the help line.

#include "app/core/EnumTable.h"

#include <QString>

enum class CutMode { magic, removeBG, lasso, brush };

template <>
struct EnumTraits<CutMode> {
    static std::span<const EnumCase<CutMode>> cases();
    static constexpr bool hasSystemImage = false;
};

namespace CutModes {
QString primaryTitle(CutMode mode);
QString help(CutMode mode);
inline bool paintsMask(CutMode mode) { return mode == CutMode::lasso || mode == CutMode::brush; }
}  // namespace CutModes
