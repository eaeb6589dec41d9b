#pragma once
#include "app/editor/brush/PaintToolModels.h"

class QPainter;
class QRectF;

// The brush tip drawn as a figure. Neither follows the tip rotation.
namespace PaintTipFigures {

// The paint panel's preview: white at 85 %, fitted to `frame` (28 × 28).
void drawPreview(QPainter& p, const QRectF& frame, PaintTipShape shape);
// The tip picker's button icon: white, centred in `tile`.
void drawIcon(QPainter& p, const QRectF& tile, PaintTipShape shape);

}  // namespace PaintTipFigures
