#pragma once
// Internal to the imaging engine: one inverse-map warp for every distortion.
#include "platform/imaging/detail/Node.h"

#include <memory>

namespace imaging::detail {

// Where each output pixel reads the input: the distortion's own function.
class WarpMap {
public:
    virtual ~WarpMap() = default;
    // The output pixels the map may move; every other pixel shows the input as it is.
    virtual IRect movedPixels() const = 0;
    // For each pixel of r (rows bottom-up, r.w per row) the point of the input
    // it shows, in image coordinates (a pixel's centre at +0.5); moved[k] = 0
    // leaves pixel k as the input has it.
    virtual void map(const EvalContext& ctx, const IRect& r, float* sx, float* sy, unsigned char* moved) const = 0;
};

// Samples the input bilinearly at the map's points, the input's edge pixels
// repeated, reading only the box those points need. Extent = the input's.
class WarpNode final : public Node {
public:
    WarpNode(NodePtr in, std::shared_ptr<const WarpMap> map);
    void evalRegion(const EvalContext& ctx, const IRect& r, float* out, std::ptrdiff_t stride) const override;

private:
    // fillUnmoved: `out` holds nothing yet, so pixels the map leaves (or cannot
    // place) take the input's own.
    void warpPart(const EvalContext& ctx, const IRect& r, float* out, std::ptrdiff_t stride, bool fillUnmoved) const;

    NodePtr in_;
    std::shared_ptr<const WarpMap> map_;
    IRect inputPixels_;
};

}  // namespace imaging::detail
