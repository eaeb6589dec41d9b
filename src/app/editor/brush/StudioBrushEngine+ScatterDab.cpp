#include "app/editor/brush/BrushDabKernels.h"

#include "app/editor/brush/BrushMasks.h"
#include "platform/imaging/Filters.h"
#include "platform/imaging/FiltersLayers.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

// The scatter brush: a ring of small stamps around the point, each drawn
// into its own bitmap of at most the stamp's size and placed on the photo.

using namespace imaging;

namespace {

// One stamp of w × h pixels whose lower left corner lies at (x, y): drawn
// y-up in the middle 70 % of its box into a bitmap a pixel larger, which is
// placed on whole pixels (the fraction of the position is drawn in, not
// resampled). The empty image when no bitmap can be had.
Image stampImage(ScatterStampShape shape, int w, int h, double x, double y, const QColor& color) {
    const double left = std::floor(x), bottom = std::floor(y);
    QImage bitmap(w + 1, h + 1, QImage::Format_RGBA8888_Premultiplied);
    if (bitmap.isNull()) return Image();
    bitmap.fill(Qt::transparent);
    {
        QPainter painter(&bitmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(0, h + 1);
        painter.scale(1, -1);
        painter.translate(x - left, y - bottom);
        painter.setPen(color);
        painter.setBrush(color);
        const QPainterPath path =
            StudioBrushEngine::drawScatterPath(shape, QRectF(0.15 * w, 0.15 * h, 0.7 * w, 0.7 * h), painter);
        painter.fillPath(path, color);
    }
    PixelBuffer pixels = PixelBuffer::allocate(w + 1, h + 1, PixelBuffer::Format::RGBA8);
    pixels.encoding = PixelBuffer::Encoding::SRGB;
    pixels.premultiplied = true;
    for (int row = 0; row <= h; ++row)
        std::memcpy(pixels.data.data() + pixels.bytesPerRow() * row, bitmap.constScanLine(row), pixels.bytesPerRow());
    return Image::fromPixels(std::move(pixels)).transformed(AffineTransform::translation(left, bottom));
}

}  // namespace

RGBAColor BrushDabKernels::scatterStampColor(const RGBAColor& paint, int index, double hueRange) {
    if (!(hueRange > 1)) return paint;
    const double shift = ((index % 7) - 3) / 3.0 * hueRange / 360;
    return {std::clamp(paint.red + shift, 0.0, 1.0), std::clamp(paint.green - 0.5 * shift, 0.0, 1.0),
            std::clamp(paint.blue + 0.3 * shift, 0.0, 1.0), paint.alpha};
}

BrushDabResult BrushDabKernels::scatter(const BrushDabInput& d) {
    const BrushDabSettings& o = d.settings;
    // More and denser stamps as the strength rises: 8 to 13 stamps at 10 % to 100 %.
    const double percent = std::clamp(d.strengthPercent, 5.0, 100.0);
    const int count = 8 + int(std::floor(percent / 20));
    const double opacity = std::clamp(percent / 100, 0.1, 1.0);

    // Stamp sides in whole pixels, from 8 up to the image's long side.
    const double longSide = std::max(8.0, std::floor(std::max(d.extent.width, d.extent.height)));
    const double base = std::max(0.45 * d.r, 6.0);
    auto side = [&](double v) { return int(std::clamp(std::trunc(std::max(v, 8.0)), 8.0, longSide)); };
    const int w = side(2 * base * (1 + o.scatterAspect / 100));
    const int h = side(2 * base * (1 - o.scatterAspect / 200));

    const RGBAColor& paint = o.paintColor;
    std::vector<Image> stamps;
    Rect changed = Rect::null();
    for (int i = 0; i < count; ++i) {
        const double angle = 2 * std::numbers::pi * i / count + 0.37 * i;
        const RGBAColor c = scatterStampColor(paint, i, o.scatterHueRange);
        const QColor color = QColor::fromRgbF(float(std::clamp(c.red, 0.0, 1.0)), float(std::clamp(c.green, 0.0, 1.0)),
                                              float(std::clamp(c.blue, 0.0, 1.0)), float(std::clamp(c.alpha, 0.0, 1.0)));
        const double distance = d.r * (0.15 + 0.18 * (i % 5));
        const double cx = d.at.x() + distance * std::cos(angle), cy = d.at.y() + distance * std::sin(angle);
        // Stamps wholly off the image are not drawn; the rest are cut to it,
        // so the union with the image is exactly its extent.
        const Rect box(cx - w / 2.0, cy - h / 2.0, w + 1, h + 1);
        if (box.intersected(d.extent).isEmpty()) continue;
        const Image placed = stampImage(o.scatterStamp, w, h, box.x, box.y, color).cropped(d.extent);
        if (placed.isEmpty()) continue;
        stamps.push_back(BrushMasks::scaledCoverage(placed, opacity));
        changed = changed.united(placed.extent());
    }
    // Each stamp over the ones before it, over the photo.
    return {sourceOverLayers(stamps, d.image).cropped(d.extent), changed.integral().intersected(d.extent)};
}
