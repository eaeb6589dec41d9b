#pragma once
#include "platform/imaging/detail/Node.h"
#include "platform/imaging/detail/Transfer.h"

namespace imaging::detail {

// Base of per-pixel filters: same extent as the input, fused by evaluate().
class PointwiseNode : public Node {
public:
    explicit PointwiseNode(NodePtr in) : Node(in->extent()), in_(std::move(in)) {}
    const Node* pointwiseInput() const override { return in_.get(); }

protected:
    NodePtr in_;
};

// Base of per-pixel filters on un-premultiplied perceptual colour (plain
// values when unmanaged): applyPerceptualRow does the work, and a run of
// them converts once at its ends.
class PerceptualNode : public PointwiseNode {
public:
    using PointwiseNode::PointwiseNode;
    bool perceptualStage() const final { return true; }
};

// Un-premultiplied colour in the perceptual (sRGB-encoded) domain when the
// render is colour-managed, the plain values otherwise.
inline void toPerceptual(float* c, bool managed) {
    if (!managed) return;
    c[0] = linearToSrgbFast(c[0]);
    c[1] = linearToSrgbFast(c[1]);
    c[2] = linearToSrgbFast(c[2]);
}
inline void fromPerceptual(float* c, bool managed) {
    if (!managed) return;
    c[0] = srgbToLinearFast(c[0]);
    c[1] = srgbToLinearFast(c[1]);
    c[2] = srgbToLinearFast(c[2]);
}

}  // namespace imaging::detail
