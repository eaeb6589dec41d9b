#pragma once
// Lays photos into a layout's cells on a white canvas, with a margin round
// the whole, spacing between cells and an optional white border inside
// each cell. Builds one lazy recipe; the caller renders it.

#include "app/collage/model/CollageLayout.h"
#include "platform/imaging/Image.h"

#include <optional>
#include <vector>

namespace CollageRenderer {

// Pixel rectangle of each cell (whole pixels); none for a cell 2 pixels or
// less on a side, which stays white.
std::vector<std::optional<imaging::Rect>> cellRects(CollageLayout layout, double canvasWidth, double canvasHeight,
                                                    double spacing, double margin);
// White border inside a cell of that size for the roundness (0 for none).
double borderWidth(double cellWidth, double cellHeight, double roundness);
// The image scaled to cover `rect`, centred and cropped to it. An image
// decoded smaller than its full size is laid out as that full size
// (`standsFor`, the image's own extent when none).
imaging::Image aspectFill(const imaging::Image& image, const imaging::Rect& rect,
                          const std::optional<imaging::Rect>& standsFor = std::nullopt);
// The least scale of a photo of `fullSize` that covering `rect` needs.
double neededScale(const imaging::Rect& fullSize, const imaging::Rect& rect);

// None when there is no image. Image i goes into cell i; surplus images are
// ignored, surplus cells stay white. Extent (0, 0, width, height).
// `standsFor`, when given, holds each image's full size (see aspectFill).
std::optional<imaging::Image> render(const std::vector<imaging::Image>& images, CollageLayout layout,
                                     double canvasWidth = 1800, double canvasHeight = 1800, double spacing = 16,
                                     double margin = 16, double roundness = 0,
                                     const std::vector<imaging::Rect>& standsFor = {});

}  // namespace CollageRenderer
