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

}  // namespace imaging
