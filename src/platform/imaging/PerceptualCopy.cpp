#include "platform/imaging/PerceptualCopy.h"

#include "platform/imaging/RenderContext.h"
#include "platform/imaging/detail/Node.h"
#include "platform/imaging/detail/PerceptualRows.h"
#include "platform/imaging/detail/Transfer.h"

#include <vector>

namespace imaging {

using namespace detail;

namespace {

class PerceptualCopyNode final : public Node {
public:
    PerceptualCopyNode(NodePtr source, const IRect& kept, bool managed)
        : Node(source->extent()), source_(std::move(source)), kept_(kept), managed_(managed),
          half_(std::size_t(kept.w) * std::size_t(kept.h) * 4) {}

    // Fills the kept pixels from the source, tile by tile on the context's pool.
    void fill(const RenderContext& context) {
        const EvalContext ctx = ContextAccess::evalContext(context);
        forEachTile(
            kept_, 256, ContextAccess::threads(context),
            [&](const IRect& t) {
                Tile tile(t);
                evaluate(source_.get(), ctx, tile);
                for (int y = t.y; y < t.maxY(); ++y) {
                    float* row = tile.row(y);
                    toPerceptualRow(row, t.w, managed_);
                    floatsToHalfs(row, at(y, t.x), std::size_t(t.w) * 4);
                }
            },
            &ContextAccess::pool(context));
    }

    bool rowSource() const override { return true; }

    bool perceptualRow(int y, int x0, int n, float* dst, const EvalContext& ctx) const override {
        if (!holds(IRect{x0, y, n, 1}, ctx)) return false;
        halfsToFloats(at(y, x0), dst, std::size_t(n) * 4);
        return true;
    }

    void evalRegion(const EvalContext& ctx, const IRect& r, float* out, std::ptrdiff_t stride) const override {
        if (!holds(r, ctx)) {
            evaluate(source_.get(), ctx, r, out, stride);
            return;
        }
        for (int j = 0; j < r.h; ++j) {
            float* row = out + std::ptrdiff_t(j) * stride;
            halfsToFloats(at(r.y + j, r.x), row, std::size_t(r.w) * 4);
            fromPerceptualRow(row, r.w, managed_);
        }
    }

private:
    bool holds(const IRect& r, const EvalContext& ctx) const {
        return ctx.colorManaged == managed_ && kept_.intersected(r) == r;
    }
    std::uint16_t* at(int y, int x) {
        return half_.data() + (std::size_t(y - kept_.y) * std::size_t(kept_.w) + std::size_t(x - kept_.x)) * 4;
    }
    const std::uint16_t* at(int y, int x) const { return const_cast<PerceptualCopyNode*>(this)->at(y, x); }

    NodePtr source_;
    IRect kept_;
    bool managed_;
    std::vector<std::uint16_t> half_;
};

}  // namespace

Image keepPerceptual(const Image& source, const Rect& rect, const RenderContext& context) {
    if (!source.node()) return Image();
    const IRect kept = pixelsCovering(source.extent()).intersected(enclosingPixels(rect.integral()));
    if (kept.empty()) return Image();
    auto node = std::make_shared<PerceptualCopyNode>(source.node(), kept, context.options().colorManaged);
    node->fill(context);
    return Image(std::move(node));
}

}  // namespace imaging
