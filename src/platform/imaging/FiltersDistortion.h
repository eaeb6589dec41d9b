#pragma once
#include "platform/imaging/Image.h"

// Distortions: each is an inverse map (where every output pixel reads the
// input) through one warp node. Each keeps its input's extent and samples
// bilinearly with the edge pixels repeated, so the image's border never
// thins. An unbounded image, a size that is not positive, or any parameter
// that is not finite, gives the input back.
namespace imaging {

// ---- Round distortions inside a radius ----------------------------------------
// These leave every pixel at or beyond `radius` from the centre exactly as
// it was and read their input only inside the radius's square; the
// displacement fades to nothing at the radius.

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

// ---- Distortions of the whole picture -----------------------------------------

// Inside `radius` the picture stays; every pixel beyond shows the point of
// the circle's rim in its own direction from the centre, so the rim's
// colours splash outward in streaks. Defaults: centre (150, 150), radius 150.
Image circleSplashDistortion(const Image& image, Point center = {150, 150}, double radius = 150);

// Mirror symmetry about the centre: the wedge of π / count radians that
// starts at `angle` (counter-clockwise from the x axis) is repeated, mirrored
// every other time, all round: count 6 gives 12-way symmetry. count < 1
// gives the input back.
Image kaleidoscope(const Image& image, int count = 6, Point center = {150, 150}, double angle = 0);

// Equilateral triangles of side `width` tile the plane, one of them with a
// corner at the centre and a side along `angle`; every other triangle shows
// that one mirrored across each shared edge. A width below 1 gives the input back.
Image triangleTile(const Image& image, Point center = {150, 150}, double angle = 0, double width = 100);

// Looks through glass whose relief is `texture`: each pixel shows the point
// displaced by (red − ½, green − ½) × scale / 4 of the texture's
// un-premultiplied values (read as data) at that pixel, the texture moved so
// that its point (150, 150) lies on `center`; a texture of finite extent
// repeats over the plane. Scale 0 or an empty texture gives the input back.
Image glassDistortion(const Image& image, const Image& texture, Point center = {150, 150}, double scale = 200);

}  // namespace imaging
