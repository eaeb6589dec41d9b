#pragma once
#include "platform/imaging/Image.h"

// Cell looks. The cells are deterministic in position: a grid of squares
// with one corner at `center`, each holding one point jittered by a fixed
// hash of the square's index, so the same image and parameters always give
// the same cells. Each keeps its input's extent; colours are taken from the
// input at the cells' points, edge pixels repeated for points beyond the
// image. An unbounded image, a radius below 1, or a parameter that is not
// finite gives the input back.
namespace imaging {

// Polygons: every pixel takes the colour at the nearest cell point (the
// points sit one per `radius`-sized square). Defaults: radius 20, centre (150, 150).
Image crystallize(const Image& image, double radius = 20, Point center = {150, 150});

// Dots: round dots of `radius` at the cell points (one per square of
// 1.5 × radius), each in the colour at its point; a pixel outside every dot
// is white paper (keeping the input's alpha). Defaults: radius 20, centre (150, 150).
Image pointillize(const Image& image, double radius = 20, Point center = {150, 150});

}  // namespace imaging
