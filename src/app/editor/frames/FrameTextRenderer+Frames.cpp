// Frames: the canvas is assembled from the photo's own recipe in the middle
// and painter bitmaps for the bands around it, which hold the background, the
// decorations and the photo's edge pixels where decorations touch them.

#include "app/core/PainterPatch.h"
#include "app/editor/adjustments/ImageProcessingManager.h"
#include "app/editor/frames/FrameDecorations.h"
#include "app/editor/frames/FrameTextRenderer.h"
#include "platform/imaging/Filters.h"
#include "platform/imaging/PixelBuffer.h"
#include "platform/imaging/Splice.h"
#include "platform/imaging/Stripes.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

using imaging::AffineTransform;
using imaging::Image;
using imaging::Rect;

namespace {

// The engine's colour for a painter colour, through the same 8 bits the
// painter stores, so the middle and the bands agree exactly.
imaging::Color engineColor(const QColor& c) {
    const QRgb v = c.rgba();
    return imaging::Color(qRed(v) / 255.0f, qGreen(v) / 255.0f, qBlue(v) / 255.0f, qAlpha(v) / 255.0f);
}

// The canvas outside `hole`, as at most four bands that do not overlap.
std::vector<Rect> bandsAround(const Rect& canvas, const Rect& hole) {
    if (hole.isEmpty()) return {canvas};
    const std::vector<Rect> all = {
        Rect(0, hole.maxY(), canvas.width, canvas.height - hole.maxY()),
        Rect(0, 0, canvas.width, hole.minY()),
        Rect(0, hole.minY(), hole.minX(), hole.height),
        Rect(hole.maxX(), hole.minY(), canvas.width - hole.maxX(), hole.height),
    };
    std::vector<Rect> bands;
    for (const Rect& b : all)
        if (!b.isEmpty()) bands.push_back(b);
    return bands;
}

// A decoration that is the same in every row (or column), drawn once as a
// one-pixel strip of the canvas at the output's scale.
struct TextureStrip {
    bool rows = true;
    Rect span;     // output pixels where it repeats
    QImage image;  // the strip, top-down, transparent but for the texture
    Rect rect;     // where the strip lies on the canvas
};

std::optional<TextureStrip> textureStrip(PhotoFrameStyle style, const FrameLayout& layout, const Rect& canvas,
                                         double scale) {
    const FrameDecorations::Texture texture = FrameDecorations::texture(style);
    if (texture == FrameDecorations::Texture::none) return std::nullopt;
    TextureStrip strip;
    strip.rows = texture == FrameDecorations::Texture::sameInEveryRow;
    const Rect span = FrameDecorations::textureSpan(style, layout);
    strip.span = Rect(std::round(span.x * scale), std::round(span.y * scale), std::round(span.width * scale),
                      std::round(span.height * scale))
                     .intersected(canvas);
    if (strip.span.isEmpty()) return std::nullopt;
    strip.rect = strip.rows ? Rect(0, std::floor(strip.span.midY()), canvas.width, 1)
                            : Rect(std::floor(strip.span.midX()), 0, 1, canvas.height);
    strip.image = QImage(int(strip.rect.width), int(strip.rect.height), QImage::Format_RGBA8888_Premultiplied);
    if (strip.image.isNull()) return std::nullopt;
    strip.image.fill(Qt::transparent);
    QPainter p(&strip.image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setTransform(QTransform::fromScale(scale, scale) * PainterPatch::canvasToBitmap(strip.rect));
    FrameDecorations::drawUnder(p, style, layout);
    return strip;
}

// The strip stretched over the part of `band` where it repeats.
void drawStrip(PainterPatch& patch, const Rect& band, const TextureStrip& strip) {
    const Rect area = band.intersected(strip.span);
    if (area.isEmpty()) return;
    QPainter& p = patch.painter();
    p.save();
    p.resetTransform();
    // Device rows run down from the band's top; strip rows down from the canvas's top.
    const QRectF target(area.x - band.x, band.maxY() - area.maxY(), area.width, area.height);
    const QRectF source = strip.rows ? QRectF(area.x, 0, area.width, 1)
                                     : QRectF(0, strip.rect.height - area.maxY(), 1, area.height);
    p.drawImage(target, strip.image, source);
    p.restore();
}

PixelBuffer pixelsOf(const QImage& image) {
    PixelBuffer b = PixelBuffer::allocate(image.width(), image.height(), PixelBuffer::Format::RGBA8);
    b.premultiplied = true;
    b.encoding = PixelBuffer::Encoding::SRGB;
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(b.data.data() + std::size_t(y) * b.bytesPerRow(), image.constScanLine(y), b.bytesPerRow());
    return b;
}

void fillPatch(PainterPatch& patch, const QColor& color) {
    QPainter& p = patch.painter();
    p.save();
    p.resetTransform();
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(QRect(0, 0, p.device()->width(), p.device()->height()), color);
    p.restore();
}

}  // namespace

Image FrameTextRenderer::applyFrame(PhotoFrameStyle style, const Image& image) const {
    if (style == PhotoFrameStyle::none) return image;
    const Rect E = ImageProcessingManager::safeExtent(image);
    return applyFrame(style, image, E.width, E.height, 1);
}

Image FrameTextRenderer::applyFrame(PhotoFrameStyle style, const Image& scaledImage, double fullWidth,
                                    double fullHeight, double scale) const {
    if (style == PhotoFrameStyle::none) return scaledImage;
    if (!(scale > 0) || !std::isfinite(scale) || !(fullWidth > 0) || !(fullHeight > 0)) return scaledImage;
    const FrameLayout layout = FrameGeometry::layout(style, fullWidth, fullHeight);
    if (!FrameGeometry::fitsLimit(layout) || layout.canvasWidth < 1 || layout.canvasHeight < 1) return scaledImage;

    const Rect E = ImageProcessingManager::safeExtent(scaledImage);
    const Image photo = scaledImage.cropped(E);
    const bool fullSize = scale == 1;
    const double cw = fullSize ? layout.canvasWidth : std::max(1.0, std::round(layout.canvasWidth * scale));
    const double ch = fullSize ? layout.canvasHeight : std::max(1.0, std::round(layout.canvasHeight * scale));
    const Rect canvas(0, 0, cw, ch);
    const Rect photoRect(std::round(layout.photoRect.x * scale), std::round(layout.photoRect.y * scale), E.width,
                         E.height);
    const Image placed = photo.transformed(AffineTransform::translation(photoRect.x - E.x, photoRect.y - E.y));

    // Decorations stay within `reach` of the photo's edges; the rest of the
    // photo shows over the plain background and needs no bitmap.
    const double reach = FrameDecorations::reachIntoPhoto(style, layout);
    const double d = std::ceil(reach * scale) + 2;
    const Rect hole = photoRect.insetBy(d, d).intersected(canvas);
    const QColor background = FrameDecorations::backgroundColor(style);
    const bool separateOver = FrameDecorations::overCoversPhoto(style);
    const bool rounded = style == PhotoFrameStyle::roundedSoft;
    const Rect photoFull = layout.photoRect;
    const double t = layout.metrics.thickness;

    const std::optional<TextureStrip> strip = textureStrip(style, layout, canvas, scale);
    std::vector<Image> bands;
    for (const Rect& band : bandsAround(canvas, hole)) {
        PainterPatch under(band, scale);
        if (!under.isValid()) return scaledImage;
        fillPatch(under, background);
        // A texture is all a textured style draws under the photo.
        if (strip)
            drawStrip(under, band, *strip);
        else
            FrameDecorations::drawUnder(under.painter(), style, layout);
        if (!separateOver) FrameDecorations::drawOver(under.painter(), style, layout, fonts());
        Image layer = under.finish();
        if (!band.intersected(photoRect).isEmpty()) {
            Image piece = placed;
            if (rounded) {
                PainterPatch clip(band, scale);
                if (!clip.isValid()) return scaledImage;
                QPainterPath path;
                path.addRoundedRect(QRectF(photoFull.x, photoFull.y, photoFull.width, photoFull.height), t, t);
                clip.painter().fillPath(path, Qt::white);
                piece = imaging::sourceInCompositing(placed, clip.finish());
            }
            layer = imaging::sourceOverCompositing(piece, layer);
        }
        if (separateOver) {
            PainterPatch over(band, scale);
            if (!over.isValid()) return scaledImage;
            FrameDecorations::drawOver(over.painter(), style, layout, fonts());
            layer = imaging::sourceOverCompositing(over.finish(), layer);
        }
        bands.push_back(layer.cropped(band));
    }

    // The middle: the photo over the background, with a texture that runs
    // under the whole photo (it shows through a transparent one).
    Image behind = imaging::constantColor(engineColor(background));
    if (strip && !hole.isEmpty()) {
        const Image pixels = Image::fromPixels(pixelsOf(strip->image))
                                 .transformed(AffineTransform::translation(strip->rect.x, strip->rect.y));
        const Image repeated = strip->rows ? imaging::rowRepeated(pixels, strip->span)
                                           : imaging::columnRepeated(pixels, strip->span);
        behind = imaging::sourceOverCompositing(repeated, behind);
    }
    const Image middle = imaging::sourceOverCompositing(placed, behind).cropped(canvas);
    return imaging::spliced(middle, bands);
}
