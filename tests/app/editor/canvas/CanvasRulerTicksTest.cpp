/*
 * Tests the ruler tick maths: stepFor picks major and minor steps from the extent in pixels,
 * ticks(extent, length) lists tick values with positions scaled into the ruler length, and
 * placement puts the top, left and corner strips beside the photo while clamping them onto the
 * canvas.
 */
#include "app/editor/canvas/CanvasRulerTicks.h"

#include <gtest/gtest.h>
#include <limits>

using namespace CanvasRulerTicks;

namespace {
std::vector<long long> labels(double extent) {
    std::vector<long long> out;
    for (const Tick& t : ticks(extent, 500)) if (t.labelled) out.push_back(t.value);
    return out;
}
}  // namespace

TEST(CanvasRulerTicks, StepIsTheRoundNumberAtLeastAnEighthOfTheExtent) {
    struct Case { double extent; long long step, minor; };
    // The major step is the smallest of 10, 20, 50, 100… (1, 2, 5 times a power of ten, at least
    // 10) that reaches extent / 8, and the minor step is a fifth of it. For example, 80 / 8 = 10
    // gives 10, but 81 / 8 = 10.125 gives 20, and 1000 / 8 = 125 gives 200. Extents of 1, 0,
    // negative or NaN fall back to 10 and 2.
    const Case cases[] = {
        {60, 10, 2},     {80, 10, 2},   {81, 20, 4},     {800, 100, 20},  {1000, 200, 40},
        {1920, 500, 100}, {4000, 500, 100}, {4001, 1000, 200}, {6000, 1000, 200}, {1, 10, 2},
        {0, 10, 2},      {-5, 10, 2},   {std::numeric_limits<double>::quiet_NaN(), 10, 2},
        {1e9, 200000000, 40000000},
    };
    for (const Case& c : cases) {
        const Step s = stepFor(c.extent);
        EXPECT_EQ(s.major, c.step) << c.extent;
        EXPECT_EQ(s.minor, c.minor) << c.extent;
    }
}

TEST(CanvasRulerTicks, LabelsAndLastTick) {
    // The tick at 0 is never labelled, and labels stop at the last multiple within the extent:
    // 1920 ends at 1500.
    EXPECT_EQ(labels(60), (std::vector<long long>{10, 20, 30, 40, 50, 60}));
    EXPECT_EQ(labels(800), (std::vector<long long>{100, 200, 300, 400, 500, 600, 700, 800}));
    EXPECT_EQ(labels(1000), (std::vector<long long>{200, 400, 600, 800, 1000}));
    EXPECT_EQ(labels(1920), (std::vector<long long>{500, 1000, 1500}));
    EXPECT_EQ(labels(4000), (std::vector<long long>{500, 1000, 1500, 2000, 2500, 3000, 3500, 4000}));

    // 1000 px: a tick every 40, the last one on the right edge.
    const auto t = ticks(1000, 250);
    // Minor step 40 over 0…1000 gives 26 ticks; the major ticks at 0, 200 … 1000 make 6, and
    // position is value × 250 / 1000.
    ASSERT_EQ(t.size(), 26u);
    EXPECT_EQ(t.back().value, 1000);
    EXPECT_DOUBLE_EQ(t.back().position, 250);
    EXPECT_TRUE(t.front().major);
    EXPECT_FALSE(t.front().labelled);
    int majors = 0;
    for (const Tick& k : t) majors += k.major;
    EXPECT_EQ(majors, 6);
    // 1920: minor ticks go on to 1900, past the last label.
    EXPECT_EQ(ticks(1920, 100).back().value, 1900);
}

TEST(CanvasRulerTicks, ZoomChangesSpacingOnlyAndCountStaysBounded) {
    const auto at100 = ticks(1000, 500), at400 = ticks(1000, 2000);
    ASSERT_EQ(at100.size(), at400.size());
    for (size_t i = 0; i < at100.size(); ++i) {
        EXPECT_EQ(at100[i].value, at400[i].value);
        EXPECT_DOUBLE_EQ(at400[i].position, 4 * at100[i].position);
    }
    for (double e : {1.0, 79.0, 81.0, 999.0, 12345.0, 6000.0, 1e7}) {
        const auto t = ticks(e, 100);
        // With the major step at least extent / 8, at most 8 labels fit, and five minor ticks per
        // major step give at most 40 intervals plus the tick at 0.
        EXPECT_LE(t.size(), 41u) << e;
        int labelled = 0;
        for (const Tick& k : t) labelled += k.labelled;
        EXPECT_LE(labelled, 8) << e;
    }
    // No pixel size: only the unlabelled tick at 0.
    const auto none = ticks(0, 100);
    ASSERT_EQ(none.size(), 1u);
    EXPECT_FALSE(none[0].labelled);
}

TEST(CanvasRulerTicks, StripsFollowThePhotoButStayOnTheCanvas) {
    // Photo well inside the canvas: strips sit just outside its top and left edges.
    Placement p = placement(QRectF(100, 80, 400, 300));
    // The strips are 22 units thick: 80 − 22 = 58 for the top strip and 100 − 22 = 78 for the
    // left.
    EXPECT_EQ(p.top, QRectF(100, 58, 400, 22));
    EXPECT_EQ(p.left, QRectF(78, 80, 22, 300));
    EXPECT_EQ(p.corner, QRectF(78, 58, 22, 22));
    // Photo top edge 10 points below the canvas top, left edge far off to the left.
    p = placement(QRectF(-300, 10, 1600, 900));
    // The top strip would start at 10 − 22 = −12, so it is clamped to 0 and overlaps the photo;
    // the left strip, at −322, is clamped to 0 the same way.
    EXPECT_EQ(p.top, QRectF(-300, 0, 1600, 22));
    EXPECT_EQ(p.left, QRectF(0, 10, 22, 900));
    EXPECT_EQ(p.corner, QRectF(0, 0, 22, 22));
}
