#pragma once
// The two conversions around a per-pixel look, over a whole row at a time:
// premultiplied working values to un-premultiplied colour (perceptual when
// managed) and back. Pixels whose alpha is not above zero are left as they
// are by both, and a look between them skips them too. The same bits as
// unpremultiply + toPerceptual and fromPerceptual + premultiply per pixel.
namespace imaging::detail {

void toPerceptualRow(float* px, int n, bool managed);
void fromPerceptualRow(float* px, int n, bool managed);

}  // namespace imaging::detail
