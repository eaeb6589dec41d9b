#pragma once
// The two halves of the colour flood: the image rendered once into the
// flood's 8-bit RGB bytes, and a flood of those bytes made into a mask. Kept
// apart so a run of floods over the same photo (the magic eraser's drag)
// renders the photo once and then only the rows each flood changed.
#include "app/editor/brush/StudioBrushEngine.h"
#include "platform/vision/ColorRegion.h"

#include <optional>

namespace FloodRaster {

// The image's integral extent as flood bytes (rows top-down). No value when
// the extent is empty, infinite or one pixel wide or high, it cannot be
// rendered, or the memory cannot be had.
std::optional<vision::FloodBitmap> render(const imaging::Image& image, const imaging::RenderContext& context);

// The rows of `bitmap` that `area` (in the image's coordinates, y up) covers,
// rendered again from `image`, whose integral extent the bitmap is of.
bool renderRows(vision::FloodBitmap& bitmap, const imaging::Image& image, const imaging::Rect& area,
                const imaging::RenderContext& context);

// The flood from the pixel nearest `at` (halves away from zero) over the
// bitmap of an image whose integral extent is `extent`; tolerance 0…100 as
// the engine's flood takes it. No value when the point is off the bitmap or
// the flood fails.
std::optional<FloodMask> flood(const vision::FloodBitmap& bitmap, const imaging::Rect& extent, QPointF at,
                               float tolerance, bool contiguous, bool antiAlias);

// The box a flood mask can differ from nothing in, in the image's
// coordinates: its pixel box, grown by the softened edge's reach.
imaging::Rect changedArea(const FloodMask& flood, const imaging::Rect& extent, bool antiAlias);

}  // namespace FloodRaster
