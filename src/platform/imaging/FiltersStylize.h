#pragma once
#include "platform/imaging/Image.h"

// Looks: a glow, blocks, a black-and-white and a brown tone. Each keeps its
// input's extent; a parameter that is not finite gives the input back.
namespace imaging {

// Softens edges and lays a glow over the image: a Gaussian blur of the
// image (edge pixels repeated; `radius` is its standard deviation in
// pixels) screened over it at `intensity` (0 is the identity, 1 screens
// the whole blur).
Image bloom(const Image& image, double radius = 10, double intensity = 0.5);

// Blocks of `scale` × `scale` pixels on a grid whose middle block is
// centred on `center`; each block takes the plain mean of the input's
// pixels inside it (pixels beyond the image do not count). A scale of 1 or
// less gives the input back.
Image pixellate(const Image& image, Point center, double scale = 8);

// Black and white: every colour becomes its perceptual (Rec. 709) luma.
Image photoEffectMono(const Image& image);

// Shades of brown: the classic sepia matrix on perceptual colour, held to
// 0…1, mixed with the input by `intensity` (0 is the identity, 1 full sepia).
Image sepiaTone(const Image& image, double intensity = 1);

// A comic-book print, by this recipe: colour controls (saturation 1.4,
// contrast 1.1), posterized to 5 levels, darkened by ink lines where the
// luma's edge strength is high (the posterized colour times 1 − edges at
// intensity 3, held to 0…1). Alpha kept.
Image comicEffect(const Image& image);

// Lights the image, lying in the plane z = 0, with a spot light at
// `lightPosition` aimed at `lightPointsAt`: each pixel is multiplied by
// color × brightness × max(0, L·S)^concentration × max(0, L_z), L the unit
// vector from the pixel to the light and S the unit vector from the light's
// aim to the light (a wider beam for a smaller concentration), L_z the
// light's incidence on the plane. Defaults: light at (400, 600, 150) aimed at
// (200, 200, 0), brightness 3, concentration 0.1, white.
Image spotLight(const Image& image, Vector3 lightPosition = {400, 600, 150}, Vector3 lightPointsAt = {200, 200, 0},
                double brightness = 3, double concentration = 0.1, const Color& color = Color(1, 1, 1));

}  // namespace imaging
