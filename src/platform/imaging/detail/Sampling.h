#pragma once
// Helpers shared by the geometric nodes.
#include "platform/imaging/detail/Node.h"

namespace imaging::detail {

// Bilinear sample of tile `t` at continuous pixel-index coordinates (u, v)
// (pixel centres at whole numbers); outside the tile counts as transparent.
inline void sampleBilinear(const Tile& t, float u, float v, float* dst) {
    const float fu = std::floor(u), fv = std::floor(v);
    const int x0 = int(fu) - t.rect.x, y0 = int(fv) - t.rect.y;
    const float ax = u - fu, ay = v - fv;
    const float w00 = (1 - ax) * (1 - ay), w10 = ax * (1 - ay), w01 = (1 - ax) * ay, w11 = ax * ay;
    float acc[4] = {0, 0, 0, 0};
    auto add = [&](int x, int y, float w) {
        if (x < 0 || y < 0 || x >= t.rect.w || y >= t.rect.h || w == 0) return;
        const float* p = t.px.data() + (std::size_t(y) * t.rect.w + x) * 4;
        acc[0] += p[0] * w;
        acc[1] += p[1] * w;
        acc[2] += p[2] * w;
        acc[3] += p[3] * w;
    };
    add(x0, y0, w00);
    add(x0 + 1, y0, w10);
    add(x0, y0 + 1, w01);
    add(x0 + 1, y0 + 1, w11);
    dst[0] = acc[0];
    dst[1] = acc[1];
    dst[2] = acc[2];
    dst[3] = acc[3];
}

// Splits r into halves until `inputArea(part)` is small enough, then calls
// fn(part, out) for each part: keeps the input buffers of heavy downscales
// bounded.
template <class AreaFn, class EvalFn>
void evalInParts(const IRect& r, float* out, std::ptrdiff_t stride, AreaFn inputArea, EvalFn fn,
                 double maxArea = 8.0e6) {
    if (inputArea(r) <= maxArea || (r.w <= 1 && r.h <= 1)) {
        fn(r, out);
        return;
    }
    if (r.w >= r.h) {
        const int h = r.w / 2;
        evalInParts(IRect{r.x, r.y, h, r.h}, out, stride, inputArea, fn, maxArea);
        evalInParts(IRect{r.x + h, r.y, r.w - h, r.h}, out + std::ptrdiff_t(h) * 4, stride, inputArea, fn, maxArea);
    } else {
        const int h = r.h / 2;
        evalInParts(IRect{r.x, r.y, r.w, h}, out, stride, inputArea, fn, maxArea);
        evalInParts(IRect{r.x, r.y + h, r.w, r.h - h}, out + std::ptrdiff_t(h) * stride, stride, inputArea, fn,
                    maxArea);
    }
}

}  // namespace imaging::detail
