#include "app/editor/brush/BrushDabKernels.h"

#include <algorithm>
#include <array>
#include <cmath>

// The one dispatching operation: brush values normalised, then one row per
// studio tool naming the kernel that paints its dab.

using namespace imaging;

namespace {

// Past this an image of the program is covered many times over; the cap
// keeps an infinite radius from reaching a render.
constexpr double kMaxRadius = 1.0e6;

double fraction(double percent) { return std::isnan(percent) ? 0.05 : std::clamp(percent / 100, 0.05, 1.0); }
double finiteOr(double v, double fallback) { return std::isfinite(v) ? v : fallback; }
QPointF finiteOr(QPointF v) { return std::isfinite(v.x()) && std::isfinite(v.y()) ? v : QPointF(); }

// Values a render or a whole-pixel conversion reads, made finite.
BrushDabSettings finiteSettings(const BrushDabSettings& in) {
    BrushDabSettings s = in;
    s.paintColor = {finiteOr(in.paintColor.red, 0), finiteOr(in.paintColor.green, 0), finiteOr(in.paintColor.blue, 0),
                    finiteOr(in.paintColor.alpha, 1)};
    s.cloneOffset = finiteOr(in.cloneOffset);
    s.strokeDelta = finiteOr(in.strokeDelta);
    s.tipRotate = finiteOr(in.tipRotate, 0);
    s.scatterAspect = finiteOr(in.scatterAspect, 0);
    s.scatterHueRange = finiteOr(in.scatterHueRange, 0);
    s.bloomBlur = finiteOr(in.bloomBlur, 50);
    s.bloomContrast = finiteOr(in.bloomContrast, 50);
    s.mixerWet = finiteOr(in.mixerWet, 50);
    s.mixerMix = finiteOr(in.mixerMix, 50);
    s.mixerLoad = finiteOr(in.mixerLoad, 50);
    return s;
}

namespace K = BrushDabKernels;

struct DabRow {
    StudioTool tool;
    BrushDabKernel kernel;
};

// Rows in the order of StudioTool's cases.
constexpr DabRow kDabRows[] = {
    {StudioTool::draw, K::draw},
    {StudioTool::paint, K::paint},
    {StudioTool::eraser, K::eraser},
    {StudioTool::magicEraser, K::unchanged},
    {StudioTool::scatter, K::scatter},
    {StudioTool::paintBucket, K::paintBucket},
    {StudioTool::adjustColor,
     [](const BrushDabInput& d) { return d.engine.adjustColor(d.image, d.at, d.r, d.h, d.s, d.settings.adjustMode); }},
    {StudioTool::colorReplacement, K::unchanged},
    {StudioTool::eyedropper, K::unchanged},
    {StudioTool::sharpen, K::sharpen},
    {StudioTool::softenSkin, [](const BrushDabInput& d) { return d.engine.localSoften(d.image, d.at, d.r, d.h, d.s); }},
    {StudioTool::blur,
     [](const BrushDabInput& d) { return d.engine.localBlur(d.image, d.at, d.r, d.h, d.s, d.settings.blurMode); }},
    {StudioTool::bloom, K::bloom},
    {StudioTool::mosaic,
     [](const BrushDabInput& d) {
         // Blocks of 6 at full strength, 25 at the lowest.
         return d.engine.healer().mosaic(d.image, d.at, d.r, float(std::max(20 * (1 - d.s) + 6, 4.0)));
     }},
    {StudioTool::removeStain,
     [](const BrushDabInput& d) { return d.engine.healer().heal(d.image, d.at, std::max(0.85 * d.r, 4.0), std::nullopt); }},
    {StudioTool::spotHealing, [](const BrushDabInput& d) { return d.engine.healer().heal(d.image, d.at, d.r, std::nullopt); }},
    {StudioTool::healingBrush, [](const BrushDabInput& d) { return d.engine.healer().heal(d.image, d.at, d.r, std::nullopt); }},
    {StudioTool::cloneStamp,
     [](const BrushDabInput& d) {
         return d.engine.healer().clone(d.image, d.at, d.r, d.settings.cloneOffset, d.hardnessPercent, d.strengthPercent);
     }},
    {StudioTool::patch,
     [](const BrushDabInput& d) {
         const QPointF o = d.settings.cloneOffset;
         const std::optional<QPointF> offset = std::hypot(o.x(), o.y()) > 1 ? std::optional(o) : std::nullopt;
         return d.engine.healer().patch(d.image, d.at, d.r, offset, d.hardnessPercent, d.strengthPercent);
     }},
    {StudioTool::contentAwareMove, K::unchanged},
    {StudioTool::redEye, [](const BrushDabInput& d) { return d.engine.healer().redEye(d.image, d.at, std::max(0.7 * d.r, 8.0)); }},
    {StudioTool::mixerBrush, K::mixerBrush},
    {StudioTool::liquify,
     [](const BrushDabInput& d) {
         return d.engine.liquify(d.image, d.at, d.r, d.s, d.settings.liquifyMode, d.settings.strokeDelta);
     }},
    {StudioTool::removeTool, [](const BrushDabInput& d) { return d.engine.healer().heal(d.image, d.at, d.r, std::nullopt); }},
    {StudioTool::marquee, K::unchanged},
    {StudioTool::lasso, K::unchanged},
    {StudioTool::polygonalLasso, K::unchanged},
    {StudioTool::magneticLasso, K::unchanged},
    {StudioTool::magicWand, K::unchanged},
    {StudioTool::quickSelection, K::unchanged},
    {StudioTool::objectSelect, K::unchanged},
    {StudioTool::quickMask, K::unchanged},
    {StudioTool::dodge, K::dodge},
    {StudioTool::burn, K::burn},
    {StudioTool::gradientFill, K::gradientFill},
    {StudioTool::smudge, K::smudge},
    {StudioTool::sponge, K::sponge},
    {StudioTool::history, K::history},
    {StudioTool::artHistory, K::history},
    {StudioTool::perspectiveCrop, K::unchanged},
    {StudioTool::handTool, K::unchanged},
    {StudioTool::zoomTool, K::unchanged},
};

constexpr bool rowsInToolOrder() {
    for (std::size_t i = 0; i < std::size(kDabRows); ++i)
        if (static_cast<std::size_t>(kDabRows[i].tool) != i) return false;
    return std::size(kDabRows) == static_cast<std::size_t>(StudioTool::zoomTool) + 1;
}
static_assert(rowsInToolOrder(), "one dab row per studio tool, in the order of the tools");

}  // namespace

BrushDabResult BrushDabKernels::unchanged(const BrushDabInput& dab) { return {dab.image, Rect::null()}; }

BrushDabResult StudioBrushEngine::apply(StudioTool tool, const Image& image, QPointF at, double radius,
                                        double hardness, double strength, const BrushDabSettings& settings) const {
    const std::size_t row = static_cast<std::size_t>(tool);
    if (row >= std::size(kDabRows) || !std::isfinite(at.x()) || !std::isfinite(at.y()) || image.isEmpty())
        return {image, Rect::null()};
    const BrushDabSettings finite = finiteSettings(settings);
    const BrushDabInput dab{*this,
                            image,
                            image.extent(),
                            at,
                            std::isnan(radius) ? 2.0 : std::clamp(radius, 2.0, kMaxRadius),
                            fraction(hardness),
                            fraction(strength),
                            std::isnan(hardness) ? 5.0 : hardness,
                            std::isnan(strength) ? 5.0 : strength,
                            finite};
    BrushDabResult result = kDabRows[row].kernel(dab);
    if (!result.changedRect.isNull()) result.changedRect = result.changedRect.integral();
    return result;
}
