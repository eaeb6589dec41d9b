#pragma once
// The round masks and the masked blend that the dabs share.

#include "platform/imaging/Image.h"

#include <QPointF>

namespace BrushMasks {

// (x − r, y − r, 2r, 2r) rounded outward to whole pixels.
imaging::Rect dabSquare(QPointF at, double radius);

// Coverage `peak` inside `inner`, falling linearly to 0 at `outer`, cut to
// `crop` (nothing is covered beyond the outer radius anyway; the cut keeps
// what a blend reads to the dab). Radii and peak are taken in single
// precision, as the brush settings are.
imaging::Image roundMask(QPointF at, double inner, double outer, double peak, const imaging::Rect& crop);

// The mask of most inline dabs: inner radius max(r × h, 1), outer r, cut to
// the dab's square.
imaging::Image radialDab(QPointF at, double radius, double hardness, double opacity);

// The mask's coverage times `opacity` (its alpha scaled by a colour matrix).
imaging::Image scaledCoverage(const imaging::Image& mask, double opacity);

// `effect` laid over `input` through the mask (out = input + (effect −
// input) × coverage), cut to the input's extent.
imaging::Image maskedBlend(const imaging::Image& effect, const imaging::Image& input, const imaging::Image& mask);

// The paint opacity of a dab: 1 at or above 1, below it never under `floor`.
float raisedOpacity(double opacity, double floor);

}  // namespace BrushMasks
