#pragma once
// Where an image layer's geometry becomes pixels: merges, burns and the
// canvas expansion's recipes are built here.

#include "app/editor/layers/StudioLayers.h"
#include "platform/imaging/Image.h"

#include <optional>

class QImage;

// `base` with the layer drawn on it: its picture sized from the base's WIDTH
// (both sides), mirrored in place, turned clockwise as seen, centred at its
// position, faded and blended; cropped to the base. None when the layer has
// no pixels. Visibility plays no part.
std::optional<imaging::Image> compositeImageLayer(const CanvasImageLayer& layer, const imaging::Image& base);

// A system picture as layer pixels (sRGB, straight alpha in; shared tiles
// out). Empty for a null or empty picture.
imaging::TiledImage layerPixelsFromPicture(const QImage& picture, const imaging::RenderContext& context);
