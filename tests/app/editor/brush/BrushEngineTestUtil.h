#pragma once
// Photos and read-backs for the tests of the brush engine's dabs.
#include "BrushTestUtil.h"

#include "support/SyntheticPhoto.h"

#include "app/core/AppModule.h"

#include "platform/imaging/Image.h"
#include "platform/imaging/RenderContext.h"

#include <QImage>
#include <QString>

#include <cmath>
#include <cstring>

namespace brushtest {

// The selection, picking and navigation tools, whose dab leaves the image as it is.
inline bool leavesImage(StudioTool tool) {
    using T = StudioTool;
    for (T t : {T::marquee, T::lasso, T::polygonalLasso, T::magneticLasso, T::magicWand, T::quickSelection,
                T::objectSelect, T::quickMask, T::magicEraser, T::colorReplacement, T::eyedropper, T::contentAwareMove,
                T::perspectiveCrop, T::handTool, T::zoomTool})
        if (t == tool) return true;
    return false;
}

// The smoke test's generated sample, as the editor holds it.
inline imaging::Image samplePhoto(int width = 640, int height = 480) {
    return imaging::Image::fromPixels(testsupport::makeSyntheticPhoto(width, height));
}

// A photo file read as the editor would hold it (sRGB bytes, opaque); the
// empty image when it cannot be read.
inline imaging::Image photoFile(const QString& path) {
    QImage q(path);
    if (q.isNull()) return imaging::Image();
    q = q.convertToFormat(QImage::Format_RGBA8888);
    PixelBuffer b = PixelBuffer::allocate(q.width(), q.height(), PixelBuffer::Format::RGBA8);
    b.encoding = PixelBuffer::Encoding::SRGB;
    for (int y = 0; y < q.height(); ++y) std::memcpy(b.data.data() + b.bytesPerRow() * y, q.constScanLine(y), b.bytesPerRow());
    return imaging::Image::fromPixels(std::move(b));
}

// A colour-managed 8-bit picture of `rect`, as the canvas would show it.
inline QImage picture(const imaging::Image& image, const imaging::Rect& rect) {
    static const imaging::RenderContext ctx;
    const PixelBuffer b = ctx.render(image, rect);
    if (b.isNull()) return QImage();
    return QImage(b.data.data(), b.width, b.height, int(b.bytesPerRow()), QImage::Format_RGBA8888_Premultiplied).copy();
}

// Pixels of `a` and `b` over `rect` that differ, and whether any differs
// outside `inside` (working values, exact).
struct Difference {
    int changed = 0;
    int changedOutside = 0;
};
inline Difference compare(const imaging::Image& a, const imaging::Image& b, const imaging::Rect& rect,
                          const imaging::Rect& inside) {
    const PixelBuffer pa = floats(a, rect), pb = floats(b, rect);
    Difference d;
    if (pa.isNull() || pb.isNull()) return d;
    const auto* fa = reinterpret_cast<const float*>(pa.data.data());
    const auto* fb = reinterpret_cast<const float*>(pb.data.data());
    for (int j = 0; j < pa.height; ++j)
        for (int i = 0; i < pa.width; ++i) {
            const std::size_t k = (std::size_t(j) * pa.width + i) * 4;
            if (std::memcmp(fa + k, fb + k, 16) == 0) continue;
            ++d.changed;
            // Row j of the bitmap is the pixel row just below maxY - j.
            const imaging::Point centre{rect.minX() + i + 0.5, rect.maxY() - j - 0.5};
            if (!inside.contains(centre)) ++d.changedOutside;
        }
    return d;
}

}  // namespace brushtest
