#pragma once
#include "platform/imaging/Color.h"
#include "platform/imaging/Image.h"

// Per-pixel tone looks, fused into the render's tile pass like every
// per-pixel filter. They work on un-premultiplied perceptual (sRGB-encoded)
// colour and keep alpha and the extent; a parameter that is not finite gives
// the input back.
namespace imaging {

// Each colour component falls to one of `levels` evenly spaced values:
// floor(c × levels) (at most levels − 1) ÷ (levels − 1), so 2 levels is a
// threshold at mid grey. Levels below 2 give the input back. Default 6.
Image colorPosterize(const Image& image, double levels = 6);

// The perceptual luma of each pixel picks a colour between color0 (black)
// and color1 (white), linearly. Defaults: dark red (0.3, 0, 0) to a pale
// cream (1, 0.9, 0.8).
Image falseColor(const Image& image, const Color& color0 = Color(0.3, 0, 0), const Color& color1 = Color(1, 0.9, 0.8));

// A black-and-white film with deep blacks: the Rec. 709 luma L, then
// 0.5 + 1.45 × (L − 0.53) held to 0…1.
Image photoEffectNoir(const Image& image);

// A cross-processed look: warm, contrasty reds, firm greens and lifted,
// flattened blues. r' = 0.5 + 1.2 (r − 0.5) + 0.04, g' = 0.5 + 1.1 (g − 0.5) + 0.02,
// b' = 0.14 + 0.72 b, each held to 0…1.
Image photoEffectProcess(const Image& image);

// An infinite checkerboard of `width`-pixel squares, one corner at `center`,
// color0 in the square to the upper right of it. sharpness 1 gives hard
// edges; lower values blend the colours across the edges, 0 the softest.
// Defaults: centre (150, 150), white and black, width 80, sharpness 1.
Image checkerboardGenerator(Point center = {150, 150}, const Color& color0 = Color(1, 1, 1),
                            const Color& color1 = Color(0, 0, 0), double width = 80, double sharpness = 1);

}  // namespace imaging
