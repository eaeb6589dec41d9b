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
// from 0 up to the limit.
enum class Quantity { position, size };

// The widest outline: wider ones only cover the page in ink.
constexpr double kMaxStrokeMM = 100;

// Empty when `value`, in `unit`, may stand in the field called `name`;
// otherwise "X 1e+12 mm refused: it must be -5080 to 5080 mm".
QString refusal(const QString& name, double value, DesignUnit unit, Quantity quantity);

// Empty when an outline of `mm` may be drawn; otherwise "Stroke 1e+09 mm
// refused: it must be 0 to 100 mm".
QString strokeRefusal(double mm);

// Empty when a page of this size (millimetres) can be drawn and written;
// otherwise "<what> refused: its page would be W × H mm; a side must be at
// most 5080 mm".
QString pageRefusal(const QString& what, double widthMM, double heightMM);

}  // namespace PageLimits
