#pragma once
// The whole page rendered into a bitmap with the plain object drawing: the
// picture the circuit stamp puts onto the photo.

#include "app/design/model/VectorDocument.h"

#include <QImage>

#include <optional>

namespace CircuitRender {

// max(⌊page points × scale⌋, 1) pixels a side, cleared to transparent, then
// white at 4 % and every object in document order. None when the size is not
// finite or passes the bitmap caps (16384 a side, 256 MP).
std::optional<QImage> renderPage(const VectorDocument& document, double pixelScale);

}  // namespace CircuitRender
