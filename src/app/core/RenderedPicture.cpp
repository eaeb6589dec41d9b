#include "app/core/RenderedPicture.h"

namespace {
using Keeper = std::shared_ptr<const PixelBuffer>;
void release(void* keeper) { delete static_cast<Keeper*>(keeper); }
}  // namespace

RenderedPicture RenderedPicture::from(PixelBuffer&& rendered) {
    RenderedPicture out;
    if (rendered.isNull() || rendered.format != PixelBuffer::Format::RGBA8) return out;
    auto pixels = std::make_shared<const PixelBuffer>(std::move(rendered));
    // The view reads the pixels where they are (a large result is not copied);
    // it holds them alive, and being read-only it copies before any change.
    auto* keeper = new Keeper(pixels);
    const QImage image(pixels->data.data(), pixels->width, pixels->height, qsizetype(pixels->bytesPerRow()),
                       pixels->premultiplied ? QImage::Format_RGBA8888_Premultiplied : QImage::Format_RGBA8888,
                       release, keeper);
    if (image.isNull()) {
        delete keeper;
        return out;
    }
    out.image = image;
    out.pixels = std::move(pixels);
    return out;
}
