#include "platform/imaging/CoverageTiles.h"

#include "platform/imaging/detail/Node.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

namespace imaging {

using namespace detail;

namespace {
using TileBytes = std::vector<std::uint8_t>;  // kTileSize² bytes, rows bottom-up
constexpr int T = CoverageTiles::kTileSize;

inline float coverageOf(const float* px) { return std::clamp(std::max({px[0], px[1], px[2]}), 0.0f, 1.0f); }
}  // namespace

struct CoverageTiles::Table {
    IRect bounds;
    int cols = 0, rows = 0;
    NodePtr base;  // may be null: no coverage
    std::vector<std::shared_ptr<const TileBytes>> tiles;  // null: never written

    IRect tileRect(int tx, int ty) const {
        return IRect{bounds.x + tx * T, bounds.y + ty * T, std::min(T, bounds.w - tx * T), std::min(T, bounds.h - ty * T)};
    }
};

namespace {

class CoverageTilesNode final : public Node {
public:
    explicit CoverageTilesNode(std::shared_ptr<const CoverageTiles::Table> t)
        : Node(Rect(t->bounds.x, t->bounds.y, t->bounds.w, t->bounds.h)), t_(std::move(t)) {}

    void evalRegion(const EvalContext& ctx, const IRect& r, float* out, std::ptrdiff_t stride) const override {
        const auto& t = *t_;
        const int tx0 = (r.x - t.bounds.x) / T, tx1 = (r.maxX() - 1 - t.bounds.x) / T;
        const int ty0 = (r.y - t.bounds.y) / T, ty1 = (r.maxY() - 1 - t.bounds.y) / T;
        constexpr float k = 1.0f / 255.0f;
        for (int ty = ty0; ty <= ty1; ++ty)
            for (int tx = tx0; tx <= tx1; ++tx) {
                const IRect tr = t.tileRect(tx, ty);
                const IRect part = tr.intersected(r);
                if (part.empty()) continue;
                float* dst0 = out + std::ptrdiff_t(part.y - r.y) * stride + std::ptrdiff_t(part.x - r.x) * 4;
                const auto& bytes = t.tiles[std::size_t(ty) * t.cols + tx];
                if (bytes) {
                    for (int y = part.y; y < part.maxY(); ++y) {
                        const std::uint8_t* s = bytes->data() + std::size_t(y - tr.y) * tr.w + (part.x - tr.x);
                        float* d = dst0 + std::ptrdiff_t(y - part.y) * stride;
                        for (int i = 0; i < part.w; ++i, d += 4) {
                            d[0] = d[1] = d[2] = s[i] * k;
                            d[3] = 1;
                        }
                    }
                    continue;
                }
                if (t.base) evaluate(t.base.get(), ctx, part, dst0, stride);
                for (int y = part.y; y < part.maxY(); ++y) {
                    float* d = dst0 + std::ptrdiff_t(y - part.y) * stride;
                    for (int i = 0; i < part.w; ++i, d += 4) {
                        const float c = t.base ? coverageOf(d) : 0.0f;
                        d[0] = d[1] = d[2] = c;
                        d[3] = 1;
                    }
                }
            }
    }

private:
    std::shared_ptr<const CoverageTiles::Table> t_;
};

}  // namespace

CoverageTiles::CoverageTiles(const Rect& extent, const Image& base) {
    const Rect e = extent.integral();
    if (e.isEmpty() || !e.isFinite()) return;
    auto t = std::make_shared<Table>();
    t->bounds = enclosingPixels(e);
    if (t->bounds.empty()) return;
    t->cols = (t->bounds.w + T - 1) / T;
    t->rows = (t->bounds.h + T - 1) / T;
    t->base = base.isEmpty() ? nullptr : base.node();
    t->tiles.resize(std::size_t(t->cols) * t->rows);
    table_ = std::move(t);
}

Rect CoverageTiles::extent() const {
    if (!table_) return Rect::null();
    return Rect(table_->bounds.x, table_->bounds.y, table_->bounds.w, table_->bounds.h);
}

bool CoverageTiles::modify(const Rect& region, const std::function<void(const TileSpan&)>& paint) {
    if (!table_) return false;
    const Rect ir = region.integral();
    if (ir.isEmpty()) return true;
    const IRect reg = (ir.isInfinite() ? table_->bounds : enclosingPixels(ir)).intersected(table_->bounds);
    if (reg.empty()) return true;
    try {
        // Images taken earlier hold the table: this copy gets its own first.
        if (table_.use_count() > 1) table_ = std::make_shared<Table>(*table_);
        Table& t = *table_;
        const int tx0 = (reg.x - t.bounds.x) / T, tx1 = (reg.maxX() - 1 - t.bounds.x) / T;
        const int ty0 = (reg.y - t.bounds.y) / T, ty1 = (reg.maxY() - 1 - t.bounds.y) / T;
        for (int ty = ty0; ty <= ty1; ++ty)
            for (int tx = tx0; tx <= tx1; ++tx) {
                auto& slot = t.tiles[std::size_t(ty) * t.cols + tx];
                const IRect tr = t.tileRect(tx, ty);
                std::shared_ptr<TileBytes> own;
                if (!slot) {
                    own = std::make_shared<TileBytes>(std::size_t(tr.w) * tr.h, 0);
                    if (t.base) {
                        Tile buf(tr);
                        evaluate(t.base.get(), EvalContext{false, nullptr}, buf);
                        for (std::size_t i = 0; i < own->size(); ++i)
                            (*own)[i] = std::uint8_t(std::lround(coverageOf(buf.px.data() + i * 4) * 255.0f));
                    }
                } else if (slot.use_count() > 1) {
                    own = std::make_shared<TileBytes>(*slot);
                } else {
                    own = std::const_pointer_cast<TileBytes>(slot);
                }
                paint(TileSpan{tr.x, tr.y, tr.w, tr.h, own->data(), std::size_t(tr.w)});
                slot = std::move(own);
            }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

Image CoverageTiles::image() const {
    if (!table_) return Image();
    return Image(std::make_shared<CoverageTilesNode>(table_));
}

std::size_t CoverageTiles::writtenTileCount() const {
    if (!table_) return 0;
    return std::size_t(std::count_if(table_->tiles.begin(), table_->tiles.end(), [](const auto& p) { return p != nullptr; }));
}

std::size_t CoverageTiles::byteSize() const {
    if (!table_) return 0;
    std::size_t n = 0;
    for (const auto& p : table_->tiles)
        if (p) n += p->size();
    return n;
}

}  // namespace imaging
