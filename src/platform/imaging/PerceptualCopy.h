#pragma once
#include "platform/imaging/Image.h"

namespace imaging {

class RenderContext;

// `source` with the pixels of `rect` kept in memory as un-premultiplied
// perceptual colour (half floats): colour stages over it render again
// without reading or converting the source, as a slider drag over one view
// does. Pixels outside `rect`, or asked for by a render with another colour
// setting, come from `source`. The empty image when `source` is empty or
// `rect` holds no pixel of it.
Image keepPerceptual(const Image& source, const Rect& rect, const RenderContext& context);

}  // namespace imaging
