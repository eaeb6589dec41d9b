#pragma once
#include "app/editor/adjustments/ColorAdjustments.h"
#include "platform/imaging/Color.h"
#include "platform/imaging/Image.h"

#include <cstdint>

namespace imaging {
enum class BlendMode;
}

// The light overlay's slice of the record, shared by the two overlay stages.
// The star has a stage of its own: its rays keep a fixed pixel width, so it
// must be drawn at full size, while the other styles scale with the photo.
struct LightOverlay {
    enum Style : std::int64_t { bokeh = 1, star = 2, glow = 4 };  // any other value draws a flare

    double amount = 0;  // 0...1
    double hue = 0.08;  // fraction of a hue turn
    double scale = 1;
    std::int64_t style = 0;
    bool flipH = false;
    bool flipV = false;
    std::int64_t rotate = 0;  // degrees

    static LightOverlay from(const ColorAdjustments& a);
    bool isShown() const { return amount > 0.01; }
    bool isStar() const { return style == star; }
    // Scales below 0.35 (and NaN) draw the 0.35 sizes.
    double drawingScale() const;
};

// Draws the overlay's layer, placed by the photo extent `e`, onto `base` and
// crops the result to `area`.
using LightLayerPainter = imaging::Image (*)(const imaging::Image& base, const LightOverlay& overlay,
                                             const imaging::Rect& e, const imaging::Rect& area);

// The photo with the layer over it: painted straight onto it, or, when the
// overlay is flipped or rotated, painted on black, turned about the photo's
// centre and screened over it.
imaging::Image placeLightOverlay(const imaging::Image& photo, const LightOverlay& overlay, LightLayerPainter paint);

// `layer` blended onto `base` with `mode`, cropped to `area`.
imaging::Image layLightOnto(const imaging::Image& base, const imaging::Image& layer, imaging::BlendMode mode,
                            const imaging::Rect& area);

inline imaging::Color lightColor(double r, double g, double b, double alpha) {
    return imaging::Color(float(r), float(g), float(b), float(alpha));
}
