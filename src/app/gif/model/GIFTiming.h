#pragma once
#include "app/gif/model/GIFFrameItem.h"

#include <optional>
#include <vector>

// The timing rules of the written file and of playback, free of images.
namespace GIFTiming {

inline constexpr double shortestDelay = 0.02;   // seconds; players round shorter delays up anyway
inline constexpr double longestDelay = 655.35;  // the largest delay a GIF frame can hold
inline constexpr double defaultDelay = 0.12;
inline constexpr int longestLoop = 65535;

// 0.1…8; not-a-number counts as 1.
double clampSpeed(double speedScale);
// 0…65535; a negative count repeats without end (0).
int clampLoopCount(int loopCount);
// Seconds to whole hundredths, at least 2, at most 65535; not-a-number gives the default delay.
int centiseconds(double seconds);

// One image of the written sequence: a frame (source = its index) or the
// in-between image after frame `source`.
struct PlannedImage {
    int source = 0;
    bool inBetween = false;
    double delay = 0;
};

// The sequence the writer produces from `frameCount` frames: delays one per
// frame (a list of another length gives every frame its first entry, or
// 0.12 s when empty), divided by the speed, with the transition's in-between
// images taking their share of the delay of the frame before them.
std::vector<PlannedImage> plan(int frameCount, const std::vector<double>& delays, GIFTransitionEffect transition,
                               double speedScale);

// Playback: the frame that `elapsed` seconds fall on, frames shorter than
// 0.05 s counting 0.05 s and the clock wrapping at the end; nothing when
// there are no frames.
std::optional<int> playheadIndex(const std::vector<double>& durations, double elapsed);

// A duration typed or computed by the user, kept at least 0.05 s; not-a-number gives 0.5 s.
double clampDuration(double seconds);

}  // namespace GIFTiming
