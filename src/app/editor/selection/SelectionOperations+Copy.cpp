// The selection and the masks leave the program through the clipboard.
#include "app/editor/selection/SelectionOperations.h"
#include "app/editor/session/ImageEditorViewModel.h"

#include "app/editor/selection/SelectionMasks.h"
#include "platform/codecs/ImageEncoder.h"
#include "platform/system/Pasteboard.h"
#include "app/editor/selection/SelectionPart.h"

#include <QByteArray>

#include <cstring>

namespace {

// Long-edge limit of bitmaps put on the clipboard, used for both the selection copy and the mask
// pictures.
constexpr double kClipboardLongEdge = 4096;

// The picture as TIFF bytes from our own encoder; empty when it cannot be made.
QByteArray tiffBytes(const QImage& picture) {
    // The encoder gets straight RGBA copied row by row into a pixel buffer; any exception it
    // throws yields an empty array.
    const QImage rgba = picture.convertToFormat(QImage::Format_RGBA8888);
    if (rgba.isNull()) return {};
    PixelBuffer pixels = PixelBuffer::allocate(rgba.width(), rgba.height(), PixelBuffer::Format::RGBA8);
    for (int y = 0; y < rgba.height(); ++y)
        std::memcpy(pixels.data.data() + std::size_t(y) * pixels.bytesPerRow(), rgba.constScanLine(y), pixels.bytesPerRow());
    try {
        const std::vector<std::uint8_t> file = codecs::encodeImage(pixels, codecs::ImageFormat::TIFF);
        return QByteArray(reinterpret_cast<const char*>(file.data()), qsizetype(file.size()));
    } catch (const std::exception&) {
        return {};
    }
}

// The bitmap goes on the clipboard together with the TIFF bytes made from it.
bool writeMaskPicture(const QImage& picture) { return Pasteboard::writeImage(picture, tiffBytes(picture)); }

}  // namespace

void SelectionOps::copySelectionToClipboard(ImageEditorViewModel& editor) {
    // The rendered image is preferred; the unedited source is used only when nothing has rendered.
    std::optional<imaging::Image> image = editor.renderedCIImage();
    if (!image) image = editor.currentSourceImage();
    const QString nothing = QStringLiteral("No selection to copy");
    if (!image) {
        editor.statusText = nothing;
        return;
    }
    // The bitmap's long edge is capped at 4096, so it may be smaller than the photo.
    const QImage bitmap = editor.processor.makeCGImage(*image, kClipboardLongEdge);
    const auto& r = editor.selection().selectionNormalized.get();
    const QSizeF pixels = editor.imagePixelSize();
    if (bitmap.isNull() || !r || pixels.width() <= 1 || pixels.height() <= 1) {
        editor.statusText = nothing;
        return;
    }
    // Mapped by the bitmap's own size, which is smaller than the photo's
    // beyond the long-edge limit, so the area copied is the one selected.
    const QRectF area(r->x() * bitmap.width(), r->y() * bitmap.height(), r->width() * bitmap.width(),
                      r->height() * bitmap.height());
    if (area.width() <= 1 || area.height() <= 1) {
        editor.statusText = nothing;
        return;
    }
    // Grown to whole pixels and cut to the bitmap, so a selection touching the edge stays in
    // range.
    const QRect cut = area.toAlignedRect().intersected(bitmap.rect());
    const QImage crop = cut.isEmpty() ? QImage() : bitmap.copy(cut);
    if (crop.isNull() || !Pasteboard::writeImage(crop)) {
        editor.statusText = QStringLiteral("Copy selection failed");
        return;
    }
    editor.statusText = QStringLiteral("Selection copied");
}

void SelectionOps::copyMaskToPasteboard(ImageEditorViewModel& editor) {
    // An active adjustment mask comes first, drawn over the source's extent or, without a source,
    // its own; if it fails to render or write, the rectangle selection is tried next.
    if (const std::optional<imaging::Image> mask = editor.activeAdjustmentMaskCIImage()) {
        const std::optional<imaging::Image> source = editor.currentSourceImage();
        const imaging::Rect over = source ? source->extent() : mask->extent();
        const QImage picture = SelectionMasks::picture(*mask, over, kClipboardLongEdge);
        if (!picture.isNull() && writeMaskPicture(picture)) {
            editor.statusText = QStringLiteral("Mask copied");
            return;
        }
    }
    const QString none = QStringLiteral("No mask");
    const auto& r = editor.selection().selectionNormalized.get();
    // The selection must exceed kMinSelection in normalized units both ways.
    if (!r || r->width() <= kMinSelection || r->height() <= kMinSelection) {
        editor.statusText = none;
        return;
    }
    const std::optional<imaging::Image> source = editor.currentSourceImage();
    const QSizeF pixels = editor.imagePixelSize();
    if (!source || pixels.width() <= 1 || pixels.height() <= 1) {
        editor.statusText = none;
        return;
    }
    const imaging::Rect e = source->extent();
    // The rectangle is mapped to y-up image coordinates and drawn white on black over the whole
    // photo.
    const imaging::Image picture = SelectionMasks::rectanglePicture(SelectionMasks::imageRect(*r, pixels, e), e);
    const QImage bitmap = SelectionMasks::picture(picture, e, kClipboardLongEdge);
    if (bitmap.isNull() || !writeMaskPicture(bitmap)) {
        editor.statusText = none;
        return;
    }
    editor.statusText = QStringLiteral("Selection mask copied");
}

std::optional<QRectF> SelectionOps::selectionPixelRectTopLeft(const ImageEditorViewModel& editor) {
    const auto& r = editor.selection().selectionNormalized.get();
    const QSizeF pixels = editor.imagePixelSize();
    // None without a selection or when the image is 1 pixel or less either way.
    if (!r || pixels.width() <= 1 || pixels.height() <= 1) return std::nullopt;
    // No y flip: the result stays in top-left pixels for Qt drawing.
    return QRectF(pixels.width() * r->x(), pixels.height() * r->y(), pixels.width() * r->width(),
                  pixels.height() * r->height());
}
