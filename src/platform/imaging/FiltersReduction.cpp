/*
 * Reduces a rectangle of an image to one pixel holding the mean of its pixels. areaAverage rounds
 * the rectangle out to integral bounds, takes the pixels enclosing it and wraps the input in an
 * AreaAverageNode. That node's extent is the single pixel at the area's top-left corner. Whatever
 * region is asked for, the node fills it with one four-channel mean. The mean is computed once per
 * colour-management setting by evaluating the input in strips of rows and summing in double
 * precision.
 */
#include "platform/imaging/Filters.h"
#include "platform/imaging/detail/Node.h"

#include <array>
#include <mutex>

namespace imaging {

using namespace detail;

namespace {

class AreaAverageNode final : public Node {
public:
    AreaAverageNode(NodePtr in, const IRect& area) : Node(Rect(area.x, area.y, 1, 1)), in_(std::move(in)), area_(area) {}

    void evalRegion(const EvalContext& ctx, const IRect& r, float* out, std::ptrdiff_t stride) const override {
        const std::array<float, 4>& mean = meanFor(ctx);
        for (int j = 0; j < r.h; ++j)
            for (int i = 0; i < r.w; ++i) std::memcpy(out + j * stride + i * 4, mean.data(), sizeof(float) * 4);
    }

private:
    // Computed once per colour management: a clamp or tile over this pixel
    // asks for it again for every output tile.
    const std::array<float, 4>& meanFor(const EvalContext& ctx) const {
        // Slot 0 holds the mean for unmanaged evaluation and slot 1 for colour-managed evaluation,
        // each with its own once_flag, so the two settings never share a result.
        const int k = ctx.colorManaged ? 1 : 0;
        std::call_once(once_[k], [&] {
            EvalContext plain = ctx;
            plain.cache = nullptr;
            // Strips of rows keep the scratch memory small for large areas.
            const int strip = std::max(1, std::min(area_.h, int(4'000'000 / std::max(area_.w, 1))));
            double sum[4] = {0, 0, 0, 0};
            for (int y = area_.y; y < area_.maxY(); y += strip) {
                Tile t(IRect{area_.x, y, area_.w, std::min(strip, area_.maxY() - y)});
                evaluate(in_.get(), plain, t);
                for (int j = 0; j < t.rect.h; ++j) {
                    const float* p = t.row(t.rect.y + j);
                    // Each row is totalled on its own before joining the running sum, so a long
                    // area's small values are not swamped by a large accumulator.
                    double row[4] = {0, 0, 0, 0};
                    for (int i = 0; i < t.rect.w; ++i, p += 4)
                        for (int c = 0; c < 4; ++c) row[c] += p[c];
                    for (int c = 0; c < 4; ++c) sum[c] += row[c];
                }
            }
            // n is never zero, because an empty area returns from areaAverage before any node is
            // made.
            const double n = double(area_.w) * double(area_.h);
            for (int c = 0; c < 4; ++c) mean_[k][c] = float(sum[c] / n);
        });
        return mean_[k];
    }

    NodePtr in_;
    IRect area_;
    mutable std::once_flag once_[2];
    mutable std::array<float, 4> mean_[2]{};
};

}  // namespace

Image areaAverage(const Image& image, const Rect& rect) {
    const Rect ir = rect.integral();
    if (ir.isEmpty() || !ir.isFinite()) return Image();
    const IRect area = enclosingPixels(ir);
    if (area.empty()) return Image();
    // With no input node the result is a transparent pixel at the same place.
    if (!image.node()) return Image::constantColor(Color::clear()).cropped(Rect(area.x, area.y, 1, 1));
    return Image(std::make_shared<AreaAverageNode>(image.node(), area));
}

}  // namespace imaging
