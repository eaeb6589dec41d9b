#pragma once
// Image layers: pictures floating over the photo, each holding its pixels in
// memory as shared tiles. A PNG of them exists only inside a saved project.

#include "app/editor/brush/BlendModeSupport.h"
#include "platform/imaging/TiledImage.h"

#include <QUuid>

struct CanvasImageLayer {
    QUuid id = QUuid::createUuid();
    // The layer's own picture. A copy shares every tile, so an undo snapshot
    // or a duplicate costs nothing until one of them is painted on.
    imaging::TiledImage pixels;
    double positionX = 0.5;  // centre, fraction of the canvas width
    double positionY = 0.5;  // centre, fraction of the canvas height, from the top
    double scaleX = 0.22;    // width as a fraction of the canvas width
    double scaleY = 0.22;    // height as a fraction of the canvas WIDTH
    int contentVersion = 0;  // grows whenever the pixels are replaced, so the canvas redraws
    double rotationDegrees = 0;
    double opacity = 1;
    bool isVisible = true;
    bool flipH = false;
    bool flipV = false;
    PaintBlendMode blendMode = PaintBlendMode::normal;
    bool showBoundary = true;
    double boundaryRed = 0.2;
    double boundaryGreen = 0.55;
    double boundaryBlue = 0.95;
    double boundaryWidth = 1.5;

    // The width fraction; writing it keeps the height-to-width ratio (1 when
    // the width is about 0).
    double scale() const { return scaleX; }
    void setScale(double s);
    // The displayed size on a canvas `canvasWidth` wide; never below 1 a side.
    imaging::Point displaySizeInCanvas(double canvasWidth) const;
    // A canvas point (photo pixels, y up, origin bottom left) in the layer
    // picture's own space, whose pixels cover `layerExtent`: undoes the
    // position, the clockwise turn and the flips. Points outside the layer's
    // box land outside the extent.
    imaging::Point canvasPointToLayerCI(imaging::Point p, double canvasWidth, double canvasHeight,
                                        const imaging::Rect& layerExtent) const;
    // Picture pixels per displayed canvas pixel, both axes averaged: turns a
    // brush radius on the canvas into one on the layer.
    double brushRadiusScale(double canvasWidth, const imaging::Rect& layerExtent) const;

    // Pixels compare as versions (shared tiles), never pixel by pixel.
    friend bool operator==(const CanvasImageLayer&, const CanvasImageLayer&) = default;
};
