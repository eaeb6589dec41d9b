#pragma once
#include "platform/imaging/Image.h"

namespace imaging {

// Patterns that are the same in every row or in every column, made from one
// strip of pixels: the strip is evaluated once and copied, so covering a
// large area costs about as much as a plain fill.

// `row`'s bottom row of pixels repeated up and down over `extent`.
Image rowRepeated(const Image& row, const Rect& extent);
// `column`'s left column of pixels repeated left and right over `extent`.
Image columnRepeated(const Image& column, const Rect& extent);

}  // namespace imaging
