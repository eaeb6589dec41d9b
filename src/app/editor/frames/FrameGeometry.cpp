/*
 * Works out how much border each frame style puts around a photo of a given size and where the
 * photo then sits on the framed canvas. metrics() picks a margin from the photo's width or height,
 * with a pixel floor, per style. layout() adds those margins to get whole-pixel canvas sides and
 * the photo's whole-pixel origin. fitsLimit() checks that result against maxCanvasSide.
 */
#include "app/editor/frames/FrameGeometry.h"

#include <algorithm>
#include <cmath>

namespace FrameGeometry {

FrameMetrics metrics(PhotoFrameStyle style, double W, double H) {
    using S = PhotoFrameStyle;
    // FrameMetrics is {left, right, top, bottom, thickness}, so all() uses m for every margin and
    // for the thickness, and deepBottom() multiplies only the bottom; for example a 1000-wide
    // polaroid gets m = 40 and a bottom of 88.
    auto all = [](double m) { return FrameMetrics{m, m, m, m, m}; };
    auto deepBottom = [](double m, double factor) { return FrameMetrics{m, m, m, factor * m, m}; };
    // Horizontal bars leave the sides at zero and size from the height; vertical bars do the
    // opposite and size from the width.
    auto horizontalBars = [](double m) { return FrameMetrics{0, 0, m, m, m}; };
    auto verticalBars = [](double m) { return FrameMetrics{m, m, 0, 0, m}; };
    switch (style) {
    case S::none:
    case S::thinWhite:
    case S::thinBlack:
    case S::neonBlue:
    case S::roundedSoft:
    case S::newspaper:
    case S::vintageFade: return all(std::max(0.025 * W, 12.0));
    case S::matteIvory:
    case S::wood:
    case S::goldOrnate:
    case S::galleryWhite:
    case S::galleryBlack:
    case S::shadowBox:
    case S::ornateSilver:
    case S::canvasStretch:
    case S::insetFrame:
    case S::rusticBarn: return all(std::max(0.06 * W, 28.0));
    case S::polaroid: return deepBottom(std::max(0.04 * W, 18.0), 2.2);
    case S::filmStrip: return all(std::max(0.05 * W, 24.0));
    case S::scrapbook:
    case S::metalChrome:
    case S::softPink: return deepBottom(std::max(0.045 * W, 22.0), 1.3);
    case S::letterboxThinH: return horizontalBars(std::max(0.06 * H, 10.0));
    case S::letterboxMidH: return horizontalBars(std::max(0.12 * H, 18.0));
    case S::letterboxThickH:
    case S::letterboxCinema:
    case S::colorBarRed:
    case S::colorBarBlue: return horizontalBars(std::max(0.18 * H, 28.0));
    case S::letterboxThinV: return verticalBars(std::max(0.06 * W, 10.0));
    case S::letterboxMidV: return verticalBars(std::max(0.12 * W, 18.0));
    case S::letterboxThickV: return verticalBars(std::max(0.18 * W, 28.0));
    case S::doubleBorderWhite:
    case S::doubleBorderBlack:
    case S::tripleBorder:
    case S::greekKeyWhite:
    case S::greekKeyBlack:
    case S::greekKeyGold:
    case S::dashedBorder:
    case S::dottedBorder: return all(std::max(0.04 * W, 20.0));
    case S::thickWhite:
    case S::thickBlack: return all(std::max(0.08 * W, 36.0));
    case S::cornerBracketsWhite:
    case S::cornerBracketsBlack:
    case S::cornerBracketsGold:
    case S::lCornersWhite:
    case S::lCornersBlack: {
        // Brackets keep a narrow margin but draw with a thicker stroke: at W = 1000 the margins
        // are 15 and the thickness is 40.
        const double m = std::max(0.015 * W, 8.0);
        return FrameMetrics{m, m, m, m, std::max(0.04 * W, 16.0)};
    }
    case S::photoMountWhite:
    case S::photoMountBlack:
    case S::photoMountIvory:
    case S::photoMountTape:
    case S::photoMountCorners: return all(std::max(0.07 * W, 32.0));
    }
    // Reached only by a value outside the enum; it gives no frame at all.
    return all(0);
}

FrameLayout layout(PhotoFrameStyle style, double W, double H) {
    FrameLayout l;
    l.metrics = metrics(style, W, H);
    const FrameMetrics& m = l.metrics;
    // Truncation keeps the canvas integral; for example 1000 + 40 + 40 gives 1080, and a polaroid
    // 800 high gives 800 + 40 + 88 = 928.
    const double cw = std::trunc(W + m.left + m.right);
    const double ch = std::trunc(H + m.top + m.bottom);
    // Photos reach here bounded (at most 30000 a side), so these stay small;
    // the clamp only keeps a stray value from overflowing.
    l.canvasWidth = int(std::clamp(std::isfinite(cw) ? cw : 0.0, 0.0, 1e9));
    l.canvasHeight = int(std::clamp(std::isfinite(ch) ? ch : 0.0, 0.0, 1e9));
    // With y up, the bottom margin is the photo's distance from y = 0; flooring puts the photo on
    // whole pixels, so the 1000 × 800 polaroid lands at (40, 88).
    l.photoRect = imaging::Rect(std::floor(m.left), std::floor(m.bottom), W, H);
    return l;
}

// Sides beyond the limit, including ones clamped to 1e9, make this false.
bool fitsLimit(const FrameLayout& layout) {
    return layout.canvasWidth <= maxCanvasSide && layout.canvasHeight <= maxCanvasSide;
}

}  // namespace FrameGeometry
