/*
 * Pure image recipes behind the tone and colour dialogs. Levels and curves become five-point tone
 * curves, colour balance and the channel mixer become colour matrices, and selective colour blends
 * a hue-turned, re-saturated copy with its input. Each result is cropped to its input's extent, so
 * filters that spread never grow the photo. NaN and out-of-range values are limited toward neutral
 * here.
 */
#include "app/editor/adjustments/ToneRecipes.h"

#include "platform/imaging/Filters.h"
#include "platform/imaging/FiltersTone.h"

#include <algorithm>
#include <cmath>

namespace ToneRecipes {

namespace {

imaging::Image cropTo(const imaging::Image& image, const imaging::Image& like) {
    return imaging::crop(image, like.extent());
}

// The shift is limited to ±0.18. For example, 0.5 gives 0.09, 3 gives 0.18, and NaN gives 0.
double limitShift(double v) { return 0.18 * std::clamp(std::isnan(v) ? 0.0 : v, -1.0, 1.0); }

}  // namespace

std::array<imaging::Point, 5> levelsPoints(double black, double gamma, double white) {
    // NaN falls to the neutral end of each limit.
    const double g = std::isnan(gamma) ? 1.0 : std::max(gamma, 0.1);
    // Black is capped at 0.98 so that b + 0.02 stays at most 1, which keeps the clamp bounds for
    // white in order.
    const double b = std::isnan(black) ? 0.0 : std::clamp(black, 0.0, 0.98);
    const double w = std::isnan(white) ? 1.0 : std::clamp(white, b + 0.02, 1.0);
    std::array<imaging::Point, 5> points;
    // Example with black 0.3, gamma 2 and white 0.8: x = 0 and 0.25 map to 0, x = 0.5 maps to
    // 0.4^0.5 ≈ 0.632, x = 0.75 maps to 0.9^0.5 ≈ 0.949, and x = 1 maps to 1.
    for (int i = 0; i < 5; ++i) {
        const double x = i / 4.0;
        double y;
        if (x <= b)
            y = 0;
        else if (x >= w)
            y = 1;
        else
            y = std::pow((x - b) / (w - b), 1.0 / g);
        points[i] = {x, y};
    }
    return points;
}

imaging::Image applyLevelsStretch(const imaging::Image& to, double black, double gamma, double white) {
    return cropTo(imaging::toneCurve(to, levelsPoints(black, gamma, white)), to);
}

std::array<imaging::Point, 5> curvePoints(const std::vector<double>& yValues) {
    std::array<imaging::Point, 5> points;
    for (int i = 0; i < 5; ++i) {
        // Example: {0.1, 0.3} gives y values 0.1, 0.3, 0.5, 0.75 and 1. Values beyond the fifth
        // are ignored.
        double y = i < int(yValues.size()) ? yValues[size_t(i)] : i / 4.0;
        y = std::isnan(y) ? 0.0 : std::clamp(y, 0.0, 1.0);
        points[i] = {i / 4.0, y};
    }
    return points;
}

imaging::Image applyToneCurve(const imaging::Image& to, bool liftShadows) {
    // The lifted curve raises black to 0.05 and lifts the low points by about 0.02 to 0.03.
    const std::array<imaging::Point, 5> points =
        liftShadows ? std::array<imaging::Point, 5>{{{0, 0.05}, {0.25, 0.28}, {0.5, 0.52}, {0.75, 0.78}, {1, 1}}}
                    : imaging::identityToneCurvePoints();
    return cropTo(imaging::toneCurve(to, points), to);
}

imaging::Image colorBalanceImage(const imaging::Image& image, double cyanRed, double magentaGreen, double yellowBlue) {
    const double r = limitShift(cyanRed), g = limitShift(magentaGreen), b = limitShift(yellowBlue);
    // For example, cyanRed 0.5 gives r = 0.09, so the red gain is 1.0315 and the red bias is
    // 0.0072. Alpha passes through unchanged.
    return cropTo(imaging::colorMatrix(image, {1 + 0.35 * r, 0, 0, 0}, {0, 1 + 0.35 * g, 0, 0}, {0, 0, 1 + 0.35 * b, 0},
                                       {0, 0, 0, 1}, {0.08 * r, 0.08 * g, 0.08 * b, 0}),
                  image);
}

// Coefficients pass through unlimited, and the bias is zero.
imaging::Image channelMixerImage(const imaging::Image& image, const ChannelMix& m) {
    return cropTo(imaging::colorMatrix(image, {m.redFromR, m.redFromG, m.redFromB, 0},
                                       {m.greenFromR, m.greenFromG, m.greenFromB, 0},
                                       {m.blueFromR, m.blueFromG, m.blueFromB, 0}, {0, 0, 0, 1}, {0, 0, 0, 0}),
                  image);
}

double selectiveColorKeep(double hueWidth, double satDelta, double lightDelta) {
    const double t = 0.5 * hueWidth + std::abs(satDelta) + std::abs(lightDelta);
    if (std::isnan(t)) return 0.85;
    return t < 0.25 ? 0.25 : std::min(t, 0.85);
}

imaging::Image selectiveColorImage(const imaging::Image& image, double hueCenter, double hueWidth, double satDelta,
                                   double lightDelta) {
    // A value that is not a number changes nothing rather than blanking the photo.
    auto finiteOr = [](double v, double fallback) { return std::isfinite(v) ? v : fallback; };
    hueCenter = finiteOr(hueCenter, 0.5);
    hueWidth = finiteOr(hueWidth, 0);
    satDelta = finiteOr(satDelta, 0);
    lightDelta = finiteOr(lightDelta, 0);
    // A center of 0.5 turns nothing. For example, center 0.75 with width 0.4 gives 0.25π × 0.4 =
    // 0.1π. Widths above 1 count as 1.
    const float angle = float((hueCenter - 0.5) * M_PI) * float(std::min(hueWidth, 1.0));
    const imaging::Image turned = cropTo(imaging::hueAdjust(image, angle), image);
    const imaging::Image controlled =
        cropTo(imaging::colorControls(turned, std::max(1 + satDelta, 0.0), 0.35 * lightDelta, 1), image);
    return cropTo(imaging::dissolveTransition(controlled, image, selectiveColorKeep(hueWidth, satDelta, lightDelta)),
                  image);
}

}  // namespace ToneRecipes
