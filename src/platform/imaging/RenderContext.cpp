/*
 * Turns an Image's node graph into bitmaps in the layout the caller asks for. render allocates a
 * PixelBuffer, sets its encoding, and hands it to renderInto. renderInto and renderIntoARGB32 both
 * go through Writer::renderRows. renderRows checks the rect and the buffer, splits the pixel rect
 * into tiles on the pool the options choose, and fills each tile in one of two ways: it copies
 * 8-bit rows straight from a source that can give them, or it evaluates float rows and encodes
 * each one as soon as it is done. renderToARGB32 first reuses or creates a QImage, using mapped
 * memory for large ones. ContextAccess hands the options and the intermediate cache to the detail
 * code.
 */
#include "platform/imaging/RenderContext.h"

#include "platform/imaging/detail/Node.h"
#include "platform/imaging/detail/PixelKernels.h"
#include "platform/imaging/detail/ThreadPool.h"
#include "platform/imaging/detail/Transfer.h"

#include <QImage>

#include <cmath>
#include <cstring>
#include <new>
#include <sys/mman.h>

namespace imaging {

using namespace detail;

namespace {
inline std::uint16_t to16(float v) { return std::uint16_t(std::clamp(v, 0.0f, 1.0f) * 65535.0f + 0.5f); }

// Premultiplied float RGBA goes to 16-bit per channel. Each colour is divided by alpha before the
// optional sRGB curve and multiplied back afterwards only if asked, so the curve always sees
// straight colour.
void writeRow16(const float* s, std::uint16_t* d, int n, bool managed, bool premul) {
    for (int i = 0; i < n; ++i, s += 4, d += 4) {
        const float a = std::clamp(s[3], 0.0f, 1.0f);
        // Alpha is clamped first. Zero alpha writes a fully zero pixel and avoids the division
        // below.
        if (a <= 0) {
            d[0] = d[1] = d[2] = d[3] = 0;
            continue;
        }
        for (int c = 0; c < 3; ++c) {
            // Opaque pixels skip the division. For example, s[c] = 0.25 with a = 0.5 gives un =
            // 0.5.
            const float un = a >= 1 ? s[c] : s[c] / a;
            const float e = managed ? linearToSrgbExact(std::clamp(un, 0.0f, 1.0f)) : un;
            d[c] = to16(premul ? e * a : e);
        }
        d[3] = to16(a);
    }
}

// Float output keeps the working values exactly as evaluated. Alpha is only divided out when
// straight alpha is requested.
void writeRowF(const float* s, float* d, int n, bool premul) {
    std::memcpy(d, s, sizeof(float) * 4 * std::size_t(n));
    if (!premul)
        for (int i = 0; i < n; ++i) unpremultiply(d + i * 4);
}
}  // namespace

// Ties the detail cache's lifetime to the context. It is held through a unique_ptr, so const
// methods such as clearCaches can still empty it.
struct RenderContext::Cache {
    detail::Cache* cache = newCache();
    ~Cache() { deleteCache(cache); }
};

EvalContext ContextAccess::evalContext(const RenderContext& c) {
    EvalContext e;
    e.colorManaged = c.options_.colorManaged;
    // With cacheIntermediates off, evaluation gets a null cache, so nothing is kept between
    // renders.
    e.cache = c.options_.cacheIntermediates ? c.cache_->cache : nullptr;
    return e;
}
int ContextAccess::threads(const RenderContext& c) { return c.options_.threads; }
ThreadPool& ContextAccess::pool(const RenderContext& c) {
    // Interactive contexts use their own pool, so they do not queue behind renders on the shared
    // one.
    return c.options_.interactive ? ThreadPool::interactive() : ThreadPool::shared();
}

// Cuts r into tileSize squares numbered row-major and runs fn on each one through parallelFor.
// Tiles in the last column and row are clipped to r. For example, r.w = 600 with tileSize 256
// gives cols = 3 with widths 256, 256 and 88.
void detail::forEachTile(const IRect& r, int tileSize, int threads, const std::function<void(const IRect&)>& fn,
                         ThreadPool* pool) {
    // An empty rect makes no calls, so parallelFor never sees a zero count.
    if (r.empty()) return;
    const int cols = (r.w + tileSize - 1) / tileSize, rows = (r.h + tileSize - 1) / tileSize;
    (pool ? *pool : ThreadPool::shared()).parallelFor(
        cols * rows,
        [&](int k) {
            // Turns the task index back into a tile column and row. With cols = 3, k = 4 is column
            // 1 of row 1.
            const int tx = k % cols, ty = k / cols;
            const IRect t{r.x + tx * tileSize, r.y + ty * tileSize, std::min(tileSize, r.w - tx * tileSize),
                          std::min(tileSize, r.h - ty * tileSize)};
            fn(t);
        },
        threads);
}

// Every context owns its own cache, so intermediates are never shared between contexts.
RenderContext::RenderContext(RenderOptions options) : options_(options), cache_(std::make_unique<Cache>()) {}

RenderContext::~RenderContext() = default;

void RenderContext::clearCaches() const { clearCache(cache_->cache); }

namespace {
// Refuse sizes no bitmap of the program can have rather than fail to allocate.
bool renderPixels(const Rect& rect, IRect& r) {
    const Rect ir = rect.integral();
    // Each side must stay within a million pixels and the area within 1.5e9. For example, 40000 x
    // 40000 = 1.6e9 is refused even though each side passes.
    if (ir.isEmpty() || !ir.isFinite() || ir.width > 1e6 || ir.height > 1e6 || ir.width * ir.height > 1.5e9)
        return false;
    r = enclosingPixels(ir);
    // The enclosing pixel rect can still be empty, which also counts as refused.
    return !r.empty();
}
}  // namespace

// Runs the same checks as render, so a caller can size a buffer for renderInto beforehand.
std::array<int, 2> RenderContext::renderSize(const Rect& rect) {
    IRect r;
    if (!renderPixels(rect, r)) return {0, 0};
    return {r.w, r.h};
}

PixelBuffer RenderContext::render(const Image& image, const Rect& rect, PixelBuffer::Format format,
                                  bool premultiplied) const {
    IRect r;
    if (!renderPixels(rect, r)) return {};
    PixelBuffer out;
    try {
        // A failed allocation turns into a null buffer instead of an exception reaching the
        // caller.
        out = PixelBuffer::allocate(r.w, r.h, format);
    } catch (const std::bad_alloc&) {
        return {};
    }
    const bool managed = options_.colorManaged;
    // Float output is Linear when colour managed, and 8- or 16-bit output is SRGB. Unmanaged
    // output is always Data.
    out.encoding = format == PixelBuffer::Format::RGBA32F ? (managed ? PixelBuffer::Encoding::Linear
                                                                      : PixelBuffer::Encoding::Data)
                                                          : (managed ? PixelBuffer::Encoding::SRGB
                                                                     : PixelBuffer::Encoding::Data);
    out.premultiplied = premultiplied;
    // An image without a node returns the allocated buffer without rendering into it.
    if (!image.node()) return out;
    // If rendering fails, for instance memory runs out partway, the half-filled buffer is dropped.
    if (!renderInto(image, rect, format, premultiplied, out.data.data(), r.w, r.h, out.bytesPerRow())) return {};
    return out;
}

namespace {
// The 8-bit layouts a render can write: RGBA8 bitmaps, or the BGRA words of
// QImage::Format_ARGB32_Premultiplied.
enum class Layout { Rgba8, Rgba16, RgbaF, Argb32 };

// Maps the public formats onto layouts. Argb32 is never produced here and is only reached through
// renderIntoARGB32. The return after the switch covers values outside the enum.
Layout layoutOf(PixelBuffer::Format f) {
    switch (f) {
    case PixelBuffer::Format::RGBA8: return Layout::Rgba8;
    case PixelBuffer::Format::RGBA16: return Layout::Rgba16;
    case PixelBuffer::Format::RGBA32F: return Layout::RgbaF;
    }
    return Layout::Rgba8;
}
}  // namespace

// Nested in RenderContext so it can read options_ directly.
struct RenderContext::Writer {
    static bool renderRows(const RenderContext& c, const Image& image, const Rect& rect, Layout layout,
                           bool premultiplied, std::uint8_t* dst, int width, int height, std::size_t bpr) {
        IRect r;
        // A null destination, a refused rect, or a size that differs from the integral rect's
        // pixels writes nothing.
        if (!dst || !renderPixels(rect, r) || r.w != width || r.h != height) return false;
        // Bytes per pixel are 8 for 16-bit, 16 for float, and 4 for both 8-bit layouts.
        const std::size_t bpp = layout == Layout::Rgba16 ? 8 : layout == Layout::RgbaF ? 16 : 4;
        // A row stride larger than the pixels is accepted as padding; a smaller one is refused.
        if (bpr < std::size_t(r.w) * bpp) return false;
        if (!image.node()) {
            // With no node, only the pixel bytes of each row are zeroed; any padding is left as it
            // was.
            for (int y = 0; y < r.h; ++y) std::memset(dst + std::size_t(y) * bpr, 0, std::size_t(r.w) * bpp);
            return true;
        }
        const bool managed = c.options_.colorManaged;
        const EvalContext ctx = ContextAccess::evalContext(c);
        const Node* node = image.node().get();
        try {
            const bool bytes = layout == Layout::Rgba8 || layout == Layout::Argb32;
            // The tile size is clamped to 16..4096, so an option of 0 becomes 16-pixel tiles.
            forEachTile(r, std::clamp(c.options_.tileSize, 16, 4096), c.options_.threads, [&](const IRect& t) {
                // 8-bit bytes shown as they are: copied, not decoded and encoded again.
                if (bytes) {
                    // Tries a direct byte copy row by row. The first row the node refuses ends the
                    // attempt, and the tile then falls through to full evaluation, which rewrites
                    // the rows already copied.
                    bool copied = true;
                    for (int y = t.y; y < t.maxY() && copied; ++y) {
                        // bitmapRow places y in the top-down output. Columns are offset by the
                        // tile's distance from r.x.
                        std::uint8_t* d = dst + std::size_t(bitmapRow(y, r.y, r.h)) * bpr + std::size_t(t.x - r.x) * bpp;
                        copied = node->copyRow8(y, t.x, t.w, d, managed, layout == Layout::Argb32);
                    }
                    if (copied) return;
                }
                // Gives the address of this tile's first pixel in row y, matching the copy path
                // above.
                auto rowAt = [&](int y) {
                    return dst + std::size_t(bitmapRow(y, r.y, r.h)) * bpr + std::size_t(t.x - r.x) * bpp;
                };
                // Rows a colour stage leaves un-premultiplied and perceptual are
                // already the codes: no curve back and forth.
                RowSink straight;
                // Only the 8-bit layouts get a sink for rows that are already straight. Other
                // layouts leave it empty. ARGB32 always encodes premultiplied.
                if (bytes)
                    straight = [&](const float* s, int y) {
                        encodeStraightRow8(s, rowAt(y), t.w, managed, layout == Layout::Argb32 || premultiplied,
                                           layout == Layout::Argb32 ? ByteOrder::BGRA : ByteOrder::RGBA);
                    };
                // Each row is encoded as soon as it is finished, while it is still in cache.
                evaluateRows(node, ctx, t, [&](const float* s, int y) {
                    std::uint8_t* d = rowAt(y);
                    switch (layout) {
                    case Layout::Rgba8: encodeRow8(s, d, t.w, managed, premultiplied); break;
                    // ARGB32 ignores the premultiplied flag and always writes premultiplied BGRA.
                    case Layout::Argb32: encodeRow8(s, d, t.w, managed, true, ByteOrder::BGRA); break;
                    case Layout::Rgba16:
                        writeRow16(s, reinterpret_cast<std::uint16_t*>(d), t.w, managed, premultiplied);
                        break;
                    case Layout::RgbaF: writeRowF(s, reinterpret_cast<float*>(d), t.w, premultiplied); break;
                    }
                }, straight);
            }, &ContextAccess::pool(c));
        } catch (const std::bad_alloc&) {
            return false;  // too large for this machine: no bitmap rather than a crash
        }
        return true;
    }
};

bool RenderContext::renderInto(const Image& image, const Rect& rect, PixelBuffer::Format format, bool premultiplied,
                               std::uint8_t* dst, int width, int height, std::size_t bpr) const {
    return Writer::renderRows(*this, image, rect, layoutOf(format), premultiplied, dst, width, height, bpr);
}

bool RenderContext::renderIntoARGB32(const Image& image, const Rect& rect, std::uint8_t* dst, int width, int height,
                                     std::size_t bytesPerRow) const {
    // Forces premultiplied, the only form Format_ARGB32_Premultiplied holds.
    return Writer::renderRows(*this, image, rect, Layout::Argb32, true, dst, width, height, bytesPerRow);
}

namespace {
// Large bitmaps are mapped with their pages populated in one go: pages
// touched for the first time by the render workers cost a fault each.
constexpr std::size_t kMapFrom = std::size_t(4) << 20;
// Records what munmap needs when Qt releases the pixels.
struct Mapping {
    void* bytes;
    std::size_t size;
};
// Qt calls this when the last QImage sharing the buffer lets go; it unmaps the pages and frees the
// record.
void unmapBitmap(void* info) {
    auto* m = static_cast<Mapping*>(info);
    munmap(m->bytes, m->size);
    delete m;
}
QImage newArgb32Bitmap(int w, int h) {
    const std::size_t bpr = std::size_t(w) * 4, size = bpr * std::size_t(h);
    // Below 4 MiB, Qt allocates the image itself. For example, 1000 x 1000 x 4 = 4,000,000 bytes
    // stays under 4,194,304, while 1100 x 1000 is mapped.
    if (size < kMapFrom) return QImage(w, h, QImage::Format_ARGB32_Premultiplied);
    void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    // A failed mapping gives a null QImage, which renderToARGB32 reports as false.
    if (p == MAP_FAILED) return QImage();
    auto* m = new Mapping{p, size};
    QImage img(static_cast<uchar*>(p), w, h, qsizetype(bpr), QImage::Format_ARGB32_Premultiplied, &unmapBitmap, m);
    // Qt only calls the cleanup for an image it actually built, so a null result must be unmapped
    // here.
    if (img.isNull()) unmapBitmap(m);
    return img;
}
}  // namespace

bool RenderContext::renderToARGB32(const Image& image, const Rect& rect, QImage& target) const {
    // A refused rect returns false before target is touched.
    const std::array<int, 2> size = renderSize(rect);
    if (size[0] <= 0 || size[1] <= 0) return false;
    // Reused only when nobody else holds the pixels: writing shared ones
    // would make Qt copy them first, or change a frame already handed out.
    const bool reuse = target.width() == size[0] && target.height() == size[1] &&
                       target.format() == QImage::Format_ARGB32_Premultiplied && target.isDetached();
    if (!reuse) {
        target = newArgb32Bitmap(size[0], size[1]);
        if (target.isNull()) return false;
    }
    // Qt-allocated images may pad rows, so the stride comes from bytesPerLine, not width * 4.
    return renderIntoARGB32(image, rect, target.bits(), size[0], size[1], std::size_t(target.bytesPerLine()));
}

std::array<float, 4> RenderContext::readPixel(const Image& image, Point p) const {
    std::array<float, 4> v{0, 0, 0, 0};
    if (!image.node() || !std::isfinite(p.x) || !std::isfinite(p.y)) return v;
    // floor picks the pixel that contains p. For example, (-0.5, 2.7) reads pixel (-1, 2).
    const IRect r{int(std::floor(p.x)), int(std::floor(p.y)), 1, 1};
    // Evaluates a single 1x1 region with a stride of 4 floats.
    evaluate(image.node().get(), ContextAccess::evalContext(*this), r, v.data(), 4);
    return v;
}

std::array<std::uint8_t, 4> RenderContext::readPixel8(const Image& image, Point p) const {
    const std::array<float, 4> v = readPixel(image, p);
    std::array<std::uint8_t, 4> d{};
    // Encodes premultiplied, like render's default, so it matches an RGBA8 render of the same
    // pixel.
    encodeRow8(v.data(), d.data(), 1, options_.colorManaged, true);
    return d;
}

PixelBuffer RenderContext::readArea(const Image& image, const Rect& rect) const {
    // Premultiplied floats, so the values match readPixel's.
    return render(image, rect, PixelBuffer::Format::RGBA32F, true);
}

}  // namespace imaging
