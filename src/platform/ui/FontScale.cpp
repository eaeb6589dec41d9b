#include "platform/ui/FontScale.h"

#include <algorithm>
#include <cmath>

namespace FontScale {

namespace {
// No text the program draws in its controls is smaller.
constexpr double smallestPoints = 8;
}  // namespace

QFont scaled(QFont f, double factor) {
    if (f.pixelSize() > 0)
        f.setPixelSize(std::max(1, int(std::lround(f.pixelSize() * factor))));
    else if (f.pointSizeF() > 0)
        f.setPointSizeF(std::max(smallestPoints, f.pointSizeF() * factor));
    return f;
}

QFont grown(QFont f, double delta, double floor) {
    if (f.pixelSize() > 0)
        f.setPixelSize(std::max(int(std::lround(floor)), int(std::lround(f.pixelSize() + delta))));
    else if (f.pointSizeF() > 0)
        f.setPointSizeF(std::max({floor, smallestPoints, f.pointSizeF() + delta}));
    return f;
}

}  // namespace FontScale
