#pragma once
// A result rendered once on a worker: the 8-bit pixels (handed on to the
// editor as they are) and a view of them for painting.

#include "platform/imaging/PixelBuffer.h"

#include <QImage>

#include <memory>

struct RenderedPicture {
    std::shared_ptr<const PixelBuffer> pixels;
    QImage image;  // reads `pixels` in place, read-only (a change copies); null when empty

    bool isNull() const { return !pixels || pixels->isNull(); }
    bool operator==(const RenderedPicture& o) const { return pixels == o.pixels; }

    // From an 8-bit sRGB premultiplied render; null for a null buffer.
    static RenderedPicture from(PixelBuffer&& rendered);
};
