#pragma once
// An opaque one-colour picture of a given size.
#include "platform/imaging/Image.h"

namespace testsupport {

inline imaging::Image solidImage(float r, float g, float b, double w, double h) {
    return imaging::Image::constantColor(imaging::Color(r, g, b, 1)).cropped({0, 0, w, h});
}

}  // namespace testsupport
