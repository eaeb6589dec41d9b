/*
 * Checks the GIF timing rules. It covers planning the images to write from frame delays,
 * transition and playback speed, clamping loop counts, speeds, durations and per-frame
 * centiseconds into their allowed ranges, and finding which frame a running clock falls on.
 */
#include "app/gif/model/GIFTiming.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct PlanCase {
    const char* name;
    int frames;
    std::vector<double> delays;
    GIFTransitionEffect transition;
    double speed;
    std::vector<double> expected;  // delay of each written image
};

TEST(GIFTiming, PlansTheWrittenDelays) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Speed divides every delay after clamping to 0.1 to 8: 0.5 s at speed 0 becomes 0.5 / 0.1 = 5
    // s. With a crossfade, each pair of frames gets an in-between image, and a frame plus its
    // in-between add up to the scaled delay, 0.35 + 0.15 = 1 / 2. Delays under 0.02 s are raised
    // to it, and missing or NaN delays fall back to 0.12 s.
    const std::vector<PlanCase> cases = {
        {"short list: every frame takes the first", 3, {0.2, 0.5}, GIFTransitionEffect::none, 1, {0.2, 0.2, 0.2}},
        {"empty list: 0.12 s each", 3, {}, GIFTransitionEffect::none, 1, {0.12, 0.12, 0.12}},
        {"crossfade at speed 2", 2, {1, 1}, GIFTransitionEffect::crossfade, 2, {0.35, 0.15, 0.35}},
        {"fade at speed 2", 2, {1, 1}, GIFTransitionEffect::fade, 2, {0.375, 0.15, 0.375}},
        {"speed 0 behaves as 0.1", 1, {0.5}, GIFTransitionEffect::none, 0, {5.0}},
        {"speed 100 behaves as 8", 1, {0.8}, GIFTransitionEffect::none, 100, {0.1}},
        {"speed NaN behaves as 1", 1, {0.8}, GIFTransitionEffect::none, nan, {0.8}},
        {"0.001 s becomes 0.02 s", 2, {0.001, 0.001}, GIFTransitionEffect::crossfade, 1, {0.02, 0.02, 0.02}},
        {"one frame with crossfade: no factor", 1, {0.5}, GIFTransitionEffect::crossfade, 2, {0.25}},
        {"a NaN delay takes the default", 2, {nan, 0.3}, GIFTransitionEffect::none, 1, {0.12, 0.3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto plan = GIFTiming::plan(c.frames, c.delays, c.transition, c.speed);
        ASSERT_EQ(plan.size(), c.expected.size());
        for (std::size_t i = 0; i < plan.size(); ++i) EXPECT_NEAR(plan[i].delay, c.expected[i], 1e-9) << i;
    }
    const auto cross = GIFTiming::plan(3, {1, 1, 1}, GIFTransitionEffect::crossfade, 1);
    // 3 frames give frame, mix, frame, mix, frame. In-betweens carry the index of the frame they
    // follow.
    ASSERT_EQ(cross.size(), 5u);  // nothing after the last frame, no wrap back to the first
    EXPECT_TRUE(cross[1].inBetween);
    EXPECT_EQ(cross[1].source, 0);
    EXPECT_FALSE(cross[4].inBetween);
    EXPECT_EQ(cross[4].source, 2);
}

TEST(GIFTiming, ClampsLoopsSpeedsAndHundredths) {
    // Loop counts fit the GIF format's 16-bit field, so they are held to 0 to 65535.
    EXPECT_EQ(GIFTiming::clampLoopCount(-3), 0);
    EXPECT_EQ(GIFTiming::clampLoopCount(70000), 65535);
    EXPECT_EQ(GIFTiming::clampLoopCount(7), 7);
    EXPECT_DOUBLE_EQ(GIFTiming::clampSpeed(0), 0.1);
    EXPECT_DOUBLE_EQ(GIFTiming::clampSpeed(100), 8);
    // Results are hundredths of a second: at least 2, at most 65535, and NaN takes the 0.12 s
    // default as 12.
    EXPECT_EQ(GIFTiming::centiseconds(0.001), 2);
    EXPECT_EQ(GIFTiming::centiseconds(0.5), 50);
    EXPECT_EQ(GIFTiming::centiseconds(1e9), 65535);
    EXPECT_EQ(GIFTiming::centiseconds(std::numeric_limits<double>::quiet_NaN()), 12);
    // Durations under 0.05 s are raised to it, and a NaN duration becomes 0.5 s.
    EXPECT_DOUBLE_EQ(GIFTiming::clampDuration(0.01), 0.05);
    EXPECT_DOUBLE_EQ(GIFTiming::clampDuration(std::numeric_limits<double>::quiet_NaN()), 0.5);
}

TEST(GIFTiming, PlayheadFollowsTheClock) {
    const std::vector<double> three = {0.5, 0.5, 0.5};
    // With three 0.5 s frames, 0.6 s lands in frame 1 and 1.2 s in frame 2. 1.55 s passes the 1.5
    // s total and wraps to 0.05 s, which is frame 0.
    struct Case { double elapsed; int index; };
    // 12 ticks of 0.05 s land on frame 1; 31 ticks wrap back to frame 0.
    for (const Case c : {Case{0.0, 0}, Case{12 * 0.05, 1}, Case{31 * 0.05, 0}, Case{1.2, 2}})
        EXPECT_EQ(GIFTiming::playheadIndex(three, c.elapsed), c.index) << c.elapsed;
    // A zero-length frame counts as 0.05 s.
    EXPECT_EQ(GIFTiming::playheadIndex({0.0, 0.5}, 0.04), 0);
    EXPECT_EQ(GIFTiming::playheadIndex({0.0, 0.5}, 0.06), 1);
    // With no frames there is no playhead, so the result is nullopt, not index 0.
    EXPECT_EQ(GIFTiming::playheadIndex({}, 1.0), std::nullopt);
}

}  // namespace
