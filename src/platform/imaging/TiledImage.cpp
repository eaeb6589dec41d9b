#include "platform/imaging/TiledImage.h"

#include "platform/imaging/RenderContext.h"
#include "platform/imaging/detail/Node.h"
#include "platform/imaging/detail/Transfer.h"

#include <mutex>

namespace imaging {

using namespace detail;

namespace {
struct TileData {
    IRect rect;
    std::vector<std::uint16_t> half;  // premultiplied RGBA, rows bottom-up
};
}  // namespace

struct TiledImage::Storage {
    IRect bounds;
    int cols = 0, rows = 0;
    std::vector<std::shared_ptr<const TileData>> tiles;

    IRect tileRect(int tx, int ty) const {
        return IRect{bounds.x + tx * kTileSize, bounds.y + ty * kTileSize, std::min(kTileSize, bounds.w - tx * kTileSize),
                     std::min(kTileSize, bounds.h - ty * kTileSize)};
    }
};

namespace {

std::shared_ptr<const TileData> packTile(const Tile& t) {
    auto d = std::make_shared<TileData>();
    d->rect = t.rect;
    d->half.resize(t.px.size());
    floatsToHalfs(t.px.data(), d->half.data(), t.px.size());
    return d;
}

class TiledSourceNode final : public Node {
public:
    explicit TiledSourceNode(std::shared_ptr<const TiledImage::Storage> s)
        : Node(Rect(s->bounds.x, s->bounds.y, s->bounds.w, s->bounds.h)), s_(std::move(s)) {}
    void evalRegion(const EvalContext&, const IRect& r, float* out, std::ptrdiff_t stride) const override {
        const auto& s = *s_;
        constexpr int T = TiledImage::kTileSize;
        const int tx0 = (r.x - s.bounds.x) / T, tx1 = (r.maxX() - 1 - s.bounds.x) / T;
        const int ty0 = (r.y - s.bounds.y) / T, ty1 = (r.maxY() - 1 - s.bounds.y) / T;
        for (int ty = ty0; ty <= ty1; ++ty)
            for (int tx = tx0; tx <= tx1; ++tx) {
                const TileData& td = *s.tiles[std::size_t(ty) * s.cols + tx];
                const IRect part = td.rect.intersected(r);
                for (int y = part.y; y < part.maxY(); ++y) {
                    const std::uint16_t* src =
                        td.half.data() + (std::size_t(y - td.rect.y) * td.rect.w + (part.x - td.rect.x)) * 4;
                    float* dst = out + (y - r.y) * stride + std::ptrdiff_t(part.x - r.x) * 4;
                    halfsToFloats(src, dst, std::size_t(part.w) * 4);
                }
            }
    }

private:
    std::shared_ptr<const TiledImage::Storage> s_;
};

const RenderContext& defaultContext() {
    static const RenderContext ctx(RenderOptions{false, true, 0});
    return ctx;
}

}  // namespace

TiledImage TiledImage::materialize(const Image& image, const RenderContext& context) {
    TiledImage out;
    const Rect e = image.extent().integral();
    if (!image.node() || e.isEmpty() || !e.isFinite()) return out;
    auto s = std::make_shared<Storage>();
    s->bounds = enclosingPixels(e);
    s->cols = (s->bounds.w + kTileSize - 1) / kTileSize;
    s->rows = (s->bounds.h + kTileSize - 1) / kTileSize;
    s->tiles.resize(std::size_t(s->cols) * s->rows);
    const EvalContext ctx = ContextAccess::evalContext(context);
    const Node* node = image.node().get();
    forEachTile(s->bounds, kTileSize, ContextAccess::threads(context), [&](const IRect& t) {
        Tile buf(t);
        evaluate(node, ctx, buf);
        const int tx = (t.x - s->bounds.x) / kTileSize, ty = (t.y - s->bounds.y) / kTileSize;
        s->tiles[std::size_t(ty) * s->cols + tx] = packTile(buf);
    });
    out.storage_ = std::move(s);
    return out;
}

TiledImage TiledImage::materialize(const Image& image) { return materialize(image, defaultContext()); }

TiledImage TiledImage::replacingRegion(const Image& source, const Rect& region, const RenderContext& context) const {
    if (!storage_) return *this;
    const Storage& old = *storage_;
    const Rect ir = region.integral();
    if (ir.isEmpty()) return *this;
    const IRect reg = (ir.isInfinite() ? old.bounds : enclosingPixels(ir.intersected(extent()))).intersected(old.bounds);
    if (reg.empty()) return *this;
    auto s = std::make_shared<Storage>(old);  // shares every tile pointer
    const int tx0 = (reg.x - old.bounds.x) / kTileSize, tx1 = (reg.maxX() - 1 - old.bounds.x) / kTileSize;
    const int ty0 = (reg.y - old.bounds.y) / kTileSize, ty1 = (reg.maxY() - 1 - old.bounds.y) / kTileSize;
    const int nx = tx1 - tx0 + 1, count = nx * (ty1 - ty0 + 1);
    const EvalContext ctx = ContextAccess::evalContext(context);
    const Node* node = source.node().get();
    // Whole-tile units so tiles are rewritten by exactly one worker.
    const IRect units{0, 0, count, 1};
    forEachTile(units, 1, ContextAccess::threads(context), [&](const IRect& u) {
        const int tx = tx0 + u.x % nx, ty = ty0 + u.x / nx;
        const std::size_t idx = std::size_t(ty) * s->cols + tx;
        const IRect tr = old.tileRect(tx, ty);
        const IRect part = tr.intersected(reg);
        auto nt = std::make_shared<TileData>(*old.tiles[idx]);
        Tile buf(part);
        evaluate(node, ctx, buf);
        for (int y = part.y; y < part.maxY(); ++y) {
            std::uint16_t* d = nt->half.data() + (std::size_t(y - tr.y) * tr.w + (part.x - tr.x)) * 4;
            const float* src = buf.row(y);
            floatsToHalfs(src, d, std::size_t(part.w) * 4);
        }
        s->tiles[idx] = std::move(nt);
    });
    TiledImage out;
    out.storage_ = std::move(s);
    return out;
}

TiledImage TiledImage::replacingRegion(const Image& source, const Rect& region) const {
    return replacingRegion(source, region, defaultContext());
}

Image TiledImage::image() const {
    if (!storage_) return Image();
    return Image(std::make_shared<TiledSourceNode>(storage_));
}

Rect TiledImage::extent() const {
    if (!storage_) return Rect::null();
    return Rect(storage_->bounds.x, storage_->bounds.y, storage_->bounds.w, storage_->bounds.h);
}

int TiledImage::tileColumns() const { return storage_ ? storage_->cols : 0; }
int TiledImage::tileRows() const { return storage_ ? storage_->rows : 0; }
std::size_t TiledImage::tileCount() const { return storage_ ? storage_->tiles.size() : 0; }

std::size_t TiledImage::sharedTileCount(const TiledImage& other) const {
    if (!storage_ || !other.storage_ || storage_->tiles.size() != other.storage_->tiles.size()) return 0;
    std::size_t n = 0;
    for (std::size_t i = 0; i < storage_->tiles.size(); ++i) n += storage_->tiles[i] == other.storage_->tiles[i];
    return n;
}

std::size_t TiledImage::byteSize() const {
    if (!storage_) return 0;
    std::size_t n = 0;
    for (const auto& t : storage_->tiles) n += t->half.size() * sizeof(std::uint16_t);
    return n;
}

Image materialize(const Image& image) { return TiledImage::materialize(image).image(); }

}  // namespace imaging
