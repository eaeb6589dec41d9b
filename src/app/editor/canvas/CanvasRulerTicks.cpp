/*
 * Turns a ruler's pixel extent into a tick step of 1, 2 or 5 times a power of ten, and into the
 * ticks placed along a strip. It also places the two strips and their corner around the photo's
 * display rectangle. stepFor aims at an eighth of the extent, and ticks walks minor steps from 0
 * up to the extent. placement keeps the strips on the canvas.
 */
#include "app/editor/canvas/CanvasRulerTicks.h"

#include <algorithm>
#include <cmath>

namespace CanvasRulerTicks {

double usableExtent(double e) { return std::isfinite(e) ? std::max(e, 1.0) : 1.0; }

Step stepFor(double pixelExtent) {
    const double e = usableExtent(pixelExtent);
    // This aims at about eight majors, and the floor of 10 sets the step for extents under 80. For
    // example, extent 4000 gives rough 500, p 100 and f 5, so the major step is 500 and the minor
    // step 100.
    const double rough = std::max(e * 0.125, 10.0);
    const double p = std::pow(10.0, std::floor(std::log10(rough)));
    const double f = rough / p;
    // A hair of tolerance so 500 / 100 lands on 5, not just above it.
    constexpr double eps = 1e-9;
    double step;
    if (f <= 1 + eps) step = p;
    else if (f <= 2 + eps) step = 2 * p;
    else if (f <= 5 + eps) step = 5 * p;
    else step = 10 * p;
    Step s;
    s.major = std::llround(step);
    s.minor = std::max<long long>(1, s.major / 5);
    return s;
}

std::vector<Tick> ticks(double pixelExtent, double length) {
    const double e = usableExtent(pixelExtent);
    const Step s = stepFor(e);
    std::vector<Tick> out;
    out.reserve(static_cast<size_t>(e / double(s.minor)) + 2);
    for (long long v = 0; double(v) <= e; v += s.minor) {
        Tick t;
        t.value = v;
        t.position = length * double(v) / e;
        t.major = v == 0 || v % s.major == 0;
        t.labelled = t.major && v > 0;
        out.push_back(t);
    }
    return out;
}

Placement placement(const QRectF& d) {
    constexpr double T = kThickness, half = kThickness / 2;
    const double topCy = std::max(d.top() - half, half);
    const double leftCx = std::max(d.left() - half, half);
    Placement p;
    p.top = QRectF(d.left(), topCy - half, d.width(), T);
    p.left = QRectF(leftCx - half, d.top(), T, d.height());
    p.corner = QRectF(leftCx - half, topCy - half, T, T);
    return p;
}

}  // namespace CanvasRulerTicks
