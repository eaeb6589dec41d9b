/*
 * Covers one recognised line of text on a photo with an opaque patch and can write new text in its
 * place. sampleBackgroundColor averages a ring of pixels around the box, and textColorFor picks
 * white or black against that colour. patch paints a transparent canvas that spans the box,
 * widened where the centred text reaches past it. It paints the sampled fill, a faint blurred copy
 * of the photo, a veil of the fill and then the text. It hands the canvas back as an engine image
 * lying over the photo. Callers pass paddedBox's result as Drawing.box; the file's boxes are
 * top-left pixels, while engine rectangles are y-up.
 */
#include "app/editor/vision/OCRTextPatch.h"

#include "app/editor/vision/VisionBitmaps.h"
#include "platform/imaging/Filters.h"
#include "platform/imaging/RenderContext.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

using namespace imaging;

namespace OCRTextPatch {

namespace {

// Top-left pixel rectangle of the image to its y-up rectangle.
Rect upRect(const Rect& e, const QRectF& r) {
    // The y flip measures from the extent's top edge: with e = (0, 0, 100, 80) and r = (10, 5, 20,
    // 10), y = 80 − 5 − 10 = 65, giving (10, 65, 20, 10).
    return Rect(e.x + r.x(), e.y + e.height - r.y() - r.height(), r.width(), r.height());
}

QFont textFont(double pixels) {
    QFont f(QStringLiteral("DejaVu Sans"));
    // The rounded size is kept at least 1 so a tiny or negative fontPixels still gives a usable
    // font: 0.4 rounds to 0 and becomes 1.
    f.setPixelSize(std::max(1, int(std::lround(pixels))));
    f.setWeight(QFont::Medium);
    return f;
}

}  // namespace

QColor sampleBackgroundColor(const Image& image, const QRectF& box, double minimumGrow, const RenderContext& context) {
    const Rect e = image.extent();
    const QRectF bounds(0, 0, e.width, e.height);
    // For a box 20 high, 0.35 × 20 = 7 beats a minimumGrow of 4, so the ring reaches 7 px past
    // each side.
    const double grow = std::max(0.35 * box.height(), minimumGrow);
    const QRectF ring = box.adjusted(-grow, -grow, grow, grow).intersected(bounds);
    const QRectF inner = box.adjusted(-1, -1, 1, 1);
    // The ring is empty only when the box lies wholly outside the image.
    if (ring.isEmpty()) return QColor(128, 128, 128);
    // Whole pixels, so every integer grid point of the ring falls inside the rendered buffer,
    // whose top-left is area's top-left as the indexing below assumes.
    const QRect area = ring.toAlignedRect().intersected(bounds.toAlignedRect());
    const PixelBuffer b = context.render(image, upRect(e, area), PixelBuffer::Format::RGBA8, true);
    if (b.isNull()) return QColor(128, 128, 128);
    // A 60 × 30 ring gives 30 / 24 → step 1; a 480 × 240 ring gives step 10.
    const int step = std::max(1, int(std::min(ring.width(), ring.height()) / 24));
    double r = 0, g = 0, bl = 0;
    long n = 0;
    for (int y = int(ring.y()); y < ring.bottom(); y += step)
        for (int x = int(ring.x()); x < ring.right(); x += step) {
            // The box grown by 1 is skipped so the old text and its edge do not tint the mean.
            if (inner.contains(QPointF(x, y))) continue;
            const int bx = x - area.x(), by = y - area.y();
            // The ring's rounded-down start and its bottom and right edges can fall outside the
            // buffer.
            if (bx < 0 || by < 0 || bx >= b.width || by >= b.height) continue;
            const std::uint8_t* p = b.data.data() + std::size_t(by) * b.bytesPerRow() + std::size_t(bx) * 4;
            // Only RGB is summed; the result is always opaque.
            r += p[0], g += p[1], bl += p[2];
            ++n;
        }
    if (n == 0) return QColor(128, 128, 128);
    return QColor(int(std::lround(r / n)), int(std::lround(g / n)), int(std::lround(bl / n)));
}

QColor textColorFor(const QColor& bg) {
    const double luminance = 0.299 * bg.redF() + 0.587 * bg.greenF() + 0.114 * bg.blueF();
    // Weights are the Rec. 601 luma ones. Mid-grey 128 gives about 0.50, so the text is white; 0.6
    // gives black.
    return luminance <= 0.55 ? QColor(Qt::white) : QColor(Qt::black);
}

QRectF paddedBox(const QRectF& line, double minimumPad, const QRectF& bounds) {
    const double p = std::max(0.18 * line.height(), minimumPad);
    return line.adjusted(-p, -p, p, p).intersected(bounds);
}

Image patch(const Image& image, const Drawing& d, const RenderContext& context) {
    const Rect e = image.extent();
    const QRectF bounds(0, 0, e.width, e.height);
    const QFont font = textFont(d.fontPixels);
    const QFontMetricsF metrics(font);
    QRectF textRect;
    if (!d.text.isEmpty()) {
        const QSizeF size(metrics.horizontalAdvance(d.text), metrics.height());
        // Centred on the box, so text wider than the box sticks out on both sides, and the canvas
        // below grows to hold it.
        textRect = QRectF(d.box.center().x() - size.width() / 2, d.box.center().y() - size.height() / 2,
                          size.width(), size.height());
    }
    // With no text, textRect is null and the box alone sets the canvas.
    const QRect area = d.box.united(textRect.isNull() ? d.box : textRect).toAlignedRect().intersected(
        bounds.toAlignedRect());
    if (area.isEmpty()) return Image();

    QImage canvas(area.size(), QImage::Format_RGBA8888_Premultiplied);
    if (canvas.isNull()) return Image();
    // Transparent, so canvas parts outside the box, reached only by the text, leave the photo
    // showing.
    canvas.fill(Qt::transparent);
    const QColor bg = sampleBackgroundColor(image, d.box, 4, context);
    const QRectF box = d.box.translated(-area.topLeft());
    QPainter p(&canvas);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.fillRect(box, bg);
    // A soft copy of what lies there keeps some of its texture.
    const QRect boxPixels = d.box.toAlignedRect().intersected(bounds.toAlignedRect());
    const Image blurred = gaussianBlur(image.clampedToExtent(), d.blurRadius).cropped(e);
    const PixelBuffer soft = context.render(blurred, upRect(e, boxPixels), PixelBuffer::Format::RGBA8, true);
    if (!soft.isNull()) {
        // The QImage wraps soft's memory without copying, so soft must outlive the drawImage call.
        const QImage softImage(soft.data.data(), soft.width, soft.height, qsizetype(soft.bytesPerRow()),
                               QImage::Format_RGBA8888_Premultiplied);
        // The blurred copy at 0.55 and then the fill at 0.65 leave only a faint trace of the
        // texture under the new text.
        p.setOpacity(0.55);
        p.drawImage(QPointF(boxPixels.topLeft() - area.topLeft()), softImage);
        p.setOpacity(1);
        QColor veil = bg;
        veil.setAlphaF(0.65f);
        p.fillRect(box, veil);
    }
    if (!d.text.isEmpty()) {
        p.setFont(font);
        p.setPen(textColorFor(bg));
        p.drawText(textRect.translated(-area.topLeft()), Qt::AlignCenter | Qt::TextSingleLine, d.text);
    }
    // The painter must end before the canvas is read.
    p.end();
    // The origin is the canvas's bottom-left in y-up terms: with e height 80 and area (10, 5, 40,
    // 20), y = 80 − 5 − 20 = 55.
    return VisionBitmaps::imageFromBitmap(canvas, Point{e.x + area.x(), e.y + e.height - area.y() - area.height()});
}

}  // namespace OCRTextPatch
