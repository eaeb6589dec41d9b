#pragma once
#include "app/editor/brush/PaintToolModels.h"

#include <QPainterPath>

class QPainter;
class QRectF;

namespace DrawTips {
// The texture's small white figure, drawn in a 36 × 36 cell.
void drawThumb(QPainter& p, const QRectF& cell, DrawTipTexture texture);
// The sample stroke across an area w × h, 8 points in from each side.
QPainterPath sampleStroke(double w, double h);
// Its line width: a quarter of the brush radius, at least 2.
double sampleStrokeWidth(double brushRadius);
}  // namespace DrawTips
