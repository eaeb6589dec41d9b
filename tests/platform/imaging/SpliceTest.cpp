#include "platform/imaging/Splice.h"

#include "ImagingTestUtil.h"

#include "platform/imaging/Filters.h"
#include "platform/imaging/RenderContext.h"
#include "platform/imaging/detail/Node.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace imaging;
using imaging::testutil::redAt;

namespace {

// A constant colour that counts the pixels it is asked for.
class CountingNode final : public detail::Node {
public:
    CountingNode(const Rect& extent, float value, std::atomic<long>& asked)
        : Node(extent), value_(value), asked_(asked) {}
    void evalRegion(const detail::EvalContext&, const detail::IRect& r, float* out, std::ptrdiff_t stride) const override {
        asked_ += long(r.w) * r.h;
        for (int j = 0; j < r.h; ++j)
            for (int i = 0; i < r.w * 4; ++i) out[j * stride + i] = i % 4 == 3 ? 1.0f : value_;
    }

private:
    float value_;
    std::atomic<long>& asked_;
};
}  // namespace

TEST(ImagingSplice, PatchesReplaceTheBaseWhereTheyLieAndOnlyWhatShowsIsEvaluated) {
    std::atomic<long> baseAsked{0}, patchAsked{0};
    const Image base(std::make_shared<CountingNode>(Rect(0, 0, 100, 80), 0.25f, baseAsked));
    const Image patch(std::make_shared<CountingNode>(Rect(10, 20, 30, 10), 0.75f, patchAsked));
    // A half-transparent patch replaces; it is not composited.
    const Image clear = constantColor(Color::linear(0.8f, 0, 0, 0.5f)).cropped(Rect(60, 60, 5, 5));
    const Image out = spliced(base, {patch, clear});
    EXPECT_EQ(out.extent(), base.extent());

    static const RenderContext ctx(RenderOptions{.cacheIntermediates = false, .colorManaged = false});
    const PixelBuffer all = ctx.render(out, out.extent(), PixelBuffer::Format::RGBA32F);
    ASSERT_FALSE(all.isNull());
    EXPECT_EQ(baseAsked.load(), 100 * 80 - 30 * 10 - 5 * 5);
    EXPECT_EQ(patchAsked.load(), 30 * 10);
    EXPECT_FLOAT_EQ(redAt(out, 5, 5), 0.25f);
    EXPECT_FLOAT_EQ(redAt(out, 10, 20), 0.75f);
    EXPECT_FLOAT_EQ(redAt(out, 39, 29), 0.75f);
    EXPECT_FLOAT_EQ(redAt(out, 40, 29), 0.25f);
    EXPECT_FLOAT_EQ(redAt(out, 62, 62), 0.4f);  // premultiplied; over the base it would be 0.525
    EXPECT_FLOAT_EQ(ctx.readPixel(out, Point{62.5, 62.5})[3], 0.5f);
}

TEST(ImagingSplice, LaterPatchesWinAndPatchesOutsideTheBaseAreDropped) {
    const Image base = constantColor(Color::linear(0.1f, 0, 0)).cropped(Rect(0, 0, 20, 20));
    const Image first = constantColor(Color::linear(0.4f, 0, 0)).cropped(Rect(0, 0, 10, 10));
    const Image second = constantColor(Color::linear(0.9f, 0, 0)).cropped(Rect(5, 5, 10, 10));
    const Image outside = constantColor(Color::linear(1, 1, 1)).cropped(Rect(50, 50, 10, 10));
    const Image out = spliced(base, {first, second, outside});
    EXPECT_EQ(out.extent(), base.extent());
    EXPECT_FLOAT_EQ(redAt(out, 2, 2), 0.4f);
    EXPECT_FLOAT_EQ(redAt(out, 7, 7), 0.9f);
    EXPECT_FLOAT_EQ(redAt(out, 18, 18), 0.1f);
    EXPECT_TRUE(spliced(base, {outside}).isSameRecipe(base));
    EXPECT_TRUE(spliced(base, {}).isSameRecipe(base));
}
