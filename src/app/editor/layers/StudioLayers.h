#pragma once
// Image layers: pictures floating over the photo, each with its pixels in a
// PNG file of its own in the private temporary folder.

#include "app/editor/brush/BlendModeSupport.h"

#include <QUrl>
#include <QUuid>

struct CanvasImageLayer {
    QUuid id = QUuid::createUuid();
    QUrl imageURL;
    double positionX = 0.5;  // centre, fraction of the canvas width
    double positionY = 0.5;  // centre, fraction of the canvas height, from the top
    double scaleX = 0.22;    // width as a fraction of the canvas width
    double scaleY = 0.22;    // height as a fraction of the canvas WIDTH
    int contentVersion = 0;  // grows whenever the pixels are replaced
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

    friend bool operator==(const CanvasImageLayer&, const CanvasImageLayer&) = default;
};
