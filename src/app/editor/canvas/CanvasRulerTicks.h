#pragma once
#include <QRectF>
#include <vector>

// Tick arithmetic of the pixel rulers along the photo's top and left edges.
// Ticks are in image pixels: the step depends on the pixel extent only, so
// zooming changes their spacing on screen, never their values.
namespace CanvasRulerTicks {

constexpr double kThickness = 22.0;

struct Step {
    long long major = 10;  // 1, 2 or 5 × a power of ten, at least an eighth of the extent
    long long minor = 2;   // major / 5
};

struct Tick {
    long long value = 0;   // pixels from the image's edge
    double position = 0;   // along the strip, in points
    bool major = false;
    bool labelled = false; // majors other than 0
};

struct Placement {
    QRectF top;     // the horizontal strip, bottom edge on the photo's top edge
    QRectF left;    // the vertical strip, right edge on the photo's left edge
    QRectF corner;  // the "px" square where the two meet
};

// Extent as drawn: at least 1, and 1 for anything not finite.
double usableExtent(double pixelExtent);
Step stepFor(double pixelExtent);
// Every tick of a strip `length` points long spanning `pixelExtent` pixels.
std::vector<Tick> ticks(double pixelExtent, double length);
// Strips follow the photo but never leave the canvas's top and left edges.
Placement placement(const QRectF& displayRect);

}  // namespace CanvasRulerTicks
