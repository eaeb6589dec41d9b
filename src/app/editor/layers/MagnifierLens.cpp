/*
 * Draws a circular magnifier into an image. The square of side diameter/zoom around the center is
 * scaled up by zoom and centred back on the same point. It is then cut to a circle whose edge
 * fades over 2 units, laid over the source, and ringed by a faint rim.
 */
#include "app/editor/layers/MagnifierLens.h"

#include "platform/imaging/Filters.h"

#include <cmath>

using namespace imaging;

std::optional<Image> magnifiedImage(const Image& source, Point center, double diameter, double zoom) {
    // A non-finite or non-positive diameter or zoom returns no image.
    if (!std::isfinite(diameter) || !std::isfinite(zoom) || !(diameter > 0) || !(zoom > 0)) return std::nullopt;
    const Rect extent = source.extent();
    const double r = diameter / 2;
    // With diameter 200 and zoom 2, r is 100 and the patch is 100 wide. Scaling makes it 200 wide,
    // and the translation moves its corner to center − 100 so it covers the lens circle.
    const Image patch = crop(source, Rect(center.x - r / zoom, center.y - r / zoom, 2 * r / zoom, 2 * r / zoom));
    const Image scaled = affineTransform(patch, AffineTransform::scale(zoom, zoom));
    const Rect grown = scaled.extent();
    const Image enlarged = affineTransform(
        scaled, AffineTransform::translation(center.x - r - grown.minX(), center.y - r - grown.minY()));

    const Color white(1, 1, 1, 1), clear(0, 0, 0, 0);
    const Image lensMask = radialGradient(center, float(r - 2), float(r), white, clear);
    const Image transparent = constantColor(clear).cropped(extent);
    const Image lens = blendWithMask(enlarged, transparent, lensMask);
    Image result = sourceOverCompositing(lens, source);

    // The rim's outer colour would otherwise veil the whole photo: it stops at r + 2.
    const Image rimGradient = radialGradient(center, r - 3, r + 2, Color(1, 1, 1, 0), Color(1, 1, 1, 0.9f));
    const Image rimExtent = radialGradient(center, r + 1, r + 2, white, clear);
    const Image rim = blendWithMask(rimGradient, transparent, rimExtent);
    result = sourceOverCompositing(rim, result);
    return crop(result, extent);
}
