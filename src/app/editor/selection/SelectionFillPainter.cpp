/*
 * Supplies the Qt-side drawing for selection fill, content-aware fill and stroke. Canvas renders
 * the reachable part of a source image into a premultiplied ARGB32 bitmap whose pixels are the
 * source's top-left pixels offset by area(); callers paint on bitmap() with QPainter, then image()
 * turns a part back into an image lying at its y-up place in the source, with imageRect doing the
 * coordinate flip. sampleBackgroundColor, blurredPatch and neighbourPatches give the content-aware
 * fill its base colour, soft wash and copied patches.
 */
#include "app/editor/selection/SelectionFillPainter.h"

#include "platform/imaging/Filters.h"
#include "platform/imaging/PixelBuffer.h"
#include "platform/imaging/RenderContext.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace SelectionFillPainter {

// Example: a rect 40 high gives 14; one 8 high gives 2.8, raised to 4.
double ringWidth(const QRectF& rect) { return std::max(0.35 * rect.height(), 4.0); }

// Same formula as ringWidth, so the blur and the sampled ring grow together with the selection's
// height.
double blurRadius(const QRectF& rect) { return std::max(0.35 * rect.height(), 4.0); }

namespace {

// Blur radii above this run on a copy reduced to bring them down to it.
constexpr double kFullSizeBlurLimit = 16;

// The origin is scaled exactly, the size rounded and kept at least 1: width 1 at k = 0.2 gives
// 0.2, rounded to 0, raised to 1.
imaging::Rect scaled(const imaging::Rect& r, double k) {
    return imaging::Rect(r.minX() * k, r.minY() * k, std::max(1.0, std::round(r.width * k)),
                         std::max(1.0, std::round(r.height * k)));
}

}  // namespace

// Mid grey is the answer for a null image, a failed conversion and a ring with no counted samples.
QColor sampleBackgroundColor(const QRectF& rect, const QImage& image) {
    const QColor grey = QColor::fromRgbF(0.5f, 0.5f, 0.5f, 1.0f);
    if (image.isNull()) return grey;
    const QImage pixels = image.format() == QImage::Format_ARGB32_Premultiplied
                              ? image
                              : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (pixels.isNull()) return grey;
    const int w = pixels.width(), h = pixels.height();
    const double pad = ringWidth(rect);
    // The sampled box is the rect grown by the ring width on every side, cut to the bitmap; pixels
    // within a pixel of the rect are skipped below.
    const QRectF s = rect.adjusted(-pad, -pad, pad, pad).intersected(QRectF(0, 0, w, h));
    const QRectF excluded = rect.adjusted(-1, -1, 1, 1);
    // Example: a 240×480 box gives step 10, so about 24 samples across its shorter side.
    const int step = std::max(1, int(std::min(s.width(), s.height()) / 24));
    double r = 0, g = 0, b = 0;
    long long count = 0;
    // Bounds are truncated to int; the clamp keeps the scan-line read in range, and the test below
    // drops any sample still outside the bitmap.
    for (int y = int(s.top()); y < int(s.bottom()); y += step) {
        const QRgb* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(std::clamp(y, 0, h - 1)));
        for (int x = int(s.left()); x < int(s.right()); x += step) {
            // Inside on the left and top edges, outside on the right and bottom.
            const bool inExcluded = x >= excluded.left() && x < excluded.right() && y >= excluded.top() &&
                                    y < excluded.bottom();
            if (inExcluded || x < 0 || y < 0 || x >= w || y >= h) continue;
            // The stored, premultiplied bytes, as they are.
            r += qRed(row[x]);
            g += qGreen(row[x]);
            b += qBlue(row[x]);
            ++count;
        }
    }
    if (count == 0) return grey;
    return QColor::fromRgbF(float(r / count / 255.0), float(g / count / 255.0), float(b / count / 255.0), 1.0f);
}

std::optional<QImage> blurredPatch(const imaging::Image& source, const QRectF& rect,
                                   const imaging::RenderContext& context) {
    const imaging::Rect e = source.extent();
    // An empty or infinite extent has no pixels to blur.
    if (e.isEmpty() || !e.isFinite()) return std::nullopt;
    // A wide blur runs on a reduced copy: the patch is a soft wash drawn
    // over the selection, and blurring a large selection at full size takes
    // seconds on the thread the fill runs on.
    const double radius = blurRadius(rect);
    // Example: radius 40 gives k = 0.4, so the copy is 0.4 of the size and blurred with radius 16.
    const double k = radius > kFullSizeBlurLimit ? kFullSizeBlurLimit / radius : 1.0;
    // The scaled copy is cut to the extent scaled by k, which gives it a finite box of whole-pixel
    // size.
    const imaging::Image base = k < 1 ? imaging::crop(imaging::lanczosScaleTransform(source, k), scaled(e, k)) : source;
    const imaging::Rect b = base.extent();
    if (b.isEmpty()) return std::nullopt;
    // Cropping to b trims the blur's spread past the copy's edges.
    const imaging::Image blurred = imaging::crop(imaging::gaussianBlur(base, radius * k), b);
    // Turns the top-left rect into y-up coordinates of the reduced copy. Example: b 0 to 400 high,
    // k 0.4, rect y 100 height 100: bottom 400 − 80 = 320, height 40.
    const imaging::Rect area(b.minX() + rect.x() * k, b.maxY() - (rect.y() + rect.height()) * k, rect.width() * k,
                             rect.height() * k);
    QImage out;
    if (!context.renderToARGB32(blurred, area, out) || out.isNull()) return std::nullopt;
    return out;
}

// Each candidate is the rect moved by its offset times 0.85 of its size. Example: rect at (100,
// 100), 50×40, offset (−1, 0) gives x = 57.5.
std::vector<NeighbourPatch> neighbourPatches(const QRectF& rect, QSizeF size) {
    static constexpr double kOffsets[12][2] = {{-1, 0},  {1, 0},      {0, -1},   {0, 1},     {-1, -1},    {1, -1},
                                               {-1, 1},  {1, 1},      {-1.6, 0.3}, {1.6, -0.3}, {0.3, 1.6}, {-0.3, -1.6}};
    std::vector<NeighbourPatch> out;
    const QRectF bounds(0, 0, size.width(), size.height());
    for (const auto& o : kOffsets) {
        const QRectF candidate(rect.x() + o[0] * rect.width() * 0.85, rect.y() + o[1] * rect.height() * 0.85,
                               rect.width(), rect.height());
        const QRectF cut = candidate.intersected(bounds);
        // Written as negated comparisons so NaN sizes are skipped too.
        if (!(cut.width() > 4) || !(cut.height() > 4)) continue;
        // The first patch kept, whichever offset it came from, gets 0.55; if the left neighbour is
        // cut away, the next kept one takes that opacity.
        out.push_back({cut, out.empty() ? 0.55 : 0.28});
    }
    return out;
}

Canvas::Canvas(const imaging::Image& source, const QRectF& area, const imaging::RenderContext& context)
    : extent_(source.extent()) {
    // With an empty or infinite extent, area_ and bitmap_ stay empty and isValid() is false.
    if (extent_.isEmpty() || !extent_.isFinite()) return;
    const QRect whole(0, 0, int(extent_.width), int(extent_.height));
    // The area grows to the whole pixels it touches, then is cut to the source's pixel size.
    area_ = area.toAlignedRect().intersected(whole);
    if (area_.isEmpty()) return;
    // Qt's own format: its painting and scaling take their fast paths on it.
    if (!context.renderToARGB32(source, imageRect(area_), bitmap_)) bitmap_ = QImage();
}

imaging::Rect Canvas::imageRect(const QRect& part) const {
    // Example: extent 0 to 1000 high, part at y 100, height 50: y-up minimum 1000 − 100 − 50 =
    // 850.
    return imaging::Rect(extent_.minX() + part.x(), extent_.maxY() - part.y() - part.height(), part.width(),
                         part.height());
}

imaging::Image Canvas::image(const QRect& part) const {
    // The part is cut to the canvas and moved into the bitmap's own coordinates.
    const QRect local = part.intersected(area_).translated(-area_.topLeft());
    if (bitmap_.isNull() || local.isEmpty()) return imaging::Image();
    // RGBA8888 premultiplied matches the buffer's RGBA8 byte order, which is then marked sRGB and
    // premultiplied.
    const QImage rgba = bitmap_.copy(local).convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    if (rgba.isNull()) return imaging::Image();
    PixelBuffer pixels = PixelBuffer::allocate(rgba.width(), rgba.height(), PixelBuffer::Format::RGBA8);
    pixels.encoding = PixelBuffer::Encoding::SRGB;
    pixels.premultiplied = true;
    const std::size_t row = pixels.bytesPerRow();
    // One copy per row of the buffer's row length, since the QImage's scan lines are read one by
    // one.
    for (int y = 0; y < rgba.height(); ++y)
        std::memcpy(pixels.data.data() + row * std::size_t(y), rgba.constScanLine(y), row);
    // The part is moved back to source pixels and flipped, and the image is translated to that
    // y-up origin.
    const imaging::Rect r = imageRect(local.translated(area_.topLeft()));
    return imaging::Image::fromPixels(std::move(pixels))
        .transformed(imaging::AffineTransform::translation(r.minX(), r.minY()));
}

}  // namespace SelectionFillPainter
