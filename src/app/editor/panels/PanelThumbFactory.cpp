/*
 * Renders the small tile previews for the film and light panels from a reduced copy of the
 * editor's current image. sourceCIImage picks the working image, then the document's original,
 * then the preview bitmap. scaledSource shrinks that image so its longer edge is at most
 * sourceLongEdge. The two look renderers apply one film look or one light overlay to the reduced
 * copy and wrap the result as a PanelThumb. PanelThumbCache keeps one pre-rendered reduced source
 * per image identity, remembers each tile's result by key, and drops everything when the editor's
 * image changes.
 */
#include "app/editor/panels/PanelThumbFactory.h"

#include "app/editor/adjustments/ImageProcessingManager.h"
#include "app/editor/looks/FilmLooks.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "platform/imaging/RenderContext.h"
#include "platform/imaging/TiledImage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace PanelThumbFactory {

namespace {

std::optional<imaging::Image> fromBitmap(const QImage& bitmap) {
    if (bitmap.isNull()) return std::nullopt;
    // Premultiplied RGBA8888 matches the buffer's premultiplied RGBA8 layout, so the rows can be
    // copied byte for byte.
    const QImage rgba = bitmap.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    PixelBuffer buffer = PixelBuffer::allocate(rgba.width(), rgba.height(), PixelBuffer::Format::RGBA8);
    buffer.encoding = PixelBuffer::Encoding::SRGB;
    buffer.premultiplied = true;
    // Copies row by row, width × 4 bytes each, because the QImage's line stride may differ from
    // the buffer's bytesPerRow.
    for (int y = 0; y < rgba.height(); ++y)
        std::memcpy(buffer.data.data() + std::size_t(y) * buffer.bytesPerRow(), rgba.constScanLine(y),
                    std::size_t(rgba.width()) * 4);
    return imaging::Image::fromPixels(std::move(buffer));
}

}  // namespace

const ImageProcessingManager& processor() {
    static const ImageProcessingManager shared;
    return shared;
}

std::optional<imaging::Image> sourceCIImage(const ImageEditorViewModel& editor) {
    if (const OptionalImage& working = editor.workingCIImage.get()) return *working;
    if (const ImageDocumentRef& doc = editor.document.get()) return doc->originalCIImage;
    if (const OptionalBitmap& preview = editor.previewImage.get()) return fromBitmap(*preview);
    return std::nullopt;
}

std::optional<imaging::Image> scaledSource(const std::optional<imaging::Image>& image) {
    if (!image) return std::nullopt;
    const imaging::Rect e = ImageProcessingManager::safeExtent(*image);
    const double longer = std::max(e.width, e.height);
    if (!std::isfinite(longer) || !(longer > 0)) return std::nullopt;
    // Only ever shrinks: a smaller image keeps f = 1. Example: a 3000 × 2000 image gets f =
    // sourceLongEdge / 3000 on both axes, which keeps its aspect.
    const double f = std::min(sourceLongEdge / longer, 1.0);
    const imaging::Image scaled = image->transformed(imaging::AffineTransform::scale(f, f));
    const imaging::Rect se = scaled.extent();
    // A degenerate extent after scaling falls back to a 1 × 1 crop, so the result is always
    // finite.
    if (se.isInfinite() || se.isNull() || se.isEmpty()) return scaled.cropped(imaging::Rect(0, 0, 1, 1));
    return scaled.cropped(ImageProcessingManager::safeExtent(scaled));
}

QSize pointSize(QSize pixels) {
    // Each side is clamped to 1…72 on its own. Example: 100 × 50 pixels gives 72 × 50.
    return {std::clamp(pixels.width(), 1, 72), std::clamp(pixels.height(), 1, 72)};
}

std::optional<PanelThumb> nsImage(const imaging::Image& image) {
    const QImage bitmap = processor().makeCGImage(image, 4096);
    if (bitmap.isNull()) return std::nullopt;
    return PanelThumb{bitmap, pointSize(bitmap.size())};
}

std::optional<PanelThumb> filmLookThumb(const std::optional<imaging::Image>& source, const QString& lookName,
                                        int tab) {
    const std::optional<imaging::Image> s = scaledSource(source);
    if (!s) return std::nullopt;
    ColorAdjustments a = FilmLookCatalog::adjustments(lookName, tab);
    // Thumbnails always show the look at full strength, whatever amount the catalogue gives.
    a.filmAmount = 100;
    return nsImage(processor().render(*s, a));
}

std::optional<PanelThumb> lightOverlayThumb(const std::optional<imaging::Image>& source, double hue,
                                            std::int64_t style) {
    const std::optional<imaging::Image> s = scaledSource(source);
    if (!s) return std::nullopt;
    // Starts from default adjustments and sets only the overlay fields, so the tile shows the
    // overlay alone, at amount 0.75 and scale 1.1 with the given hue and style.
    ColorAdjustments a;
    a.lightOverlayAmount = 0.75;
    a.lightOverlayHue = hue;
    a.lightOverlayScale = 1.1;
    a.lightOverlayStyle = style;
    return nsImage(processor().render(*s, a));
}

}  // namespace PanelThumbFactory

PanelThumbCache& PanelThumbCache::shared() {
    static PanelThumbCache cache;
    return cache;
}

void PanelThumbCache::clear() {
    sourceIdentity_ = nullptr;
    sourceHold_.reset();
    hasSource_ = false;
    scaled_.reset();
    tiles_.clear();
}

bool PanelThumbCache::follow(const ImageEditorViewModel& editor) {
    const std::optional<imaging::Image> current = PanelThumbFactory::sourceCIImage(editor);
    // The identity is the image's node pointer. An image without a node gets null, which the check
    // below never treats as a match, so such a source is rebuilt on every call.
    const void* identity = current && current->node() ? current->node().get() : nullptr;
    if (hasSource_ && identity == sourceIdentity_ && identity) return true;
    clear();
    if (!current) return false;
    sourceIdentity_ = identity;
    sourceHold_ = current->node();  // keeps the identity from being reused while cached
    hasSource_ = true;
    // The 72-pixel source, kept as pixels so no tile re-reads the photo. The
    // working image's reduced levels give it without reading every pixel of
    // a large photo.
    std::optional<imaging::Image> s;
    const imaging::TiledImage& tiles = editor.workingTiles();
    // The reduced-level path is used only when there is a working image. Without one, or when the
    // tiles' extent is degenerate, scaledSource on the current image is the fallback.
    if (editor.workingCIImage.get() && !tiles.isEmpty()) {
        const imaging::Rect e = tiles.extent();
        const double longer = std::max(e.width, e.height);
        if (std::isfinite(longer) && longer > 0) {
            const imaging::Image reduced = tiles.imageAtScale(std::min(PanelThumbFactory::sourceLongEdge / longer, 1.0));
            s = reduced.cropped(ImageProcessingManager::safeExtent(reduced));
        }
    }
    if (!s) s = PanelThumbFactory::scaledSource(current);
    if (s) {
        const PixelBuffer pixels =
            PanelThumbFactory::processor().context()->render(*s, s->extent(), PixelBuffer::Format::RGBA32F);
        // A render that yields no pixels leaves scaled_ empty. follow still returns true, so each
        // tile then comes back as nullopt.
        if (pixels.width > 0)
            scaled_ = imaging::Image::fromPixels(pixels).transformed(
                imaging::AffineTransform::translation(s->extent().x, s->extent().y));
    }
    return true;
}

std::optional<imaging::Image> PanelThumbCache::source(const ImageEditorViewModel& editor) {
    if (!follow(editor)) return std::nullopt;
    return scaled_;
}

std::optional<PanelThumb> PanelThumbCache::thumb(
    const ImageEditorViewModel& editor, const QString& key,
    const std::function<std::optional<PanelThumb>(const std::optional<imaging::Image>&)>& make) {
    if (!follow(editor)) return std::nullopt;
    const auto it = tiles_.find(key);
    // Cached results include nullopt, so a tile that failed is not retried until the source
    // changes.
    if (it != tiles_.end()) return it->second;
    // renders_ counts every cache miss, including misses that produce nothing because scaled_ is
    // empty.
    ++renders_;
    std::optional<PanelThumb> made = scaled_ ? make(scaled_) : std::nullopt;
    tiles_.emplace(key, made);
    return made;
}
