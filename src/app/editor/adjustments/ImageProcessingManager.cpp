/*
 * Turns a source image and a ColorAdjustments record into an adjusted image recipe, and renders
 * recipes into QImage bitmaps. render bounds the source, passes it through every stage of
 * adjustmentStages in order, and bounds the result again. makeCGImage scales the recipe down when
 * its long edge exceeds the limit, then allocates the bitmap. Large bitmaps use a populated
 * anonymous mapping owned by the QImage's cleanup function. It then asks the shared RenderContext
 * to fill the bitmap. safeExtent and boundedImage keep every extent finite, whole-pixel and at
 * most maxSide on each side.
 */
#include "app/editor/adjustments/ImageProcessingManager.h"

#include "app/editor/adjustments/AdjustmentStages.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <sys/mman.h>

using namespace imaging;

namespace {

// The fallback for any extent that cannot be bounded: one pixel at the origin.
const Rect kUnit(0, 0, 1, 1);

// Large bitmap memory mapped with its pages populated in one go: touching
// fresh memory page by page from the render workers costs a fault per 4 KB,
// which dominated a slider step's preview render.
struct BitmapBlock {
    // The mapping's address and length, both of which munmap needs.
    void* bytes = nullptr;
    std::size_t size = 0;
};

BitmapBlock* mapBitmapBlock(std::size_t size) {
    // MAP_POPULATE asks the kernel to fault the pages in at map time rather than on first touch.
    void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (p == MAP_FAILED) return nullptr;
    // The block lives on the heap so it outlives this call; unmapBitmapBlock releases both the
    // block and the mapping.
    return new BitmapBlock{p, size};
}

// QImage's cleanup callback, which receives the block as its info pointer. It is also called
// directly when the bitmap could not be built.
void unmapBitmapBlock(void* info) {
    auto* block = static_cast<BitmapBlock*>(info);
    munmap(block->bytes, block->size);
    delete block;
}

// Blocks below this size are left to the allocator.
constexpr std::size_t kRecycleFrom = 4u << 20;

}  // namespace

std::shared_ptr<RenderContext> ImageProcessingManager::makeDefaultContext() {
    RenderOptions options;
    options.cacheIntermediates = true;
    options.colorManaged = true;
    return std::make_shared<RenderContext>(options);
}

// A null context is replaced by a default one, so context_ is never null and makeCGImage
// dereferences it without a check.
ImageProcessingManager::ImageProcessingManager(std::shared_ptr<RenderContext> context)
    : context_(context ? std::move(context) : makeDefaultContext()) {}

// The negated comparisons also reject NaN. For example, a width of 40000 gives (0, 0, 1, 1), and a
// side below 1 is raised to 1.
Rect ImageProcessingManager::safeExtent(const Image& image) {
    const Rect e = image.extent();
    if (e.isInfinite() || e.isNull() || e.isEmpty())
        return kUnit;
    const Rect r = e.integral();
    if (!std::isfinite(r.width) || !std::isfinite(r.height) || !std::isfinite(r.x) || !std::isfinite(r.y))
        return kUnit;
    if (!(r.width <= maxSide) || !(r.height <= maxSide))
        return kUnit;
    return Rect(r.x, r.y, std::max(r.width, 1.0), std::max(r.height, 1.0));
}

// Infinite extents, as from generator images, are cropped to one pixel rather than to an unbounded
// rectangle.
Image ImageProcessingManager::boundedImage(const Image& image) {
    const Rect e = image.extent();
    if (e.isInfinite() || e.isNull() || e.isEmpty())
        return image.cropped(kUnit);
    return image.cropped(safeExtent(image));
}

Image ImageProcessingManager::render(const Image& source, const ColorAdjustments& a) const {
    // The source is bounded first so that no stage sees an infinite extent. The output is bounded
    // again because a stage's output extent is not assumed to stay within bounds.
    Image x = boundedImage(source);
    for (const AdjustmentStage& stage : adjustmentStages())
        x = stage.apply(x, a);
    return boundedImage(x);
}

QImage ImageProcessingManager::makeCGImage(const Image& image, double maxLongEdge) const {
    Rect r = safeExtent(image);
    // A NaN limit becomes 256, and any limit below 256 is raised to it. Example: a limit of 4096
    // on a 6000×4000 image gives k ≈ 0.683, which yields about 4096×2731.
    const double limit = std::isnan(maxLongEdge) ? 256.0 : std::max(maxLongEdge, 256.0);
    const double longEdge = std::max(r.width, r.height);
    Image target = image;
    if (limit < longEdge) {
        const double k = limit / longEdge;
        target = image.transformed(AffineTransform::scale(k, k));
        // The extent is recomputed because scaling about the origin moves x and y as well as the
        // size.
        r = safeExtent(target);
    }
    // Rendered straight into the bitmap's own (uninitialised) memory: every
    // byte is written by the tile workers, so nothing is zero-filled first.
    const std::array<int, 2> size = RenderContext::renderSize(r);
    if (size[0] <= 0 || size[1] <= 0) return QImage();
    // Rows are packed at 4 bytes per pixel with no padding, and the QImage below is given that
    // same stride.
    const std::size_t bytesPerRow = std::size_t(size[0]) * 4;
    const std::size_t bytes = bytesPerRow * std::size_t(size[1]);
    QImage bitmap;
    // Example: 2048×2048 needs 16 MiB and is mapped; 1000×1000 needs 4,000,000 bytes, which is
    // below 4 MiB, so it goes to the allocator.
    if (bytes >= kRecycleFrom) {
        BitmapBlock* block = mapBitmapBlock(bytes);
        if (!block) return QImage();
        // The QImage wraps the mapped memory without copying it, and it owns the block through the
        // cleanup callback.
        bitmap = QImage(static_cast<uchar*>(block->bytes), size[0], size[1], qsizetype(bytesPerRow),
                        QImage::Format_RGBA8888_Premultiplied, &unmapBitmapBlock, block);
        if (bitmap.isNull()) {
            unmapBitmapBlock(block);
            return QImage();
        }
    } else {
        bitmap = QImage(size[0], size[1], QImage::Format_RGBA8888_Premultiplied);
        if (bitmap.isNull()) return QImage();
    }
    // Renders into the bitmap's buffer at its own bytesPerLine. On failure, the null QImage is
    // returned; a mapped block is released when `bitmap` is destroyed.
    if (!context_->renderInto(target, r, PixelBuffer::Format::RGBA8, true, bitmap.bits(), size[0], size[1],
                              std::size_t(bitmap.bytesPerLine())))
        return QImage();
    return bitmap;
}
