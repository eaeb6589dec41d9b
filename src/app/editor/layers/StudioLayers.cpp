/*
 * Geometry for an image layer: scaling that keeps its aspect ratio, its size on the canvas, the
 * mapping of canvas points into the layer picture, and the conversion of brush radii.
 */
#include "app/editor/layers/StudioLayers.h"

#include <algorithm>
#include <cmath>
#include <numbers>

void CanvasImageLayer::setScale(double s) {
    // Example: with scaleX 0.2 and scaleY 0.1 the ratio is 0.5, so setScale(0.4) gives 0.4 and
    // 0.2.
    const double ratio = scaleX > 1e-9 ? scaleY / scaleX : 1.0;
    scaleX = s;
    scaleY = s * ratio;
}

imaging::Point CanvasImageLayer::displaySizeInCanvas(double canvasWidth) const {
    return {std::max(canvasWidth * scaleX, 1.0), std::max(canvasWidth * scaleY, 1.0)};
}

imaging::Point CanvasImageLayer::canvasPointToLayerCI(imaging::Point p, double canvasWidth, double canvasHeight,
                                                      const imaging::Rect& e) const {
    const imaging::Point shown = displaySizeInCanvas(canvasWidth);
    const double dx = p.x - canvasWidth * positionX;
    const double dy = p.y - canvasHeight * (1 - positionY);
    // The display turns clockwise, which is −θ in this y-up space: turn back by +θ.
    const double theta = rotationDegrees * std::numbers::pi / 180;
    double u = dx * std::cos(theta) - dy * std::sin(theta);
    double v = dx * std::sin(theta) + dy * std::cos(theta);
    if (flipH) u = -u;
    if (flipV) v = -v;
    // The offsets are scaled from canvas pixels to picture pixels around the extent's centre; a
    // point at the layer's centre maps to the extent's midpoint.
    return {e.midX() + u * e.width / shown.x, e.midY() + v * e.height / shown.y};
}

double CanvasImageLayer::brushRadiusScale(double canvasWidth, const imaging::Rect& e) const {
    const imaging::Point shown = displaySizeInCanvas(canvasWidth);
    // Example: a 200-wide extent shown 100 wide on both axes gives 2, so a 10-pixel brush becomes
    // 20 on the layer.
    return 0.5 * (e.width / shown.x + e.height / shown.y);
}
