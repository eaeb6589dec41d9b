/*
 * Computes timing from plain numbers: clamps for speed, loop count and durations, the delays of
 * each written image, and which frame a playback clock falls on. Every floating-point input has a
 * not-a-number fallback.
 */
#include "app/gif/model/GIFTiming.h"

#include <algorithm>
#include <cmath>

namespace GIFTiming {

double clampSpeed(double speedScale) {
    if (std::isnan(speedScale)) return 1.0;
    return std::clamp(speedScale, 0.1, 8.0);
}

int clampLoopCount(int loopCount) { return std::clamp(loopCount, 0, longestLoop); }

int centiseconds(double seconds) {
    if (std::isnan(seconds)) seconds = defaultDelay;
    seconds = std::clamp(seconds, shortestDelay, longestDelay);
    // Example: 0.125 s becomes 12.5, which rounds away from zero to 13, while 0.001 s is first
    // raised to 0.02 and gives 2.
    return std::clamp(int(std::lround(seconds * 100.0)), 2, 65535);
}

namespace {
// Makes a delay usable before the speed division: not-a-number becomes 0.12 s, and anything above
// 655.35 s is capped.
double sane(double d) {
    if (std::isnan(d)) return defaultDelay;
    return std::min(d, longestDelay);
}
}  // namespace

std::vector<PlannedImage> plan(int frameCount, const std::vector<double>& delays, GIFTransitionEffect transition,
                               double speedScale) {
    std::vector<PlannedImage> out;
    if (frameCount <= 0) return out;
    std::vector<double> d = delays;
    if (int(d.size()) != frameCount) d.assign(std::size_t(frameCount), delays.empty() ? defaultDelay : delays.front());
    const double speed = clampSpeed(speedScale);
    std::vector<double> scaled(d.size());
    for (std::size_t i = 0; i < d.size(); ++i) scaled[i] = std::max(sane(d[i]) / speed, shortestDelay);

    if (transition == GIFTransitionEffect::none || frameCount < 2) {
        for (int i = 0; i < frameCount; ++i) out.push_back({i, false, scaled[std::size_t(i)]});
        return out;
    }
    // Example: three frames of 0.5 s at speed 2 give 0.25 s each. With crossfade, each frame keeps
    // 0.175 s, and a 0.075 s in-between image follows frames 0 and 1, five images in all. Fade
    // keeps 0.75, so a frame plus its in-between runs 5 % longer than the frame alone.
    const double factor = transition == GIFTransitionEffect::crossfade ? 0.7 : 0.75;
    for (int i = 0; i < frameCount; ++i) {
        const double s = scaled[std::size_t(i)];
        out.push_back({i, false, std::max(s * factor, shortestDelay)});
        if (i + 1 < frameCount) out.push_back({i, true, std::max(s * 0.3, shortestDelay)});
    }
    return out;
}

std::optional<int> playheadIndex(const std::vector<double>& durations, double elapsed) {
    if (durations.empty()) return std::nullopt;
    auto len = [](double d) { return std::isnan(d) ? 0.05 : std::max(d, 0.05); };
    double total = 0;
    for (double d : durations) total += len(d);
    if (!(total > 0) || !std::isfinite(total) || !std::isfinite(elapsed)) return 0;
    // Wraps the clock into 0…total, negative elapsed included. With durations 0.5, 0.01 and 0.5
    // the total is 1.05, so 1.58 s wraps to 0.53. That is past frame 0's 0.5 and inside frame 1's
    // raised 0.05, so the result is index 1.
    double t = std::fmod(elapsed, total);
    if (t < 0) t += total;
    for (std::size_t i = 0; i < durations.size(); ++i) {
        const double d = len(durations[i]);
        if (t < d) return int(i);
        t -= d;
    }
    return 0;
}

double clampDuration(double seconds) {
    if (std::isnan(seconds)) return 0.5;
    return std::clamp(seconds, 0.05, longestDelay);
}

}  // namespace GIFTiming
