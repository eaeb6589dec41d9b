#pragma once
// The render half of FileHandlingManager::exportImage, for a caller that lets
// go of the image before the bitmap is encoded.

#include "platform/imaging/PixelBuffer.h"

namespace imaging {
class Image;
class RenderContext;
}  // namespace imaging

namespace FileHandlingManager {

// The image cropped to its whole-pixel extent and rendered as exportImage
// renders it (8-bit, straight alpha); a null bitmap when the render fails.
PixelBuffer renderForExport(const imaging::Image& image, const imaging::RenderContext& context);

}  // namespace FileHandlingManager
