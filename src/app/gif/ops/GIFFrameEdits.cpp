/*
 * Picture transforms and frame-menu actions for the GIF creator. The colour transforms copy the
 * picture into an RGBA8 PixelBuffer and render it through ImageProcessingManager, while rotation
 * and inversion use QImage directly. Each menu action first checks the index against the model's
 * frames. It then changes the list through frames.mutate or reports back through the model's
 * message.
 */
#include "app/gif/ops/GIFFrameEdits.h"

#include "app/editor/adjustments/ImageProcessingManager.h"
#include "app/editor/looks/FilterPreset.h"
#include "app/gif/ops/GIFCreatorViewModel.h"
#include "app/gif/ops/GIFFrameImages.h"
#include "platform/imaging/Image.h"
#include "platform/system/Pasteboard.h"

#include <QFileInfo>
#include <QTransform>

namespace GIFFrameEdits {
namespace {
QImage throughPipeline(const QImage& image, const ColorAdjustments& adjustments) {
    if (image.isNull()) return {};
    // Converting to RGBA8888 makes each row match the RGBA8 buffer byte for byte; rows are copied
    // one at a time because a QImage's rows may be padded.
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    PixelBuffer px = PixelBuffer::allocate(rgba.width(), rgba.height(), PixelBuffer::Format::RGBA8);
    for (int y = 0; y < rgba.height(); ++y)
        std::memcpy(px.data.data() + std::size_t(y) * px.bytesPerRow(), rgba.constScanLine(y), px.bytesPerRow());
    const ImageProcessingManager manager;
    const imaging::Image source = imaging::Image::fromPixels(std::move(px));
    // 4096 is passed as the size limit for the rendered picture.
    return manager.makeCGImage(manager.render(source, adjustments), 4096);
}
// Guards every action against an index that no longer exists after the list changed.
bool valid(const GIFCreatorViewModel& m, int index) { return index >= 0 && index < int(m.frames->size()); }
}  // namespace

QImage rotated(const QImage& image, double degrees) {
    if (image.isNull()) return {};
    // Only the sign matters: any non-negative value turns +90 and any negative value turns -90;
    // for example, 180 still turns a quarter.
    return image.transformed(QTransform().rotate(degrees >= 0 ? 90 : -90));
}

QImage adjusted(const QImage& image, const ColorAdjustments& adjustments) { return throughPipeline(image, adjustments); }

QImage withFilter(const QImage& image, FilterPreset preset) {
    return throughPipeline(image, FilterPresets::adjustments(preset));
}

QImage inverted(const QImage& image) {
    if (image.isNull()) return {};
    // Converting to ARGB32 lets InvertRgb flip the colour channels while alpha stays as it was.
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    out.invertPixels(QImage::InvertRgb);
    return out;
}

QImage brightened(const QImage& image, double exposure) {
    ColorAdjustments a;
    a.exposure = exposure;
    return throughPipeline(image, a);
}

QString infoLine(const GIFCreatorViewModel& m, int index) {
    if (!valid(m, index)) return {};
    const GIFFrameItem& f = m.frames->at(std::size_t(index));
    // For example, index 2 of clip.png lasting 0.125 s reads "Frame 3 · clip.png · 0.12s" (rounded
    // to two decimals).
    return QStringLiteral("Frame %1 \u00b7 %2 \u00b7 %3")
        .arg(index + 1)
        .arg(QFileInfo(f.url.path()).fileName())
        .arg(QString::asprintf("%.2fs", f.duration));
}

void showInfo(GIFCreatorViewModel& m, int index) {
    if (valid(m, index)) m.message = infoLine(m, index);
}

void remove(GIFCreatorViewModel& m, int index) {
    if (!valid(m, index)) return;
    m.frames.mutate([&](auto& list) { list.erase(list.begin() + index); });
}

void duplicate(GIFCreatorViewModel& m, int index) {
    if (!valid(m, index)) return;
    m.frames.mutate([&](auto& list) {
        GIFFrameItem copy = list[std::size_t(index)];
        copy.id = QUuid::createUuid();
        // The copy gets a fresh id so the two frames stay distinct, and it goes right after the
        // original; the min keeps the position within the list.
        list.insert(list.begin() + std::min<std::ptrdiff_t>(std::ptrdiff_t(list.size()), index + 1), copy);
    });
}

void copyToClipboard(GIFCreatorViewModel& m, int index) {
    if (!valid(m, index)) return;
    const QImage img = GIFFrameImages::load(m.frames->at(std::size_t(index)).url);
    // A picture that fails to load leaves both the clipboard and the message unchanged.
    if (img.isNull()) return;
    Pasteboard::writeImage(img);
    m.message = QStringLiteral("Frame copied");
}

void restore(GIFCreatorViewModel& m, int index) {
    if (!valid(m, index)) return;
    const GIFFrameItem& f = m.frames->at(std::size_t(index));
    // A frame without originalURL has never been edited.
    if (!f.originalURL) {
        m.message = QStringLiteral("Frame already original");
        return;
    }
    // Only url is reset; originalURL stays set, so restoring again reports "Frame restored" once
    // more.
    m.frames.mutate([&](auto& list) { list[std::size_t(index)].url = *list[std::size_t(index)].originalURL; });
    m.message = QStringLiteral("Frame restored");
}

void edit(GIFCreatorViewModel& m, int index, std::function<QImage(const QImage&)> transform) {
    if (!valid(m, index)) return;
    m.editFramePicture(index, std::move(transform));
}

}  // namespace GIFFrameEdits
