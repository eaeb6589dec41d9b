#pragma once
// Between the 8-bit bitmaps the vision roles read and write and the imaging
// engine's images.
#include "platform/imaging/Image.h"

#include <QImage>

namespace VisionBitmaps {

// An 8-bit premultiplied RGBA bitmap as an sRGB image lying at `origin`
// (its bottom-left corner), rows top-down.
imaging::Image imageFromBitmap(const QImage& bitmap, imaging::Point origin = {0, 0});

// A grey bitmap (Format_Grayscale8) as an opaque grey mask at (0, 0): its
// values are coverage as they stand, never colour-managed.
imaging::Image maskFromGrey(const QImage& grey);

}  // namespace VisionBitmaps
