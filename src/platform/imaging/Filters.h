#pragma once
#include "platform/imaging/Image.h"

#include <vector>

// Typed filter functions. Each returns a new lazy image and never fails; an
// empty input gives an empty (or, for generators, a well-defined) result.
// Colour filters work on un-premultiplied colour; compositing and blending on
// premultiplied components. Parameter meanings and defaults follow the
// documented behaviour of the classic filters of the same names.
namespace imaging {

// ---- Colour -----------------------------------------------------------------

// saturation 1, brightness 0 and contrast 1 leave the image unchanged.
// Saturation mixes with the luminance (0 = grey), brightness is added to each
// component, contrast scales about mid grey. Works on perceptual (sRGB-encoded)
// values so that mid grey stays put.
Image colorControls(const Image& image, double saturation = 1, double brightness = 0, double contrast = 1);

// Multiplies linear values by 2^ev (ev in stops; +1 doubles, 0 is identity).
Image exposureAdjust(const Image& image, double ev);

// out.r = dot(rVector, in) + bias.x, ... on un-premultiplied (r, g, b, a).
// The defaults are the identity.
Image colorMatrix(const Image& image, const Vector4& rVector = {1, 0, 0, 0}, const Vector4& gVector = {0, 1, 0, 0},
                  const Vector4& bVector = {0, 0, 1, 0}, const Vector4& aVector = {0, 0, 0, 1},
                  const Vector4& biasVector = {0, 0, 0, 0});

// White-point adaptation between two (temperature in kelvin, tint) pairs.
// `neutral` is the white point of the input, `targetNeutral` the one it is
// rendered as: equal pairs are the identity; a target temperature above the
// neutral one warms the image (towards yellow/red), below it cools (towards
// blue); a target tint above the neutral one shifts towards magenta, below
// towards green.
Image temperatureAndTint(const Image& image, const Vector2& neutral = {6500, 0},
                         const Vector2& targetNeutral = {6500, 0});

// amount in -1...1: raises (lowers) the saturation of weakly saturated colours
// more than of strongly saturated ones. 0 is identity.
Image vibrance(const Image& image, double amount);

// highlightAmount 1 leaves highlights, lower values pull them down (0 is the
// strongest); shadowAmount 0 leaves shadows, positive lifts, negative deepens
// (-1...1). radius > 0 judges tones on a blurred luminance, preserving detail.
Image highlightShadowAdjust(const Image& image, double highlightAmount = 1, double shadowAmount = 0,
                            double radius = 0);

// 1 - colour per component on perceptual values; alpha kept.
Image colorInvert(const Image& image);

// Each of red, green and blue (un-premultiplied working values) becomes 1
// where it is above `threshold` and 0 elsewhere; alpha is kept. Turns a grey
// map into a black-and-white mask.
Image colorThreshold(const Image& image, double threshold);

// ---- Transitions ------------------------------------------------------------

// Linear mix of premultiplied pixels: time 0 = image, 1 = target. Extent = union.
Image dissolveTransition(const Image& image, const Image& targetImage, double time);

// ---- Sharpen and blur -------------------------------------------------------

// Sharpens the luminance only: out = in + sharpness * (L(in) - L(blur(in, radius))).
Image sharpenLuminance(const Image& image, double sharpness = 0.4, double radius = 1.69);

// out = in + intensity * (in - blur(in, radius)), per premultiplied component.
Image unsharpMask(const Image& image, double radius = 2.5, double intensity = 0.5);

// Gaussian blur whose radius is the standard deviation in pixels; the extent
// grows by 3 * radius on every side (an infinite image stays infinite).
Image gaussianBlur(const Image& image, double radius = 10);

// Darkens (intensity > 0) or lightens (< 0) towards the edges of the image's
// extent. radius is in pixels from the centre of the extent: inside about half
// of it nothing changes, at the radius the effect is near half strength, well
// beyond it full. intensity 0 is identity. The extent is kept.
Image vignette(const Image& image, double intensity, double radius);

// Edge strength: the Sobel gradient magnitude of each premultiplied colour
// channel times `intensity`, scaled so that a full black-to-white step gives
// 1 at intensity 1; alpha is the input's, colour never above it. Edge pixels
// are judged against repeated edge pixels. The extent is kept.
Image edges(const Image& image, double intensity = 1);

// ---- Reduction --------------------------------------------------------------

// The plain mean of the premultiplied working values over the pixels of
// rect.integral() (pixels outside the image count as transparent), as a
// one-pixel image at the integral rect's bottom-left pixel. An empty, null
// or unbounded rect gives the empty image.
Image areaAverage(const Image& image, const Rect& rect);

// ---- Generators (infinite extent) -------------------------------------------

// Opaque noise: red, green and blue uniform in 0...1 in the working space,
// alpha 1. Deterministic per pixel position.
Image randomGenerator();

// color0 inside radius0, color1 outside radius1, linear in between. Colours are
// interpolated premultiplied (white to clear fades without darkening).
Image radialGradient(Point center, double radius0, double radius1, const Color& color0, const Color& color1);

// color0 at and before point0, color1 at and beyond point1 along the line.
Image linearGradient(Point point0, Point point1, const Color& color0, const Color& color1);

// A star: a bright disc of `radius` with a halo and two crossing rays along
// crossAngle (radians) and crossAngle + pi/2. Rays reach crossScale * radius,
// are crossWidth pixels wide, and have strength exp(crossOpacity) (so 0 is full
// strength, the default -2 faint). epsilon sharpens (<0 softens) the disc edge.
Image starShineGenerator(Point center, const Color& color, double radius = 50, double crossScale = 15,
                         double crossAngle = 0.6, double crossOpacity = -2, double crossWidth = 2.5,
                         double epsilon = -2);

Image constantColor(const Color& color);

// ---- Geometry ---------------------------------------------------------------

Image crop(const Image& image, const Rect& rect);
Image affineTransform(const Image& image, const AffineTransform& transform);  // bilinear
Image clampToExtent(const Image& image);
// Edge pixels repeated to infinity, then transformed, so the repetition
// follows the transformed borders (for axis-aligned transforms the same as
// transform-then-clamp).
Image affineClamp(const Image& image, const AffineTransform& transform);
// The input's integral extent is one tile; tiles repeat over the plane, the
// whole pattern placed by `transform`.
Image affineTile(const Image& image, const AffineTransform& transform);
// Lanczos-3 resampling by scale (vertical) and scale * aspectRatio
// (horizontal) about the origin; edges are extended, not faded.
Image lanczosScaleTransform(const Image& image, double scale, double aspectRatio = 1);
// Maps the image's extent onto the quadrilateral of the four points (its
// top-left corner onto topLeft, and so on): the 3 × 3 projective matrix of
// the four correspondences, sampled inversely and bilinearly. The extent is
// the quadrilateral's bounding box, transparent outside the quadrilateral;
// edge pixels repeat for samples near the border. Three corners on one line,
// or a corner that is not a finite number, give the empty image.
Image perspectiveTransform(const Image& image, Point topLeft, Point topRight, Point bottomRight, Point bottomLeft);
// The same for one rectangle of the image (a cell of a mesh): only that part
// is drawn, read from the whole image, so cells that share an edge meet
// without a seam.
Image perspectiveTransform(const Image& image, const Rect& sourceRect, Point topLeft, Point topRight,
                           Point bottomRight, Point bottomLeft);
// One cell of a projective mosaic: a rectangle of the image and the
// quadrilateral (top-left, top-right, bottom-right, bottom-left) it lands on.
struct ProjectiveCell {
    Rect source;
    Point topLeft, topRight, bottomRight, bottomLeft;
};
// Each cell mapped as by the rectangle form of perspectiveTransform, laid over
// the ones before it (source-over) on a clear picture of the image's extent,
// which the result keeps; drawn in one pass. A cell that cannot be mapped is
// left out.
Image projectiveMosaic(const Image& image, const std::vector<ProjectiveCell>& cells);
// The inverse of perspectiveTransform: the quadrilateral of the image with
// these corners is pulled straight into a rectangle as wide as its longer
// top or bottom edge and as high as its longer side, lying at the
// quadrilateral's bottom-left bounding corner (rounded down). Corners that
// are not finite, or three on one line, give the empty image.
Image perspectiveCorrection(const Image& image, Point topLeft, Point topRight, Point bottomRight, Point bottomLeft);
// Turns the image by `angle` radians (counter-clockwise) about the centre of
// its extent and enlarges it just enough to cover that extent, which the
// result keeps: no empty corners. 0 gives the image unchanged.
Image straightenFilter(const Image& image, double angle);
// The image as shown under an EXIF orientation value: 3 a half turn, 6 a
// quarter turn clockwise, 8 counter-clockwise, 2 and 4 mirror left-right and
// top-bottom, 5 and 7 transpose. The extent keeps its bottom-left corner
// (width and height swap for 5 to 8). Whole-pixel extents move pixels
// exactly; other values leave the image as it is.
Image oriented(const Image& image, int orientation);

// ---- Compositing (premultiplied, extent = union) -----------------------------

Image sourceOverCompositing(const Image& image, const Image& background);
Image sourceInCompositing(const Image& image, const Image& background);
Image sourceOutCompositing(const Image& image, const Image& background);
Image sourceAtopCompositing(const Image& image, const Image& background);
Image additionCompositing(const Image& image, const Image& background);
Image multiplyCompositing(const Image& image, const Image& background);
Image maximumCompositing(const Image& image, const Image& background);
Image minimumCompositing(const Image& image, const Image& background);

// The separable and non-separable blend modes of the W3C compositing
// specification, with alpha: co = cs(1-ab) + cb(1-as) + as*ab*B(Cb, Cs).
enum class BlendMode {
    multiply,
    screen,
    overlay,
    darken,
    lighten,
    colorDodge,
    colorBurn,
    hardLight,
    softLight,
    difference,
    exclusion,
    hue,
    saturation,
    color,
    luminosity,
};
// `image` is the source (top), `background` the backdrop. Extent = union.
Image blend(BlendMode mode, const Image& image, const Image& background);

// out = background + (image - background) * coverage, coverage being the
// mask's premultiplied grey level, so a white-on-transparent mask and an
// opaque grey mask both work. Extent = union of image and background.
Image blendWithMask(const Image& image, const Image& background, const Image& mask);

}  // namespace imaging
