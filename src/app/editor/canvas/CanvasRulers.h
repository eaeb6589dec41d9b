#pragma once
#include <QRectF>
#include <QSizeF>

class QPainter;

// Pixel rulers along the photo's top and left edges, marked in image pixels.
// Drawing only: the rulers take no pointer input.
namespace CanvasRulers {

void paint(QPainter& p, const QRectF& displayRect, QSizeF imagePixelSize);

}  // namespace CanvasRulers
