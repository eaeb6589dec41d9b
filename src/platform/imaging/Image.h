#pragma once
#include "platform/imaging/Color.h"
#include "platform/imaging/Geometry.h"
#include "platform/imaging/PixelBuffer.h"

#include <memory>

namespace imaging {

namespace detail {
class Node;
}

// An immutable, cheap-to-copy recipe for pixels over an extent. Filters return
// new recipes; nothing is computed until a RenderContext renders one.
// Outside its extent an image is transparent black. Working pixels are float
// RGBA, premultiplied, linear light with sRGB primaries.
class Image {
public:
    // The empty image: null extent, transparent everywhere.
    Image();

    // The bitmap placed with its bottom-left corner at (0, 0), extent
    // (0, 0, width, height). Buffer rows are top-down; row 0 becomes the top
    // (y = height - 1). SRGB-encoded buffers are linearised when rendered by a
    // colour-managed context; Linear and Data buffers are taken as they are.
    // A null buffer gives the empty image.
    static Image fromPixels(const PixelBuffer& pixels);
    static Image fromPixels(PixelBuffer&& pixels);

    // An infinite image of one colour.
    static Image constantColor(const Color& color);
    static Image empty() { return Image(); }

    Rect extent() const;
    bool isEmpty() const { return extent().isEmpty(); }

    // Basic geometry, shared by the filter functions of the same names.
    Image cropped(const Rect& rect) const;                  // extent = intersection
    Image transformed(const AffineTransform& t) const;      // bilinear sampling
    Image clampedToExtent() const;                          // edge pixels repeated to infinity
    Image composited(const Image& background) const;        // this source-over background
    // Scaled by about `scale` so that the result covers whole pixels:
    // round(width * scale) by round(height * scale) (at least one each),
    // origin scaled and rounded, bilinear with the edges repeated, so no
    // edge pixel is partly transparent. Needs a finite extent (else empty).
    Image scaledToWholePixels(double scale) const;

    // Same recipe object (not pixel equality).
    bool isSameRecipe(const Image& other) const { return node_ == other.node_; }

    // Engine internals.
    explicit Image(std::shared_ptr<const detail::Node> node);
    const std::shared_ptr<const detail::Node>& node() const { return node_; }

private:
    std::shared_ptr<const detail::Node> node_;
};

}  // namespace imaging
