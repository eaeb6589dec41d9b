#pragma once
#include "platform/imaging/Image.h"

// Round distortions about a centre. Each keeps its input's extent, samples
// bilinearly (edge pixels repeated, so the image's border never thins),
// leaves every pixel at or beyond `radius` from the centre exactly as it was
// and reads its input only inside the radius's square. The displacement
// fades to nothing at the radius. An unbounded image, a radius that is not
// positive, or any parameter that is not finite, gives the input back.
namespace imaging {

// A bulge (scale > 0, magnifying the middle) or a pinch (scale < 0). At
// distance d = t × radius the picture shows what lay at d × (1 − scale ×
// (1 − t²)²). scale is held to −1…1, where the mapping stays one-to-one.
Image bumpDistortion(const Image& image, Point center, double radius, double scale = 0.5);

// Pushes the picture outward from the centre, most strongly at about a
// third of the radius: at t × radius the picture shows what lay at
// (t − 0.9 t (1 − t)²) × radius. Nothing is cut out of the middle.
Image holeDistortion(const Image& image, Point center, double radius = 150);

// Twists the picture about the centre: at distance t × radius it shows
// what lay turned counter-clockwise by angle × (1 − t)² radians, so a
// positive angle turns the picture clockwise, most at the centre.
Image twirlDistortion(const Image& image, Point center, double radius = 300, double angle = 3.141592653589793);

}  // namespace imaging
