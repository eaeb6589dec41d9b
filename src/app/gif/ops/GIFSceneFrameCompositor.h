#pragma once
#include "app/gif/model/GIFSceneFrameKind.h"

#include <QImage>
#include <QRectF>
#include <QSize>

class QPainter;

// Paints one animation frame inside a scene frame: the object's chrome, the
// picture in its hole (twice for the two-lens kinds) and the glass effects
// over it. Pure drawing, safe on any thread.
namespace GIFSceneFrameCompositor {

// `none` gives `content` itself; every other kind a new image of `canvasSize`.
QImage apply(GIFSceneFrameKind kind, const QImage& content, QSize canvasSize, int frameIndex);
// The kind around a teal placeholder with a white disc; `none` gives the 120 × 90 placeholder.
QImage thumbnail(GIFSceneFrameKind kind, QSize size);

// The hole on a W × H canvas in bottom-left coordinates (y upwards).
QRectF hole(GIFSceneFrameKind kind, QSizeF canvas);
// The right lens of binoculars and sunglasses: the hole moved right by its width + 0.08 W.
bool hasSecondHole(GIFSceneFrameKind kind);
QRectF secondHole(const QRectF& hole, QSizeF canvas);
// Where the picture lands in a canvas-sized view of the composite: the hole
// the content fills (aspect fill) in top-left coordinates, for mapping points
// the user touches on the stage back into the frame image.
QRectF contentRectTopLeft(GIFSceneFrameKind kind, QSizeF canvas, QSizeF contentSize);

// The 28 specks of television snow for a frame, relative to the hole's bottom-left corner.
std::vector<QPointF> snowSpecks(int frameIndex, QSizeF holeSize);

}  // namespace GIFSceneFrameCompositor

// Per-kind chrome drawing; a painter already turned to bottom-left coordinates.
namespace GIFSceneChrome {
void draw(QPainter& p, GIFSceneFrameKind kind, QSizeF canvas, const QRectF& hole, int frameIndex);
}  // namespace GIFSceneChrome
