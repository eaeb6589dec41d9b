/*
 * Puts patch images in place over a base image by replacing pixels rather than blending.
 * SpliceNode keeps the pixel rect each patch covers. For a requested region it subtracts those
 * rects to find what the base must supply, evaluates the base only there, then evaluates each
 * patch into its own part. spliced drops null patches and patches that miss the base, and crops
 * the rest to the base's extent.
 */
#include "platform/imaging/Splice.h"

#include "platform/imaging/detail/Node.h"

namespace imaging {

using namespace detail;

namespace {

// The parts of `r` outside `hole`: at most four rectangles.
void subtract(const IRect& r, const IRect& hole, std::vector<IRect>& out) {
    // The pieces split r minus the hole without overlap. Full-width strips go below and above; the
    // side pieces take only the hole's rows. For example, r = (0,0,10,10) with hole (3,3,4,4)
    // gives 10x3 at y 0, 10x3 at y 7, 3x4 at x 0, and 3x4 at x 7.
    const IRect h = r.intersected(hole);
    if (h.empty()) {
        out.push_back(r);
        return;
    }
    if (h.y > r.y) out.push_back({r.x, r.y, r.w, h.y - r.y});                      // below
    if (h.maxY() < r.maxY()) out.push_back({r.x, h.maxY(), r.w, r.maxY() - h.maxY()});  // above
    if (h.x > r.x) out.push_back({r.x, h.y, h.x - r.x, h.h});                      // left
    if (h.maxX() < r.maxX()) out.push_back({h.maxX(), h.y, r.maxX() - h.maxX(), h.h});  // right
}

class SpliceNode final : public Node {
public:
    SpliceNode(NodePtr base, std::vector<NodePtr> patches)
        : Node(base->extent()), base_(std::move(base)), patches_(std::move(patches)) {
        // Pixel rects are computed once here rather than on every evaluation.
        for (const NodePtr& p : patches_) rects_.push_back(pixelsCovering(p->extent()));
    }

    void evalRegion(const EvalContext& ctx, const IRect& r, float* out, std::ptrdiff_t stride) const override {
        auto at = [&](const IRect& part) {
            // Points at part's top-left pixel inside the caller's block for r.
            return out + std::ptrdiff_t(part.y - r.y) * stride + std::ptrdiff_t(part.x - r.x) * 4;
        };
        std::vector<IRect> uncovered{r}, next;
        for (const IRect& p : rects_) {
            // Patches that miss r are skipped, so they do not split the uncovered list.
            if (p.intersected(r).empty()) continue;
            next.clear();
            for (const IRect& u : uncovered) subtract(u, p, next);
            uncovered.swap(next);
        }
        for (const IRect& u : uncovered)
            if (!u.empty()) evaluate(base_.get(), ctx, u, at(u), stride);
        // Patches are written in order, so where they overlap the later one overwrites the
        // earlier.
        for (std::size_t i = 0; i < patches_.size(); ++i) {
            const IRect part = rects_[i].intersected(r);
            if (!part.empty()) evaluate(patches_[i].get(), ctx, part, at(part), stride);
        }
    }

private:
    NodePtr base_;
    std::vector<NodePtr> patches_;
    std::vector<IRect> rects_;
};

}  // namespace

Image spliced(const Image& base, const std::vector<Image>& patches) {
    if (!base.node()) return base;
    std::vector<NodePtr> nodes;
    for (const Image& p : patches)
        if (p.node() && !p.extent().intersected(base.extent()).isEmpty())
            nodes.push_back(p.cropped(base.extent()).node());
    // With no usable patch, the base itself comes back unchanged.
    if (nodes.empty()) return base;
    return Image(std::make_shared<SpliceNode>(base.node(), std::move(nodes)));
}

}  // namespace imaging
