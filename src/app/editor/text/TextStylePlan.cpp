/*
 * Turns a text style record and an image size into a TextStylePlan for drawing, leaving the record
 * unchanged. Every number is first made finite, then clamped to a range tied to the image's long
 * edge or to 0 to 1. The text and outline colours are built before the effects, because each
 * effect takes its colour from one of them. An effect's optional is filled only when its switch is
 * on, so a plan with every switch off has no effect layers.
 */
#include "app/editor/text/TextStylePlan.h"

#include <algorithm>
#include <cmath>

namespace {

// NaN and infinities fall back to `fallback`; every finite value passes through unchanged.
double finiteOr(double v, double fallback) { return std::isfinite(v) ? v : fallback; }
double clamp01(double v) { return std::clamp(finiteOr(v, 0), 0.0, 1.0); }
// Symmetric bound, e.g. bounded(5000, 1000) gives 1000 and bounded(NaN, 1000) gives 0; negative
// values stay negative.
double bounded(double v, double limit) { return std::clamp(finiteOr(v, 0), -limit, limit); }

// Each channel is clamped before conversion, so fromRgbF never gets a value outside 0 to 1.
QColor color(double r, double g, double b, double a) {
    return QColor::fromRgbF(float(clamp01(r)), float(clamp01(g)), float(clamp01(b)), float(clamp01(a)));
}
// Replaces the alpha outright rather than scaling the colour's existing alpha.
QColor withAlpha(QColor c, double a) {
    c.setAlphaF(float(clamp01(a)));
    return c;
}

// Effect parameters bounded for drawing; the record keeps what it holds.
TextEffectParams boundedParams(const TextEffectParams& p, double offsetLimit) {
    return {bounded(p.size, TextStylePlan::maxEffectSize), bounded(p.chokeSpread, TextStylePlan::maxEffectSize),
            clamp01(p.opacity), bounded(p.offsetX, offsetLimit), bounded(p.offsetY, offsetLimit)};
}

}  // namespace

TextStylePlan TextStylePlan::make(const TextOverlaySettings& s, double W, double H) {
    TextStylePlan plan;
    // At least 1, and a non-finite size counts as 1: 4000 × 3000 gives 4000, while NaN × 0 gives
    // 1.
    const double longEdge = std::max({finiteOr(W, 1), finiteOr(H, 1), 1.0});
    const double opacity = clamp01(s.opacity);
    const double offsetLimit = 4 * longEdge;

    // A non-finite size becomes 96; on a 4000-pixel long edge the cap is 16000.
    plan.fontSize = std::clamp(finiteOr(s.fontSize, 96), 1.0, 4 * longEdge);
    const double letterSpacing = bounded(s.letterSpacing, longEdge);
    // Kern stays empty for spacing within ±0.01; otherwise it is 35% of it, e.g. 20 gives 7
    // pixels.
    if (std::fabs(letterSpacing) > 0.01) plan.kern = 0.35 * letterSpacing;
    plan.alignment = s.alignment >= 0 && s.alignment <= 3 ? s.alignment : 1;
    plan.lineSpacing = std::clamp(finiteOr(s.lineSpacing, 0), 0.0, 4 * longEdge);
    plan.underline = s.underline;
    plan.strikethrough = s.strikethrough;

    plan.positionX = std::clamp(finiteOr(s.positionX, 0.5), -100.0, 100.0);
    plan.positionY = std::clamp(finiteOr(s.positionY, 0.5), -100.0, 100.0);
    plan.skew = s.transformSkew;
    // fmod keeps the sign: −450 gives −90 and 720 gives 0.
    plan.angle = std::fmod(finiteOr(s.angle, 0), 360.0);
    plan.flipH = s.flipH;
    plan.flipV = s.flipV;

    // Only red, green and blue are read from the record; alpha comes from the style's opacity.
    plan.textColor = color(s.color.red, s.color.green, s.color.blue, opacity);
    plan.outlineColor = color(s.outlineColor.red, s.outlineColor.green, s.outlineColor.blue, opacity);

    plan.finalFill = plan.textColor;
    // A fixed warm mapping of the text colour: white gives (1.0, 0.70, 0.35) and black gives
    // (0.45, 0.35, 0.15).
    if (s.useGradient)
        plan.finalFill = color(std::min(0.55 * clamp01(s.color.red) + 0.45, 1.0),
                               std::min(0.35 * clamp01(s.color.green) + 0.35, 1.0),
                               std::min(0.2 * clamp01(s.color.blue) + 0.15, 1.0), opacity);
    plan.finalStrokeWidth = s.outline || s.shadow ? -3.5 : 0;
    // The shadow switch also turns on the drop shadow. Its blur is size plus 8% of choke or
    // spread, e.g. 20 and 50 give 24, capped at maxShadowBlur. Its alpha is the effect's own
    // opacity, not multiplied by the text opacity.
    if (s.dropShadow || s.shadow) {
        const TextEffectParams p = boundedParams(s.dropShadowParams, offsetLimit);
        plan.dropShadow = DropShadow{p.offsetX, p.offsetY,
                                     std::clamp(p.size + 0.08 * p.chokeSpread, 0.0, maxShadowBlur),
                                     withAlpha(plan.outlineColor, p.opacity)};
    }

    plan.overlayPanel = s.overlaysMasks;
    if (s.showBackground)
        plan.background = color(s.backgroundColor.red, s.backgroundColor.green, s.backgroundColor.blue, 0.75 * opacity);
    if (s.longShadow) plan.longShadow = withAlpha(plan.outlineColor, 0.35 * opacity);
    if (s.outerGlow) {
        const TextEffectParams p = boundedParams(s.outerGlowParams, offsetLimit);
        // The radius is never under 1.5: size 10 with choke 25 gives 4.5 + 1.0 = 5.5.
        plan.outerGlow = Glow{std::max(0.45 * p.size + 0.04 * p.chokeSpread, 1.5), p.offsetX, p.offsetY,
                              withAlpha(plan.textColor, 0.35 * p.opacity * opacity)};
    }
    plan.emboss = s.emboss;
    if (s.innerGlow) {
        const TextEffectParams p = boundedParams(s.innerGlowParams, offsetLimit);
        const double a = p.opacity * opacity;
        // Size 10 with choke 0 gives k = 8, so the second pass strokes at 11.6 with 55% of the
        // alpha.
        const double k = std::max(0.8 * p.size + 0.03 * p.chokeSpread, 2.0);
        const QColor T = plan.textColor;
        plan.innerGlow = Inner{{p.offsetX, p.offsetY, withAlpha(T, a), withAlpha(T, std::min(1.2 * a, 1.0)), k},
                               {p.offsetX, p.offsetY, withAlpha(T, 0.55 * a), withAlpha(T, 0.55 * a), 1.45 * k}};
    }
    if (s.innerShadow) {
        const TextEffectParams p = boundedParams(s.innerShadowParams, offsetLimit);
        const double a = p.opacity * opacity;
        // Size 10 with choke 0 gives k = 6.5. The second pass lies 1.6 times as far out and
        // strokes at 8.775.
        const double k = std::max(0.65 * p.size + 0.04 * p.chokeSpread, 2.0);
        const QColor black(Qt::black);
        plan.innerShadow =
            Inner{{p.offsetX, p.offsetY, withAlpha(black, a), withAlpha(black, std::min(1.15 * a, 1.0)), k},
                  {1.6 * p.offsetX, 1.6 * p.offsetY, withAlpha(black, 0.55 * a), withAlpha(black, 0.7 * a), 1.35 * k}};
    }
    plan.blendMode = PaintBlendModes::fromDisplayName(s.blendModeName);
    return plan;
}
