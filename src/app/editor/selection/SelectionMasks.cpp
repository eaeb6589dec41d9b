/*
 * Builds the selection's masks as image recipes over a photo's extent and renders them as bitmaps.
 * Shapes come from rectangle and ellipse, then feathered, aligned, opaqueCoverage and inverted
 * reshape a mask, always cut to the extent. picture composites a mask onto black, scales it down
 * when needed and renders it through dataContext, whose options switch off caching and colour
 * management so grey levels come out as numbers.
 */
#include "app/editor/selection/SelectionMasks.h"

#include "platform/imaging/Filters.h"
#include "platform/imaging/RenderContext.h"

#include <algorithm>
#include <cmath>

using namespace imaging;

namespace SelectionMasks {

// The static local is made once, on first use, and then shared by every caller.
const std::shared_ptr<RenderContext>& dataContext() {
    static const std::shared_ptr<RenderContext> context = [] {
        RenderOptions options;
        options.cacheIntermediates = false;
        options.colorManaged = false;
        return std::make_shared<RenderContext>(options);
    }();
    return context;
}

Rect imageRect(const QRectF& n, QSizeF pixelSize, const Rect& extent) {
    const double W = pixelSize.width(), H = pixelSize.height();
    // fabs turns a negative normalized size positive; the origin is used as given.
    const double w = std::fabs(W * n.width()), h = std::fabs(H * n.height());
    // Example: 1000×800 pixels, extent at 0, normalized (0.1, 0.25, 0.5, 0.5): x 100, width 500,
    // height 400, y = 800 − 200 − 400 = 200.
    return Rect(extent.minX() + W * n.x(), extent.minY() + extent.height - H * n.y() - h, w, h);
}

Image rectangle(const Rect& r, const Rect& extent) {
    // Clear over the extent gives the mask a defined value outside r; the last crop cuts any part
    // of r outside the extent.
    return Image::constantColor(Color::white()).cropped(r).composited(Image::constantColor(Color::clear()).cropped(extent))
        .cropped(extent);
}

Image ellipse(const Rect& r, const Rect& extent) {
    const Point c{r.midX(), r.midY()};
    const double rx = std::max(r.width * 0.5, 1.0), ry = std::max(r.height * 0.5, 1.0);
    // The gradient is a circle of the smaller semi-axis, stretched afterwards. Example: r 200×100:
    // rx 100, ry 50, radius 50, scale (2, 1).
    const double radius = std::min(rx, ry);
    const Image disc = radialGradient(c, float(0.98 * radius), float(radius), Color::white(), Color::clear());
    // Stretched about the centre so the circle becomes the inscribed ellipse.
    const AffineTransform stretch = AffineTransform::translation(-c.x, -c.y)
                                        .concatenating(AffineTransform::scale(rx / radius, ry / radius))
                                        .concatenating(AffineTransform::translation(c.x, c.y));
    return disc.transformed(stretch).cropped(extent);
}

Image feathered(const Image& mask, double feather, const Rect& extent) {
    // The negated test also catches NaN; an infinite feather is refused as well.
    if (!(feather > 0.5) || !std::isfinite(feather)) return mask.cropped(extent);
    // Repeating the edges keeps the blur from pulling clear pixels in from outside; an empty blur
    // falls back to the plain mask.
    const Image blurred = gaussianBlur(mask.clampedToExtent(), float(feather));
    return blurred.isEmpty() ? mask.cropped(extent) : blurred.cropped(extent);
}

Image aligned(const Image& mask, const Rect& extent) {
    const Rect m = mask.extent();
    if (m.isNull() || m.isInfinite()) return mask.cropped(extent);
    // A mask lying within the photo is in place already: a brush's mask
    // covers only where it painted, and moving it would shift the selection.
    if (m.intersected(extent) == m) return mask.cropped(extent);
    // Example: mask extent at (−50, 20) and photo extent at (0, 0): moved by (50, −20).
    return mask.transformed(AffineTransform::translation(extent.minX() - m.minX(), extent.minY() - m.minY()))
        .cropped(extent);
}

Image opaqueCoverage(const Image& mask, const Rect& extent) {
    // Over opaque black, white-on-clear and opaque grey with the same coverage give the same
    // pixels.
    return mask.composited(Image::constantColor(Color::black()).cropped(extent)).cropped(extent);
}

Image inverted(const Image& mask, const Rect& extent) {
    // Opaque grey is un-premultiplied already: 1 − c per channel, alpha kept at 1.
    return colorMatrix(opaqueCoverage(mask, extent), {-1, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, -1, 0}, {0, 0, 0, 1},
                       {1, 1, 1, 0})
        .cropped(extent);
}

Image rectanglePicture(const Rect& r, const Rect& extent) {
    // Unlike rectangle, the outside is opaque black, which is what picture renders.
    return Image::constantColor(Color::white()).cropped(r).composited(Image::constantColor(Color::black()).cropped(extent))
        .cropped(extent);
}

QImage picture(const Image& mask, const Rect& extent, double maxLongEdge) {
    const Rect e = extent.integral();
    if (e.isEmpty() || !e.isFinite()) return {};
    Image target = opaqueCoverage(mask, e);
    Rect r = e;
    // NaN gives 256; any smaller limit is raised to 256.
    const double limit = std::isnan(maxLongEdge) ? 256.0 : std::max(maxLongEdge, 256.0);
    const double longEdge = std::max(e.width, e.height);
    // Example: 6000×4000 with limit 4096: k ≈ 0.683, about 4096×2731.
    if (limit < longEdge) {
        const double k = limit / longEdge;
        target = target.transformed(AffineTransform::scale(k, k));
        // The scale is about the origin, so the render rectangle is taken from the scaled image.
        r = target.extent().integral();
    }
    const auto [w, h] = RenderContext::renderSize(r);
    if (w <= 0 || h <= 0) return {};
    QImage bitmap(w, h, QImage::Format_RGBA8888_Premultiplied);
    if (bitmap.isNull()) return {};
    // Renders straight into the bitmap's bits using its own row stride, premultiplied as the
    // bitmap's format is.
    if (!dataContext()->renderInto(target, r, PixelBuffer::Format::RGBA8, true, bitmap.bits(), w, h,
                                   std::size_t(bitmap.bytesPerLine())))
        return {};
    return bitmap;
}

}  // namespace SelectionMasks
