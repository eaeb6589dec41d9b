/*
 * Checks four warps (bulge, pinch, hole and twirl) against a ramp image. Each must keep the
 * input's extent, change pixels only inside its radius and read its input only within the square
 * around that radius. Each must also move colour in the expected direction, and hand back the
 * input's own recipe when its parameters are unusable. A Probe node placed between the input and
 * the warp records every rectangle the renderer asks of it. The warps table lets each check loop
 * over all four filters, with a trace naming the one that fails.
 */
#include "platform/imaging/FiltersDistortion.h"

#include "ImagingTestUtil.h"
#include "platform/imaging/detail/Node.h"

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <vector>

using namespace imaging;
using namespace imaging::testutil;

namespace {

std::array<float, 4> sampleAt(const Image& image, double x, double y) { return plainContext().readPixel(image, {x, y}); }

bool samePixels(const Image& a, const Image& b, const Rect& rect) {
    const PixelBuffer pa = plainContext().render(a, rect, PixelBuffer::Format::RGBA32F);
    const PixelBuffer pb = plainContext().render(b, rect, PixelBuffer::Format::RGBA32F);
    // Compares the raw float data, so even a last-bit difference anywhere in the rect fails.
    return pa.data == pb.data;
}

// Passes its input through and remembers every rectangle asked of it.
class Probe final : public detail::Node {
public:
    // Takes the input's extent so the warp sees the same bounds it would without the probe in
    // between.
    explicit Probe(detail::NodePtr in) : Node(in->extent()), in_(std::move(in)) {}
    void evalRegion(const detail::EvalContext& ctx, const detail::IRect& r, float* out, std::ptrdiff_t stride) const override {
        {
            std::lock_guard lock(m_);
            asked_.push_back(r);
        }
        detail::evaluate(in_.get(), ctx, r, out, stride);
    }
    // Copies the record under the lock, so callers iterate a snapshot.
    std::vector<detail::IRect> asked() const {
        std::lock_guard lock(m_);
        return asked_;
    }

private:
    detail::NodePtr in_;
    mutable std::mutex m_;
    // Mutable because the recording happens inside the const evalRegion.
    mutable std::vector<detail::IRect> asked_;
};

struct Warp {
    const char* name;
    std::function<Image(const Image&, Point, double)> apply;
};

// Built once on first use; a positive bump scale bulges and a negative one pinches, as the
// direction test below checks.
const std::vector<Warp>& warps() {
    static const std::vector<Warp> all = {
        {"bulge", [](const Image& i, Point c, double r) { return bumpDistortion(i, c, r, 0.75); }},
        {"pinch", [](const Image& i, Point c, double r) { return bumpDistortion(i, c, r, -0.65); }},
        {"hole", [](const Image& i, Point c, double r) { return holeDistortion(i, c, r); }},
        {"twirl", [](const Image& i, Point c, double r) { return twirlDistortion(i, c, r, 3.14159); }},
    };
    return all;
}

}  // namespace

TEST(ImagingDistortion, ChangesOnlyInsideItsRadiusAndKeepsTheExtent) {
    const Image input = ramps(64, 48);
    const Point c{30.3, 20.7};
    const double radius = 12.4;
    for (const Warp& w : warps()) {
        SCOPED_TRACE(w.name);
        const Image out = w.apply(input, c, radius);
        EXPECT_EQ(out.extent(), input.extent());
        const PixelBuffer a = plainContext().render(input, input.extent(), PixelBuffer::Format::RGBA32F);
        const PixelBuffer b = plainContext().render(out, input.extent(), PixelBuffer::Format::RGBA32F);
        int inside = 0, movedInside = 0, movedOutside = 0;
        for (int yTop = 0; yTop < 48; ++yTop)
            for (int x = 0; x < 64; ++x) {
                // Pixel centre in y-up coordinates: buffer row yTop counts from the top, so row 0
                // of this 48-high image sits at y = 47.5.
                const double dx = x + 0.5 - c.x, dy = 48 - yTop - 0.5 - c.y;
                // 16 bytes cover all four RGBA32F floats of the pixel.
                const bool moved = std::memcmp(pxF(a, x, yTop), pxF(b, x, yTop), 16) != 0;
                if (std::hypot(dx, dy) < radius) {
                    ++inside;
                    movedInside += moved;
                } else {
                    movedOutside += moved;
                }
                EXPECT_NEAR(pxF(b, x, yTop)[3], 1.0f, 1e-6);  // never thinned
            }
        EXPECT_EQ(movedOutside, 0);
        // Asks that more than half the disc changes rather than all of it.
        EXPECT_GT(movedInside, inside / 2);
    }
}

TEST(ImagingDistortion, ReadsItsInputOnlyInsideTheRadiusSquare) {
    const Image input = ramps(200, 200);
    const Point c{100.5, 90.25};
    const double radius = 20;
    // Before integral() the square spans x 80.5…120.5 and y 70.25…110.25; integral() brings it to
    // whole-pixel edges.
    const Rect square = Rect(c.x - radius, c.y - radius, 2 * radius, 2 * radius).integral();
    for (const Warp& w : warps()) {
        SCOPED_TRACE(w.name);
        auto probe = std::make_shared<Probe>(input.node());
        const Image out = w.apply(Image(probe), c, radius);
        // Only the square is rendered, so every rectangle the warp passes on to the probe must
        // fall within it.
        plainContext().render(out, square, PixelBuffer::Format::RGBA32F);
        // An empty record would let the bounds loop below pass without checking anything.
        ASSERT_FALSE(probe->asked().empty());
        for (const detail::IRect& r : probe->asked()) {
            EXPECT_GE(r.x, square.minX());
            EXPECT_GE(r.y, square.minY());
            EXPECT_LE(r.maxX(), square.maxX());
            EXPECT_LE(r.maxY(), square.maxY());
        }
    }
}

TEST(ImagingDistortion, DirectionsOfTheWarps) {
    const Image input = ramps(100, 100);
    const Point c{50, 50};
    const double radius = 30;
    // A pixel right of the centre: a bulge shows what lay nearer the centre
    // (less red), a pinch what lay farther out, the hole pushes outward.
    const double x = 60.5, y = 50.5;
    // The 0.02 margins demand a clear shift of the sampled colour, not rounding noise.
    const float red = sampleAt(input, x, y)[0];
    EXPECT_LT(sampleAt(bumpDistortion(input, c, radius, 0.5), x, y)[0], red - 0.02f);
    EXPECT_GT(sampleAt(bumpDistortion(input, c, radius, -0.5), x, y)[0], red + 0.02f);
    EXPECT_LT(sampleAt(holeDistortion(input, c, radius), x, y)[0], red - 0.02f);
    // A positive twirl turns the picture clockwise: right of the centre now
    // shows what lay above it.
    const float green = sampleAt(input, x, y)[1];
    EXPECT_GT(sampleAt(twirlDistortion(input, c, radius, 1.0), x, y)[1], green + 0.02f);
    EXPECT_LT(sampleAt(twirlDistortion(input, c, radius, -1.0), x, y)[1], green - 0.02f);
    // The centre stays where it is.
    EXPECT_EQ(sampleAt(twirlDistortion(input, {50.5, 50.5}, radius, 3.0), 50.5, 50.5), sampleAt(input, 50.5, 50.5));
}

TEST(ImagingDistortion, UnusableParametersGiveTheInputBack) {
    const Image input = ramps(16, 16);
    // Each case trips one guard: zero radius, zero scale, NaN centre, infinite radius, NaN angle,
    // negative radius; isSameRecipe asks for the input itself, not a look-alike render.
    for (const Image& out : {bumpDistortion(input, {8, 8}, 0, 0.5), bumpDistortion(input, {8, 8}, 5, 0),
                             bumpDistortion(input, {NAN, 8}, 5, 0.5), holeDistortion(input, {8, 8}, INFINITY),
                             twirlDistortion(input, {8, 8}, 5, NAN), twirlDistortion(input, {8, 8}, -3, 1)})
        EXPECT_TRUE(out.isSameRecipe(input));
    // A constant colour has no bounds, and the hole warp must return it unchanged.
    const Image unbounded = Image::constantColor(Color::white());
    EXPECT_TRUE(holeDistortion(unbounded, {8, 8}, 5).isSameRecipe(unbounded));
    // A scale past the one-to-one range is held there.
    EXPECT_TRUE(samePixels(bumpDistortion(input, {8, 8}, 6, 3), bumpDistortion(input, {8, 8}, 6, 1), Rect(0, 0, 16, 16)));
}
