#pragma once
#include "platform/imaging/Image.h"

namespace stages {

// A filter that yields nothing leaves the image it was given.
inline imaging::Image orInput(const imaging::Image& out, const imaging::Image& in) { return out.node() ? out : in; }

}  // namespace stages
