#pragma once
// Internal to the imaging engine: the recipe graph and its evaluation.
#include "platform/imaging/Geometry.h"
#include "platform/imaging/PixelBuffer.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace imaging::detail {

// A rectangle of whole pixels.
struct IRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
    int maxX() const { return x + w; }
    int maxY() const { return y + h; }
    IRect intersected(const IRect& o) const;
    IRect grown(int dx, int dy) const { return {x - dx, y - dy, w + 2 * dx, h + 2 * dy}; }
    bool operator==(const IRect&) const = default;
};

// The one place where y-up meets top-down bitmaps: the bitmap row holding
// pixel row y of a bitmap whose rows cover [originY, originY + height).
inline int bitmapRow(int y, int originY, int height) { return originY + height - 1 - y; }

// Pixels whose centres lie inside `r` (clamped to a safe integer range).
IRect pixelsCovering(const Rect& r);
// Whole-pixel bounding box of `r` (integral), clamped likewise.
IRect enclosingPixels(const Rect& r);

struct EvalContext {
    bool colorManaged = true;
    struct Cache* cache = nullptr;  // owned by the render context; may be null
};

// A float RGBA premultiplied buffer for one rectangle; rows bottom-up
// (row j holds y = rect.y + j).
// Uninitialised float storage: every user overwrites it completely, and
// zero-filling large scratch tiles costs memory bandwidth.
class FloatBuffer {
public:
    explicit FloatBuffer(std::size_t n) : data_(new float[n]), size_(n) {}
    float* data() { return data_.get(); }
    const float* data() const { return data_.get(); }
    std::size_t size() const { return size_; }
    float& operator[](std::size_t i) { return data_[i]; }
    float operator[](std::size_t i) const { return data_[i]; }

private:
    std::unique_ptr<float[]> data_;
    std::size_t size_;
};

struct Tile {
    IRect rect;
    FloatBuffer px;
    explicit Tile(const IRect& r) : rect(r), px(std::size_t(std::max(r.w, 0)) * std::max(r.h, 0) * 4) {}
    float* row(int y) { return px.data() + std::size_t(y - rect.y) * rect.w * 4; }
    const float* row(int y) const { return px.data() + std::size_t(y - rect.y) * rect.w * 4; }
    std::ptrdiff_t stride() const { return std::ptrdiff_t(rect.w) * 4; }
};

class Node : public std::enable_shared_from_this<Node> {
public:
    explicit Node(const Rect& extent) : extent_(extent) {}
    virtual ~Node() = default;
    const Rect& extent() const { return extent_; }

    // Per-pixel filters return their input and implement applyRow; runs of
    // them are evaluated in place over one buffer, row by row.
    virtual const Node* pointwiseInput() const { return nullptr; }
    // px: n premultiplied RGBA pixels starting at pixel (x, y).
    virtual void applyRow(float* px, int n, int x, int y, const EvalContext& ctx) const {}

    // Per-pixel filters that work on un-premultiplied perceptual colour
    // (plain values when unmanaged): a run of them converts once at its
    // start and once at its end instead of around each filter. px holds
    // such colour; pixels whose alpha is not above zero must keep their values.
    virtual bool perceptualStage() const { return false; }
    virtual void applyPerceptualRow(float* px, int n, int x, int y, const EvalContext& ctx) const {}

    // Sources that keep un-premultiplied perceptual colour: writes pixels
    // x0...x0 + n - 1 of row y as toPerceptualRow would leave them; false
    // when it cannot (dst is then filled the usual way).
    virtual bool perceptualRow(int y, int x0, int n, float* dst, const EvalContext& ctx) const { return false; }

    // Everything else: fill `out` (rows bottom-up, `stride` floats apart) with
    // the pixels of r. r lies inside pixelsCovering(extent()).
    virtual void evalRegion(const EvalContext& ctx, const IRect& r, float* out, std::ptrdiff_t stride) const {}

    // Sources that keep 8-bit bytes: writes pixels x0...x0 + n - 1 of row y
    // as the 8-bit encode of their values would (RGBA, or BGRA when `bgra`)
    // when a plain copy gives exactly that; false when it may not (dst is
    // then left to the full evaluation).
    virtual bool copyRow8(int y, int x0, int n, std::uint8_t* dst, bool managed, bool bgra) const { return false; }

    // Expensive nodes whose results the context may keep between renders.
    virtual bool cacheable() const { return false; }

    // Sources that fill one row as cheaply as a block (bitmaps, tiles, a
    // colour): a run of per-pixel filters over them goes row by row, start
    // to end, while the row is in the first-level cache.
    virtual bool rowSource() const { return false; }

    // The 8-bit bitmap behind a plain bitmap source, for storage that can
    // keep those bytes instead of rendering them.
    virtual const PixelBuffer* sourceBitmap() const { return nullptr; }

private:
    Rect extent_;
};

using NodePtr = std::shared_ptr<const Node>;

// The pixels of `n` over r: zero outside its extent.
void evaluate(const Node* n, const EvalContext& ctx, const IRect& r, float* out, std::ptrdiff_t stride);
inline void evaluate(const Node* n, const EvalContext& ctx, Tile& t) {
    evaluate(n, ctx, t.rect, t.px.data(), t.stride());
}

void zeroRect(float* out, std::ptrdiff_t stride, int w, int h);

// The pixels of `n` over r handed to `sink` one row at a time (bottom row
// first), each row finished before the next is started where the recipe
// allows, so what the sink does (an 8-bit encode) joins the same pass.
using RowSink = std::function<void(const float* row, int y)>;
// `straightSink`, when given, takes the rows a run of perceptual filters
// leaves un-premultiplied and perceptual, so its encode skips converting back.
void evaluateRows(const Node* n, const EvalContext& ctx, const IRect& r, const RowSink& sink,
                  const RowSink& straightSink = {});

// Shared cache of intermediate results (keyed by node identity and rect).
struct Cache;
bool cacheLookup(Cache* c, const Node* n, const IRect& r, float* out, std::ptrdiff_t stride);
void cacheStore(Cache* c, const NodePtr& keepAlive, const Node* n, const IRect& r, const float* src,
                std::ptrdiff_t stride);

}  // namespace imaging::detail

namespace imaging::detail {
Cache* newCache();
void deleteCache(Cache* c);
void clearCache(Cache* c);
}  // namespace imaging::detail

namespace imaging {
class RenderContext;
}
namespace imaging::detail {
class ThreadPool;
// The evaluation settings, worker limit and pool a render context stands for.
struct ContextAccess {
    static EvalContext evalContext(const RenderContext& c);
    static int threads(const RenderContext& c);
    static ThreadPool& pool(const RenderContext& c);
};
// Runs fn over every tile of r (kTile square) on `pool` (the engine's shared
// pool when null).
void forEachTile(const IRect& r, int tileSize, int threads, const std::function<void(const IRect&)>& fn,
                 ThreadPool* pool = nullptr);
}  // namespace imaging::detail
