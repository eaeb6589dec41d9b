#include "platform/imaging/FiltersLayers.h"

#include "platform/imaging/detail/Node.h"

namespace imaging {

using namespace detail;

namespace {

class LayersOverNode final : public Node {
public:
    LayersOverNode(std::vector<NodePtr> layers, NodePtr background, const Rect& extent)
        : Node(extent), layers_(std::move(layers)), background_(std::move(background)) {}
    void evalRegion(const EvalContext& ctx, const IRect& r, float* out, std::ptrdiff_t stride) const override {
        evaluate(background_.get(), ctx, r, out, stride);
        for (const NodePtr& layer : layers_) {
            const IRect part = pixelsCovering(layer->extent()).intersected(r);
            if (part.empty()) continue;
            Tile top(part);
            evaluate(layer.get(), ctx, top);
            for (int j = 0; j < part.h; ++j) {
                const float* s = top.row(part.y + j);
                float* b = out + std::ptrdiff_t(part.y - r.y + j) * stride + std::ptrdiff_t(part.x - r.x) * 4;
                for (int i = 0; i < part.w * 4; i += 4) {
                    const float k = 1 - s[i + 3];
                    for (int c = 0; c < 4; ++c) b[i + c] = s[i + c] + b[i + c] * k;
                }
            }
        }
    }

private:
    std::vector<NodePtr> layers_;
    NodePtr background_;
};

}  // namespace

Image sourceOverLayers(const std::vector<Image>& layers, const Image& background) {
    std::vector<NodePtr> nodes;
    Rect extent = background.extent();
    for (const Image& layer : layers)
        if (layer.node() && !layer.extent().isEmpty()) {
            nodes.push_back(layer.node());
            extent = extent.united(layer.extent());
        }
    if (nodes.empty()) return background;
    if (!background.node() && nodes.size() == 1) return Image(nodes.front());
    struct Empty final : Node {
        Empty() : Node(Rect::null()) {}
    };
    NodePtr bg = background.node() ? background.node() : std::make_shared<Empty>();
    return Image(std::make_shared<LayersOverNode>(std::move(nodes), std::move(bg), extent));
}

}  // namespace imaging
