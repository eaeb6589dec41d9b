// Runs of colour stages convert to perceptual colour once and hand 8-bit
// output their straight values; a picture kept as perceptual colour renders
// through them as the picture itself does. Each is compared with the same
// stages applied one at a time, every stage's result stored as floats.
#include "ImagingTestUtil.h"

#include "platform/imaging/Filters.h"
#include "platform/imaging/PerceptualCopy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using namespace imaging;
using namespace imaging::testutil;

namespace {

// Gradients with a translucent left band and a transparent corner.
Image photo() {
    return Image::fromPixels(bitmap8(211, 97, [](int x, int y) {
        const std::uint8_t a = x < 6 && y < 6 ? 0 : x < 30 ? std::uint8_t(40 + x * 7) : 255;
        return std::array<std::uint8_t, 4>{std::uint8_t(x), std::uint8_t(y * 2 + 20), std::uint8_t((x * y) % 256), a};
    }));
}

using Stage = std::function<Image(const Image&)>;

// Colour stages, a linear one between them, as a film look chains them.
std::vector<Stage> stages() {
    return {[](const Image& i) { return colorControls(i, 1.3, 0.05, 1.2); },
            [](const Image& i) { return vibrance(i, 0.6); },
            [](const Image& i) { return exposureAdjust(i, 0.35); },
            [](const Image& i) { return colorInvert(i); },
            [](const Image& i) { return colorControls(i, 0.7, -0.02, 0.9); }};
}

Image chained(Image i) {
    for (const Stage& s : stages()) i = s(i);
    return i;
}

// Each stage rendered to floats and read back before the next one.
Image oneAtATime(Image i, const RenderContext& ctx) {
    for (const Stage& s : stages()) i = Image::fromPixels(ctx.render(s(i), i.extent(), PixelBuffer::Format::RGBA32F));
    return i;
}

int maxDifference(const PixelBuffer& a, const PixelBuffer& b) {
    if (a.data.size() != b.data.size()) return 256;
    int d = 0;
    for (std::size_t i = 0; i < a.data.size(); ++i) d = std::max(d, std::abs(int(a.data[i]) - int(b.data[i])));
    return d;
}

}  // namespace

TEST(PerceptualRuns, ChainedStagesMatchStagesAppliedOneAtATime) {
    for (bool managed : {true, false}) {
        SCOPED_TRACE(managed ? "managed" : "plain");
        const RenderContext ctx(RenderOptions{.cacheIntermediates = false, .colorManaged = managed});
        const Image p = photo();
        for (bool premul : {true, false}) {
            const PixelBuffer fused = ctx.render(chained(p), p.extent(), PixelBuffer::Format::RGBA8, premul);
            const PixelBuffer apart = ctx.render(oneAtATime(p, ctx), p.extent(), PixelBuffer::Format::RGBA8, premul);
            EXPECT_LE(maxDifference(fused, apart), 1) << "premultiplied " << premul;
        }
        // Float output converts back: the same values as the stages apart.
        const PixelBuffer fusedF = ctx.render(chained(p), p.extent(), PixelBuffer::Format::RGBA32F);
        const PixelBuffer apartF = ctx.render(oneAtATime(p, ctx), p.extent(), PixelBuffer::Format::RGBA32F);
        const float* f = reinterpret_cast<const float*>(fusedF.data.data());
        const float* g = reinterpret_cast<const float*>(apartF.data.data());
        float worst = 0;
        for (std::size_t i = 0; i < fusedF.data.size() / sizeof(float); ++i) worst = std::max(worst, std::abs(f[i] - g[i]));
        EXPECT_LT(worst, 1.0f / 255);
    }
}

TEST(PerceptualCopy, RendersThroughColourStagesAsThePictureDoes) {
    const Image p = photo();
    // Kept: a window that crosses the translucent band; rendered: all of it,
    // so rows and columns outside the window read through to the picture.
    const Rect window(10, 20, 150, 60);
    for (bool managed : {true, false}) {
        SCOPED_TRACE(managed ? "managed" : "plain");
        const RenderContext ctx(RenderOptions{.cacheIntermediates = false, .colorManaged = managed});
        const Image kept = keepPerceptual(p, window, ctx);
        ASSERT_TRUE(kept.node());
        EXPECT_EQ(kept.extent(), p.extent());
        struct Case {
            std::string name;
            Image over, reference;
        };
        const Case cases[] = {
            {"no stage", kept, p},
            {"colour stages", chained(kept), chained(p)},
            {"a linear stage first", colorControls(exposureAdjust(kept, -0.4), 1.2, 0, 1.1),
             colorControls(exposureAdjust(p, -0.4), 1.2, 0, 1.1)},
        };
        for (const Case& c : cases)
            for (const Rect& r : {window, p.extent()}) {
                SCOPED_TRACE(c.name + (r == window ? ", the window" : ", the whole picture"));
                EXPECT_LE(maxDifference(ctx.render(c.over, r), ctx.render(c.reference, r)), 1);
            }
        // A render with the other colour setting reads the picture itself.
        const RenderContext other(RenderOptions{.cacheIntermediates = false, .colorManaged = !managed});
        EXPECT_EQ(other.render(chained(kept), window).data, other.render(chained(p), window).data);
    }
    const RenderContext ctx;
    EXPECT_FALSE(keepPerceptual(Image(), Rect(0, 0, 10, 10), ctx).node());
    EXPECT_FALSE(keepPerceptual(p, Rect(500, 500, 10, 10), ctx).node()) << "nothing of the picture inside";
}
