#include "app/core/RenderedPicture.h"

#include <cstring>

RenderedPicture RenderedPicture::from(PixelBuffer&& rendered) {
    RenderedPicture out;
    if (rendered.isNull() || rendered.format != PixelBuffer::Format::RGBA8) return out;
    QImage image(rendered.width, rendered.height,
                 rendered.premultiplied ? QImage::Format_RGBA8888_Premultiplied : QImage::Format_RGBA8888);
    if (image.isNull()) return out;
    for (int y = 0; y < rendered.height; ++y)
        std::memcpy(image.scanLine(y), rendered.data.data() + std::size_t(y) * rendered.bytesPerRow(), rendered.bytesPerRow());
    out.image = std::move(image);
    out.pixels = std::make_shared<const PixelBuffer>(std::move(rendered));
    return out;
}
