#pragma once
// How far the design page reaches. A PDF page of 14400 units (200 inches) a
// side is the largest many PDF readers open, so it is the largest page our
// writers hand on; every typed position and size on the page stays within
// it, and nothing drawn or written grows with a mistyped number.

#include "app/design/model/DesignUnits.h"

#include <QString>

namespace PageLimits {

constexpr double kMaxPagePoints = 14400;
constexpr double kMaxPageMM = kMaxPagePoints * 25.4 / 72;  // 5080 mm

// Positions may lie up to the limit either side of the page's origin; sizes
// up to the limit (negative sizes are left to whoever clamps them).
enum class Quantity { position, size };

// Empty when `value`, in `unit`, may stand in the field called `name`;
// otherwise "X 1e+12 mm refused: it must be -5080 to 5080 mm".
QString refusal(const QString& name, double value, DesignUnit unit, Quantity quantity);

// Empty when a page of this size (millimetres) can be drawn and written;
// otherwise "<what> refused: its page would be W × H mm; a side must be at
// most 5080 mm".
QString pageRefusal(const QString& what, double widthMM, double heightMM);

}  // namespace PageLimits
