#include "platform/imaging/detail/Node.h"

#include "platform/imaging/detail/PerceptualRows.h"

#include <algorithm>
#include <cmath>
#include <list>
#include <mutex>
#include <unordered_map>

namespace imaging::detail {

namespace {
constexpr double kLimit = 1 << 29;  // keeps pixel arithmetic inside int
int clampCoord(double v) { return int(std::clamp(v, -kLimit, kLimit)); }
}  // namespace

IRect IRect::intersected(const IRect& o) const {
    const int x0 = std::max(x, o.x), y0 = std::max(y, o.y);
    const int x1 = std::min(maxX(), o.maxX()), y1 = std::min(maxY(), o.maxY());
    if (x1 <= x0 || y1 <= y0) return {x0, y0, 0, 0};
    return {x0, y0, x1 - x0, y1 - y0};
}

IRect pixelsCovering(const Rect& r) {
    if (r.isEmpty()) return {};
    // Pixel i is inside when its centre i + 0.5 is: minX <= i + 0.5 < maxX.
    const int x0 = clampCoord(std::ceil(std::max(r.minX(), -kLimit) - 0.5));
    const int x1 = clampCoord(std::ceil(std::min(r.maxX(), kLimit) - 0.5));
    const int y0 = clampCoord(std::ceil(std::max(r.minY(), -kLimit) - 0.5));
    const int y1 = clampCoord(std::ceil(std::min(r.maxY(), kLimit) - 0.5));
    if (x1 <= x0 || y1 <= y0) return {x0, y0, 0, 0};
    return {x0, y0, x1 - x0, y1 - y0};
}

IRect enclosingPixels(const Rect& r) {
    if (r.isEmpty()) return {};
    const int x0 = clampCoord(std::floor(std::max(r.minX(), -kLimit)));
    const int x1 = clampCoord(std::ceil(std::min(r.maxX(), kLimit)));
    const int y0 = clampCoord(std::floor(std::max(r.minY(), -kLimit)));
    const int y1 = clampCoord(std::ceil(std::min(r.maxY(), kLimit)));
    if (x1 <= x0 || y1 <= y0) return {x0, y0, 0, 0};
    return {x0, y0, x1 - x0, y1 - y0};
}

void zeroRect(float* out, std::ptrdiff_t stride, int w, int h) {
    for (int j = 0; j < h; ++j) std::memset(out + j * stride, 0, sizeof(float) * 4 * std::size_t(w));
}

namespace {
// A run of per-pixel filters down to the first input that is not one; ops[0]
// is the last filter applied.
struct Run {
    const Node* ops[64];
    int count = 0;
    const Node* base = nullptr;
};

Run runOf(const Node* n) {
    Run run;
    run.base = n;
    while (run.base->pointwiseInput() && run.count < 64) {
        run.ops[run.count++] = run.base;
        run.base = run.base->pointwiseInput();
    }
    return run;
}

// Fills one row of the run's input: straight perceptual when the first
// filter wants it and the source keeps it. True when it is straight.
bool readRunRow(const Run& run, const EvalContext& ctx, const IRect& row, float* px) {
    if (run.ops[run.count - 1]->perceptualStage() && run.base->perceptualRow(row.y, row.x, row.w, px, ctx)) return true;
    evaluate(run.base, ctx, row, px, std::ptrdiff_t(row.w) * 4);
    return false;
}

// Applies the run to one row, converting between premultiplied working
// values and straight perceptual colour only where the kind of filter
// changes. `straight` tells what the row holds before and after; it ends
// premultiplied unless `endStraight`.
bool applyRun(const Run& run, float* px, int n, int x, int y, const EvalContext& ctx, bool straight,
              bool endStraight) {
    for (int k = run.count - 1; k >= 0; --k) {
        const Node* op = run.ops[k];
        if (op->perceptualStage()) {
            if (!straight) toPerceptualRow(px, n, ctx.colorManaged);
            straight = true;
            op->applyPerceptualRow(px, n, x, y, ctx);
        } else {
            if (straight) fromPerceptualRow(px, n, ctx.colorManaged);
            straight = false;
            op->applyRow(px, n, x, y, ctx);
        }
    }
    if (straight && !endStraight) {
        fromPerceptualRow(px, n, ctx.colorManaged);
        straight = false;
    }
    return straight;
}

void evaluateInside(const Node* n, const EvalContext& ctx, const IRect& r, float* out, std::ptrdiff_t stride) {
    if (n->pointwiseInput()) {
        // A run of per-pixel filters: evaluate the first non-pointwise input
        // once, then apply the whole run row by row while the row is hot.
        const Run run = runOf(n);
        if (run.base->rowSource()) {
            for (int j = 0; j < r.h; ++j) {
                float* row = out + j * stride;
                const bool straight = readRunRow(run, ctx, IRect{r.x, r.y + j, r.w, 1}, row);
                applyRun(run, row, r.w, r.x, r.y + j, ctx, straight, false);
            }
            return;
        }
        evaluate(run.base, ctx, r, out, stride);
        for (int j = 0; j < r.h; ++j) applyRun(run, out + j * stride, r.w, r.x, r.y + j, ctx, false, false);
        return;
    }
    if (ctx.cache && n->cacheable()) {
        if (cacheLookup(ctx.cache, n, r, out, stride)) return;
        n->evalRegion(ctx, r, out, stride);
        cacheStore(ctx.cache, n->shared_from_this(), n, r, out, stride);
        return;
    }
    n->evalRegion(ctx, r, out, stride);
}
}  // namespace

void evaluate(const Node* n, const EvalContext& ctx, const IRect& r, float* out, std::ptrdiff_t stride) {
    if (r.empty()) return;
    if (!n) {
        zeroRect(out, stride, r.w, r.h);
        return;
    }
    const IRect inside = pixelsCovering(n->extent()).intersected(r);
    if (inside.empty()) {
        zeroRect(out, stride, r.w, r.h);
        return;
    }
    if (inside == r) {
        evaluateInside(n, ctx, r, out, stride);
        return;
    }
    zeroRect(out, stride, r.w, r.h);
    evaluateInside(n, ctx, inside, out + std::ptrdiff_t(inside.y - r.y) * stride + std::ptrdiff_t(inside.x - r.x) * 4,
                   stride);
}

void evaluateRows(const Node* n, const EvalContext& ctx, const IRect& r, const RowSink& sink,
                  const RowSink& straightSink) {
    if (r.empty()) return;
    const std::ptrdiff_t stride = std::ptrdiff_t(r.w) * 4;
    // A run ending in a perceptual filter hands its rows over straight: the
    // encode reads them as they are instead of converting them back.
    if (straightSink && n && n->pointwiseInput() && pixelsCovering(n->extent()).intersected(r) == r) {
        const Run run = runOf(n);
        if (run.ops[0]->perceptualStage()) {
            auto hand = [&](float* row, int y, bool straight) {
                if (applyRun(run, row, r.w, r.x, y, ctx, straight, true)) straightSink(row, y);
                else sink(row, y);
            };
            if (run.base->rowSource()) {
                FloatBuffer row{std::size_t(stride)};
                for (int j = 0; j < r.h; ++j)
                    hand(row.data(), r.y + j, readRunRow(run, ctx, IRect{r.x, r.y + j, r.w, 1}, row.data()));
            } else {
                Tile t(r);
                evaluate(run.base, ctx, t);
                for (int j = 0; j < r.h; ++j) hand(t.row(r.y + j), r.y + j, false);
            }
            return;
        }
    }
    const bool rowwise = n && (n->rowSource() || (n->pointwiseInput() && [&] {
                                  const Node* base = n;
                                  while (base->pointwiseInput()) base = base->pointwiseInput();
                                  return base->rowSource();
                              }()));
    if (rowwise) {
        FloatBuffer row{std::size_t(stride)};
        for (int j = 0; j < r.h; ++j) {
            evaluate(n, ctx, IRect{r.x, r.y + j, r.w, 1}, row.data(), stride);
            sink(row.data(), r.y + j);
        }
        return;
    }
    Tile t(r);
    evaluate(n, ctx, t);
    for (int j = 0; j < r.h; ++j) sink(t.row(r.y + j), r.y + j);
}

// ---- Intermediate cache ------------------------------------------------------

struct Cache {
    struct Key {
        const Node* node;
        IRect rect;
        bool operator==(const Key& o) const { return node == o.node && rect == o.rect; }
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const {
            std::size_t h = std::hash<const void*>()(k.node);
            for (int v : {k.rect.x, k.rect.y, k.rect.w, k.rect.h}) h = h * 1000003u ^ std::hash<int>()(v);
            return h;
        }
    };
    struct Entry {
        NodePtr keepAlive;
        std::vector<float> px;
        std::list<Key>::iterator lru;
    };
    std::mutex m;
    std::unordered_map<Key, Entry, KeyHash> map;
    std::list<Key> order;  // most recent first
    std::size_t bytes = 0;
    std::size_t limit = std::size_t(768) << 20;

    void clear() {
        std::lock_guard lk(m);
        map.clear();
        order.clear();
        bytes = 0;
    }
};

Cache* newCache() { return new Cache; }
void deleteCache(Cache* c) { delete c; }
void clearCache(Cache* c) {
    if (c) c->clear();
}

bool cacheLookup(Cache* c, const Node* n, const IRect& r, float* out, std::ptrdiff_t stride) {
    std::lock_guard lk(c->m);
    auto it = c->map.find({n, r});
    if (it == c->map.end()) return false;
    c->order.splice(c->order.begin(), c->order, it->second.lru);
    const float* src = it->second.px.data();
    for (int j = 0; j < r.h; ++j) std::memcpy(out + j * stride, src + std::size_t(j) * r.w * 4, sizeof(float) * 4 * r.w);
    return true;
}

void cacheStore(Cache* c, const NodePtr& keepAlive, const Node* n, const IRect& r, const float* src,
                std::ptrdiff_t stride) {
    const std::size_t size = std::size_t(r.w) * r.h * 4;
    if (size * sizeof(float) > c->limit / 4) return;
    std::vector<float> px(size);
    for (int j = 0; j < r.h; ++j) std::memcpy(px.data() + std::size_t(j) * r.w * 4, src + j * stride, sizeof(float) * 4 * r.w);
    std::lock_guard lk(c->m);
    const Cache::Key key{n, r};
    if (c->map.count(key)) return;
    c->order.push_front(key);
    c->map.emplace(key, Cache::Entry{keepAlive, std::move(px), c->order.begin()});
    c->bytes += size * sizeof(float);
    while (c->bytes > c->limit && !c->order.empty()) {
        auto last = c->map.find(c->order.back());
        c->bytes -= last->second.px.size() * sizeof(float);
        c->map.erase(last);
        c->order.pop_back();
    }
}

}  // namespace imaging::detail
