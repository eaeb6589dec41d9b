/*
 * Repeats one evaluated row or column of pixels across a rectangle. StripeNode evaluates its strip
 * once per colour-management setting, over the whole span of its extent, and call_once makes that
 * happen once even when several threads ask at the same time. evalRegion then only copies: a row
 * strip goes into every output row, and a column strip's single pixel for each row is spread along
 * that row. stripe rejects null or empty input and passes the extent rounded with integral().
 */
#include "platform/imaging/Stripes.h"

#include "platform/imaging/detail/Node.h"

#include <cstring>
#include <memory>
#include <mutex>

namespace imaging {

using namespace detail;

namespace {

class StripeNode final : public Node {
public:
    // alongRows: the strip is a row (varies with x); otherwise a column (varies with y).
    StripeNode(NodePtr strip, const Rect& extent, bool alongRows)
        : Node(extent), strip_(std::move(strip)), alongRows_(alongRows) {
        const IRect s = pixelsCovering(strip_->extent());
        const IRect e = pixelsCovering(extent);
        // The span is the strip's row at its lowest y, widened to the extent's columns, or its
        // column at its lowest x, stretched to the extent's rows.
        span_ = alongRows_ ? IRect{e.x, s.y, e.w, 1} : IRect{s.x, e.y, 1, e.h};
    }

    void evalRegion(const EvalContext& ctx, const IRect& r, float* out, std::ptrdiff_t stride) const override {
        const Tile& strip = stripFor(ctx);
        for (int j = 0; j < r.h; ++j) {
            float* d = out + j * stride;
            if (alongRows_) {
                // Copies 16 bytes (four floats) per pixel, starting at r.x's offset into the span.
                std::memcpy(d, strip.px.data() + std::size_t(r.x - span_.x) * 4, std::size_t(r.w) * 16);
            } else {
                const float* v = strip.px.data() + std::size_t(r.y + j - span_.y) * 4;
                // Every pixel of this output row gets the same four floats, taken from the column
                // at row r.y + j.
                for (int i = 0; i < r.w; ++i) std::memcpy(d + i * 4, v, 16);
            }
        }
    }

private:
    // The strip across the whole extent, evaluated once per colour management.
    const Tile& stripFor(const EvalContext& ctx) const {
        // There are two slots because managed and unmanaged evaluations give different values.
        const int k = ctx.colorManaged ? 1 : 0;
        std::call_once(once_[k], [&] {
            auto t = std::make_unique<Tile>(span_);
            EvalContext plain = ctx;
            // The strip is evaluated without the shared cache; the tile kept here already serves
            // as its cache.
            plain.cache = nullptr;
            evaluate(strip_.get(), plain, *t);
            strip_px_[k] = std::move(t);
        });
        return *strip_px_[k];
    }

    NodePtr strip_;
    bool alongRows_;
    IRect span_;
    // These are mutable because they are filled from the const evalRegion.
    mutable std::once_flag once_[2];
    mutable std::unique_ptr<Tile> strip_px_[2];
};

Image stripe(const Image& strip, const Rect& extent, bool alongRows) {
    if (!strip.node() || strip.extent().isEmpty() || !extent.isFinite() || pixelsCovering(extent).empty())
        return Image();
    return Image(std::make_shared<StripeNode>(strip.node(), extent.integral(), alongRows));
}

}  // namespace

Image rowRepeated(const Image& row, const Rect& extent) { return stripe(row, extent, true); }
Image columnRepeated(const Image& column, const Rect& extent) { return stripe(column, extent, false); }

}  // namespace imaging
