#include "platform/imaging/detail/Warp.h"

#include "platform/imaging/detail/Simd.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace imaging::detail {

namespace {

// Bilinear sample held on the tile: its edge pixels repeat.
void sampleEdge(const Tile& t, float u, float v, float* dst) {
    const int xMax = t.rect.maxX() - 1, yMax = t.rect.maxY() - 1;
    u = std::clamp(u, float(t.rect.x), float(xMax));
    v = std::clamp(v, float(t.rect.y), float(yMax));
    const float fu = std::floor(u), fv = std::floor(v);
    const int xa = std::clamp(int(fu), t.rect.x, xMax), ya = std::clamp(int(fv), t.rect.y, yMax);
    const int xb = std::min(xa + 1, xMax), yb = std::min(ya + 1, yMax);
    const float ax = u - fu, ay = v - fv;
    auto at = [&](int x, int y) { return V::load(t.px.data() + (std::size_t(y - t.rect.y) * t.rect.w + (x - t.rect.x)) * 4); };
    const V p00 = at(xa, ya), p10 = at(xb, ya), p01 = at(xa, yb), p11 = at(xb, yb);
    const V vx = V::splat(ax), vy = V::splat(ay);
    const V top = p00 + (p10 - p00) * vx, bottom = p01 + (p11 - p01) * vx;
    (top + (bottom - top) * vy).store(dst);
}

// Above this many input pixels for one region the region is split, so a map
// that spreads its reads (a strong twirl) keeps its buffers bounded.
constexpr double kMaxReadArea = 4.0e6;

}  // namespace

WarpNode::WarpNode(NodePtr in, std::shared_ptr<const WarpMap> map)
    : Node(in->extent()), in_(std::move(in)), map_(std::move(map)), inputPixels_(pixelsCovering(in_->extent())) {}

void WarpNode::evalRegion(const EvalContext& ctx, const IRect& r, float* out, std::ptrdiff_t stride) const {
    const IRect inside = r.intersected(map_->movedPixels());
    // A region the map covers whole reads the input in place only where
    // the map leaves a pixel as it is (usually nowhere).
    if (inside == r) {
        warpPart(ctx, r, out, stride, true);
        return;
    }
    evaluate(in_.get(), ctx, r, out, stride);
    if (inside.empty()) return;
    warpPart(ctx, inside, out + std::ptrdiff_t(inside.y - r.y) * stride + std::ptrdiff_t(inside.x - r.x) * 4, stride,
             false);
}

void WarpNode::warpPart(const EvalContext& ctx, const IRect& r, float* out, std::ptrdiff_t stride,
                        bool fillUnmoved) const {
    const std::size_t n = std::size_t(r.w) * r.h;
    // Every map writes each point it moves; the rest are never read.
    FloatBuffer u(n), v(n);
    std::vector<unsigned char> moved(n, 1);
    map_->map(ctx, r, u.data(), v.data(), moved.data());
    if (fillUnmoved) {
        bool all = true;
        for (std::size_t k = 0; k < n && all; ++k) all = moved[k] && std::isfinite(u[k]) && std::isfinite(v[k]);
        if (!all) evaluate(in_.get(), ctx, r, out, stride);
        fillUnmoved = all;  // still to do only where every pixel is sampled
    }
    // Pixel-index coordinates (centres at whole numbers), held on the input
    // so its border is repeated rather than faded.
    const float x0 = float(inputPixels_.x), y0 = float(inputPixels_.y);
    const float x1 = float(inputPixels_.maxX() - 1), y1 = float(inputPixels_.maxY() - 1);
    float minU = INFINITY, minV = INFINITY, maxU = -INFINITY, maxV = -INFINITY;
    for (std::size_t k = 0; k < n; ++k) {
        if (!moved[k]) continue;
        if (!std::isfinite(u[k]) || !std::isfinite(v[k])) {
            moved[k] = 0;
            continue;
        }
        u[k] = std::clamp(u[k] - 0.5f, x0, x1);
        v[k] = std::clamp(v[k] - 0.5f, y0, y1);
        minU = std::min(minU, u[k]);
        maxU = std::max(maxU, u[k]);
        minV = std::min(minV, v[k]);
        maxV = std::max(maxV, v[k]);
    }
    if (!(minU <= maxU)) return;  // nothing moved: the input is in place
    const int ix = int(std::floor(minU)), iy = int(std::floor(minV));
    const IRect need = IRect{ix, iy, int(std::floor(maxU)) + 2 - ix, int(std::floor(maxV)) + 2 - iy}.intersected(inputPixels_);
    if (need.empty()) {
        if (fillUnmoved) evaluate(in_.get(), ctx, r, out, stride);
        return;
    }
    if (double(need.w) * need.h > kMaxReadArea && (r.w > 16 || r.h > 16)) {
        if (r.w >= r.h) {
            const int h = r.w / 2;
            warpPart(ctx, IRect{r.x, r.y, h, r.h}, out, stride, fillUnmoved);
            warpPart(ctx, IRect{r.x + h, r.y, r.w - h, r.h}, out + std::ptrdiff_t(h) * 4, stride, fillUnmoved);
        } else {
            const int h = r.h / 2;
            warpPart(ctx, IRect{r.x, r.y, r.w, h}, out, stride, fillUnmoved);
            warpPart(ctx, IRect{r.x, r.y + h, r.w, r.h - h}, out + std::ptrdiff_t(h) * stride, stride, fillUnmoved);
        }
        return;
    }
    Tile src(need);
    evaluate(in_.get(), ctx, src);
    for (int j = 0; j < r.h; ++j) {
        float* d = out + std::ptrdiff_t(j) * stride;
        for (int i = 0; i < r.w; ++i, d += 4) {
            const std::size_t k = std::size_t(j) * r.w + i;
            if (moved[k]) sampleEdge(src, u[k], v[k], d);
        }
    }
}

}  // namespace imaging::detail
