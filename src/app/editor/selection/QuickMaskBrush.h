#pragma once
#include "platform/imaging/CoverageTiles.h"

#include <QPointF>

// One soft round dab of the quick mask, painted into the mask's tiles.
namespace QuickMaskBrush {

// The dab radius for a brush radius: at least 2 pixels.
double dabRadius(double brushRadius);
// Hardness in percent as the fraction of the radius painted at full strength: 0.05…1.
double dabHardness(double brushHardnessPercent);
// The dab's strength at `distance` from its centre: 1 within radius × hardness,
// falling linearly to 0 at the radius, 0 beyond.
double strength(double distance, double radius, double hardness);

// Painting raises every pixel to at least the dab's strength; erasing lowers
// it to at most one minus the strength. Only tiles under the dab change.
// Returns the rectangle that may have changed (null when nothing did).
imaging::Rect paint(imaging::CoverageTiles& mask, QPointF center, double radius, double hardness, bool erase);

}  // namespace QuickMaskBrush
