#pragma once
// Stitches photos into a strip or grid after bringing them to a common size,
// or blends two with a blend mode mixed in by an amount. Builds one lazy
// recipe; the caller renders it.

#include "app/combine/model/CombineModes.h"
#include "platform/imaging/Image.h"

#include <optional>
#include <vector>

namespace CombineBlender {

// `standsFor`, when given, holds each image's full size: an image decoded
// smaller is laid out as that size, so the result keeps the full decode's
// geometry. Without it each image's own extent counts.

// Every image scaled by the fit rule and moved to the origin.
std::vector<imaging::Image> prepare(const std::vector<imaging::Image>& images, CombineFitMode fit,
                                    const std::vector<imaging::Rect>& standsFor = {});
// The stitched canvas's size for these images, without building it.
std::optional<imaging::Rect> stitchedExtent(const std::vector<imaging::Image>& images, CombineMode mode,
                                            CombineFitMode fit, const std::vector<imaging::Rect>& standsFor = {});
// The same from the photos' full sizes alone, before any is decoded.
std::optional<imaging::Rect> stitchedExtent(const std::vector<imaging::Rect>& fullSizes, CombineMode mode,
                                            CombineFitMode fit);
// The least scale of each photo's full size that the result needs (1 or
// more: the full size); photos a blend leaves out need next to nothing.
std::vector<double> neededScales(const std::vector<imaging::Rect>& fullSizes, CombineMode mode, CombineFitMode fit);
// None for no images. Blend modes blend the first two at amount 0.5.
// `opaque[i]` tells that image i has no transparency, so it need not be
// laid on the white canvas pixel by pixel.
std::optional<imaging::Image> stitch(const std::vector<imaging::Image>& images, CombineMode mode, CombineFitMode fit,
                                     const std::vector<imaging::Rect>& standsFor = {},
                                     const std::vector<bool>& opaque = {});
// The overlay fitted over the base, blended, mixed in by `amount` (0 the
// base, 1 the full blend); stitch modes set the pair side by side.
imaging::Image blend(const imaging::Image& base, const imaging::Image& overlay, CombineMode mode, double amount);

}  // namespace CombineBlender
