/*
 * Draws one image layer onto a base image as a chain of affine steps: scale from the base's width,
 * optional mirror, optional turn about its own centre, then a move so its centre lands at the
 * layer's position. Opacity is applied as an alpha-only colour matrix and the layer's blend mode
 * does the final merge. layerPixelsFromPicture converts a QImage into RGBA8 sRGB pixels and
 * materialises them as tiles.
 */
#include "app/editor/layers/LayerCompositor.h"

#include "platform/imaging/Filters.h"
#include "platform/imaging/PixelBuffer.h"
#include "platform/imaging/RenderContext.h"

#include <QImage>

#include <cmath>
#include <cstring>
#include <numbers>

using imaging::AffineTransform;
using imaging::Image;
using imaging::Rect;

std::optional<Image> compositeImageLayer(const CanvasImageLayer& layer, const Image& base) {
    if (layer.pixels.isEmpty()) return std::nullopt;
    Image picture = layer.pixels.image();
    const Rect b = base.extent();

    // Size: both sides from the base's width; an empty side divides by 1.
    Rect e = picture.extent();
    // Example: base width 1000, scaleX 0.5 and scaleY 0.3 on a 400 × 200 picture give sx = 1.25
    // and sy = 1.5, a 500 × 300 result.
    const double sx = b.width * layer.scaleX / (e.width > 1 ? e.width : 1);
    const double sy = b.width * layer.scaleY / (e.height > 1 ? e.height : 1);
    picture = imaging::affineTransform(picture, AffineTransform::scale(sx, sy));

    if (layer.flipH || layer.flipV) {
        e = picture.extent();
        // Mirrored in place within its own box.
        const double fx = layer.flipH ? -1 : 1, fy = layer.flipV ? -1 : 1;
        // Scaling by -1 maps [x, x + w] to [-x - w, -x]; translating by 2x + w brings it back onto
        // [x, x + w].
        picture = imaging::affineTransform(
            picture, AffineTransform::scale(fx, fy).concatenating(AffineTransform::translation(
                         layer.flipH ? e.x * 2 + e.width : 0, layer.flipV ? e.y * 2 + e.height : 0)));
    }

    // Turns under 0.01° are skipped, sparing a resampling pass.
    if (std::fabs(layer.rotationDegrees) > 0.01) {
        // Clockwise as seen is a negative turn in this y-up space; the
        // position step re-centres, so only the angle matters.
        e = picture.extent();
        const double theta = -layer.rotationDegrees * std::numbers::pi / 180;
        picture = imaging::affineTransform(picture, AffineTransform::translation(-e.midX(), -e.midY())
                                                        .concatenating(AffineTransform::rotation(theta))
                                                        .concatenating(AffineTransform::translation(e.midX(), e.midY())));
    }

    e = picture.extent();
    const double cx = b.minX() + b.width * layer.positionX;
    // positionY counts from the top while this space is y-up, hence 1 - positionY: 0.25 puts the
    // centre three quarters of the way up.
    const double cy = b.minY() + b.height * (1 - layer.positionY);
    picture = imaging::affineTransform(picture, AffineTransform::translation(cx - e.midX(), cy - e.midY()));

    if (layer.opacity < 0.999)
        picture = imaging::colorMatrix(picture, {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, layer.opacity});

    return PaintBlendModes::blend(layer.blendMode, picture, base);
}

imaging::TiledImage layerPixelsFromPicture(const QImage& picture, const imaging::RenderContext& context) {
    // A null or zero-sized picture gives an empty default TiledImage.
    if (picture.isNull() || picture.width() < 1 || picture.height() < 1) return {};
    // Converted first so the byte order matches the RGBA8 buffer, whatever format the picture
    // arrived in.
    const QImage rgba = picture.convertToFormat(QImage::Format_RGBA8888);
    PixelBuffer pixels = PixelBuffer::allocate(rgba.width(), rgba.height(), PixelBuffer::Format::RGBA8);
    pixels.encoding = PixelBuffer::Encoding::SRGB;
    pixels.premultiplied = false;
    // Copied row by row, each destination row starting at y times the buffer's bytesPerRow.
    for (int y = 0; y < rgba.height(); ++y)
        std::memcpy(pixels.data.data() + std::size_t(y) * pixels.bytesPerRow(), rgba.constScanLine(y),
                    pixels.bytesPerRow());
    return imaging::TiledImage::materialize(Image::fromPixels(std::move(pixels)), context);
}
