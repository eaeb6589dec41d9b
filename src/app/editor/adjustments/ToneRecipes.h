#pragma once
#include "platform/imaging/Geometry.h"
#include "platform/imaging/Image.h"

#include <array>
#include <vector>

// The pixel recipes behind the tone and colour dialogs, as pure functions so
// the effect catalogue can run them with its own fixed values. Each returns a
// lazy image cropped to its input's extent.
namespace ToneRecipes {

// The five points of the levels curve at x = 0, 0.25, 0.5, 0.75, 1: gamma at
// least 0.1, black within 0...0.98, white within black + 0.02...1; y = 0 up to
// black, 1 from white on, ((x − black) / (white − black))^(1 / gamma) between.
std::array<imaging::Point, 5> levelsPoints(double black, double gamma, double white);
imaging::Image applyLevelsStretch(const imaging::Image& to, double black, double gamma, double white);

// The five points of the curves dialog: y_i = yValues[i] where given, else
// i / 4; each clamped to 0...1, a value that is not a number becoming 0.
std::array<imaging::Point, 5> curvePoints(const std::vector<double>& yValues);

// The preset curve: with liftShadows the shadows lift (0 → 0.05, 0.25 → 0.28,
// 0.5 → 0.52, 0.75 → 0.78), otherwise the identity.
imaging::Image applyToneCurve(const imaging::Image& to, bool liftShadows);

// Colour balance: each shift limited to −1...1 and scaled by 0.18 (s); every
// channel c becomes c × (1 + 0.35 s) + 0.08 s, channels never mixing.
imaging::Image colorBalanceImage(const imaging::Image& image, double cyanRed, double magentaGreen, double yellowBlue);

// Output channels as weighted sums of the source red, green and blue (no
// limits, no bias); alpha kept.
struct ChannelMix {
    double redFromR = 1, redFromG = 0, redFromB = 0;
    double greenFromR = 0, greenFromG = 1, greenFromB = 0;
    double blueFromR = 0, blueFromG = 0, blueFromB = 1;
};
imaging::Image channelMixerImage(const imaging::Image& image, const ChannelMix& mix);

// Turns the hue by (hueCenter − 0.5) π min(hueWidth, 1), sets saturation
// max(1 + satDelta, 0) and brightness 0.35 lightDelta, then keeps t of the
// untouched image, t = 0.5 hueWidth + |satDelta| + |lightDelta| within
// 0.25...0.85. The whole image alike: no pixel is chosen by its own hue.
imaging::Image selectiveColorImage(const imaging::Image& image, double hueCenter, double hueWidth, double satDelta,
                                   double lightDelta);
// The share t of the untouched image above.
double selectiveColorKeep(double hueWidth, double satDelta, double lightDelta);

}  // namespace ToneRecipes
