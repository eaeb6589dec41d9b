#pragma once
// A raster preview of the page's outlines at 4 pixels per page point.

#include "app/design/model/VectorDocument.h"

#include <QByteArray>
#include <QSize>

namespace PngLaserWriter {

// Bitmaps beyond these are refused instead of allocated.
constexpr int kMaxSide = 16384;
constexpr qint64 kMaxPixels = 256LL * 1000 * 1000;

// ⌊page points × 4⌋ per side, at least 1; an empty size when the page is
// not finite or the bitmap would pass the caps.
QSize pixelSize(const VectorDocument& document);
// Throws LaserExportError code 2 (no bitmap) or 3 (no PNG data).
QByteArray document(const VectorDocument& document);

}  // namespace PngLaserWriter
