#pragma once
// The soft round dab that paints an adjustment mask, and the mask pictures
// derived from a mask: the red overlay and the hardened bake mask.

#include "platform/imaging/Image.h"
#include "platform/imaging/TiledImage.h"

#include <QPointF>

namespace AdjustmentMaskDab {

// Fully white within hardness × radius × 0.55 (hardness as a fraction held to
// 0.05…1), fading to nothing at `radius`; cut to `extent`.
imaging::Image dab(QPointF center, double radius, double hardnessPercent, const imaging::Rect& extent);

// The area a dab can change: its circle's box within `extent`, whole pixels.
imaging::Rect dabBounds(QPointF center, double radius, const imaging::Rect& extent);

// `start` (a mask over `extent`) with the dab combined by per-pixel maximum,
// stored in tiles. `startTiles`, when given, holds `start` already: only the
// dab's tiles are then rendered.
imaging::TiledImage painted(const imaging::Image& start, const imaging::TiledImage* startTiles, QPointF center,
                            double radius, double hardnessPercent, const imaging::Rect& extent);

// Red carrying the mask value, alpha 0.55 × the mask value.
imaging::Image overlay(const imaging::Image& mask);

// Each value v becomes 2v − 0.5 (alpha kept), cut to `extent`.
imaging::Image hardened(const imaging::Image& mask, const imaging::Rect& extent);

}  // namespace AdjustmentMaskDab
