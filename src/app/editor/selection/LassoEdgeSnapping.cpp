/*
 * Snaps normalized lasso points onto nearby strong edges. It first finds the pixel box covering
 * every finite point's outermost candidates, renders the image's edge filter once over that box as
 * RGBA data, then scores each point's 5 × 5 neighbourhood from that single bitmap. Non-finite
 * points pass through unchanged, and any early exit returns the input as it was.
 */
#include "app/editor/selection/LassoEdgeSnapping.h"

#include "app/editor/selection/SelectionMasks.h"
#include "platform/imaging/Filters.h"
#include "platform/imaging/RenderContext.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace LassoEdgeSnapping {

namespace {
// A fraction of the extent: on an image 1000 pixels wide this is 4 pixels, so candidates reach 8
// pixels either way.
constexpr double kStep = 0.004;

double clampUnit(double v) { return std::clamp(v, 0.001, 0.999); }
}  // namespace

std::vector<QPointF> snap(const std::vector<QPointF>& points, const imaging::Image& image) {
    const imaging::Rect e = image.extent();
    if (points.empty() || e.isEmpty() || !e.isFinite()) return points;
    const double W = e.width, H = e.height;
    // The candidate's pixel: the integer parts of its image coordinates.
    auto pixelOf = [&](double cx, double cy) {
        // Normalized y runs down from the top while image y runs up, hence 1 − cy. Example: minY
        // 0, H 100, cy 0.25 gives row coordinate 75.
        return std::pair<long long, long long>(std::trunc(e.minX() + W * cx), std::trunc(e.minY() + H * (1 - cy)));
    };

    long long x0 = LLONG_MAX, y0 = LLONG_MAX, x1 = LLONG_MIN, y1 = LLONG_MIN;
    auto finite = [](QPointF p) { return std::isfinite(p.x()) && std::isfinite(p.y()); };
    for (const QPointF& p : points) {
        if (!finite(p)) continue;
        // pixelOf rises with cx and falls with cy, so the two corner candidates at ±2 steps give
        // the extremes of all 25 in both axes.
        for (int d : {-2, 2}) {
            const auto [px, py] = pixelOf(clampUnit(p.x() + kStep * d), clampUnit(p.y() + kStep * d));
            x0 = std::min(x0, px), x1 = std::max(x1, px);
            y0 = std::min(y0, py), y1 = std::max(y1, py);
        }
    }
    // Nothing moved the box, so no point was finite.
    if (x1 < x0) return points;
    // Intersecting with the extent's whole pixels keeps the render inside the image.
    const imaging::Rect box = imaging::Rect(double(x0), double(y0), double(x1 - x0 + 1), double(y1 - y0 + 1)).intersected(e.integral());
    const auto [bw, bh] = imaging::RenderContext::renderSize(box);
    if (bw <= 0 || bh <= 0) return points;
    const PixelBuffer edgeBitmap =
        SelectionMasks::dataContext()->render(imaging::edges(image, 1.0), box, PixelBuffer::Format::RGBA8, true);
    if (edgeBitmap.isNull()) return points;
    // The bitmap's row 0 is the box's top, so image row py sits at bitmap row byTop − 1 − py.
    const long long bx = std::llround(box.minX()), byTop = std::llround(box.maxY());
    auto score = [&](double cx, double cy) {
        const auto [px, py] = pixelOf(cx, cy);
        const long long col = px - bx, row = byTop - 1 - py;
        if (col < 0 || row < 0 || col >= bw || row >= bh) return 0;
        const std::uint8_t* q = edgeBitmap.data.data() + (std::size_t(row) * bw + std::size_t(col)) * 4;
        return int(q[0]) + int(q[1]) + int(q[2]);
    };

    std::vector<QPointF> out;
    out.reserve(points.size());
    for (const QPointF& p : points) {
        QPointF best = p;
        if (!finite(p)) {
            out.push_back(p);
            continue;
        }
        // Starting from the point's own score means ties keep the point or the earliest better
        // candidate.
        int bestScore = score(clampUnit(p.x()), clampUnit(p.y()));
        for (int j = -2; j <= 2; ++j)
            for (int i = -2; i <= 2; ++i) {
                const double cx = clampUnit(p.x() + kStep * i), cy = clampUnit(p.y() + kStep * j);
                const int s = score(cx, cy);
                if (s > bestScore) {
                    bestScore = s;
                    best = QPointF(cx, cy);
                }
            }
        out.push_back(best);
    }
    return out;
}

}  // namespace LassoEdgeSnapping
