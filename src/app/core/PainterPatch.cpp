/*
 * Gives a rectangle of a y-up canvas its own pixel buffer and a QPainter. The painter draws
 * through a QImage that wraps the buffer's memory instead of owning a copy. The constructor leaves
 * state_ null when the rectangle is not finite, is empty, is too large, or its image cannot be
 * made, and isValid reports this. finish ends the painter, drops the wrapper, and hands the buffer
 * to the engine as an image moved to the rectangle's origin.
 */
#include "app/core/PainterPatch.h"

#include "platform/imaging/PixelBuffer.h"

#include <QImage>
#include <QPainter>

#include <cmath>
#include <limits>
#include <optional>

struct PainterPatch::State {
    PixelBuffer pixels;
    QImage image;
    std::optional<QPainter> painter;
};

PainterPatch::PainterPatch(const imaging::Rect& rect, double canvasScale)
    : rect_(rect.isFinite() ? rect.integral() : imaging::Rect::null()), scale_(canvasScale) {
    if (rect_.isEmpty()) return;
    const double pixels = rect_.width * rect_.height;
    // Sides and area are capped at a quarter of INT_MAX, so row and total byte counts at 4 bytes a
    // pixel stay within an int.
    if (rect_.width > std::numeric_limits<int>::max() / 4 || rect_.height > std::numeric_limits<int>::max() / 4 ||
        pixels > double(std::numeric_limits<int>::max()) / 4)
        return;
    auto state = std::make_unique<State>();
    // The painter draws straight into the buffer the engine takes over.
    state->pixels = PixelBuffer::allocate(int(rect_.width), int(rect_.height), PixelBuffer::Format::RGBA8);
    // This matches the QImage format below, so what the painter writes is what the engine reads.
    state->pixels.premultiplied = true;
    state->pixels.encoding = PixelBuffer::Encoding::SRGB;
    state->image = QImage(state->pixels.data.data(), state->pixels.width, state->pixels.height,
                          qsizetype(state->pixels.bytesPerRow()), QImage::Format_RGBA8888_Premultiplied);
    // Returning here drops the local state, so the patch stays invalid.
    if (state->image.isNull()) return;
    state->painter.emplace(&state->image);
    state->painter->setRenderHint(QPainter::Antialiasing);
    state->painter->setRenderHint(QPainter::TextAntialiasing);
    state->painter->setTransform(canvasTransform());
    state_ = std::move(state);
}

PainterPatch::~PainterPatch() = default;

bool PainterPatch::isValid() const { return state_ != nullptr; }

QPainter& PainterPatch::painter() { return *state_->painter; }

QTransform PainterPatch::canvasToBitmap(const imaging::Rect& patch) {
    // x' = x - patch.x and y' = patch.maxY - y. For a patch at (10,20) sized 100×50, canvas
    // (10,70) maps to pixel (0,0) and (110,20) maps to (100,50).
    return QTransform(1, 0, 0, -1, -patch.x, patch.maxY());
}

QTransform PainterPatch::canvasTransform() const {
    // Qt applies the left factor first, so points are scaled by scale_ and then flipped into the
    // bitmap.
    return QTransform::fromScale(scale_, scale_) * canvasToBitmap(rect_);
}

imaging::Image PainterPatch::finish() {
    if (!state_) return imaging::Image();
    // The painter must end, and the QImage that points into the buffer must be cleared, before the
    // buffer is moved away.
    state_->painter.reset();
    state_->image = QImage();
    const imaging::Image image = imaging::Image::fromPixels(std::move(state_->pixels));
    state_.reset();
    // The bitmap's pixels start at 0,0, so the translation places the image at the rectangle on
    // the canvas.
    return image.transformed(imaging::AffineTransform::translation(rect_.x, rect_.y));
}
