#include "app/editor/brush/BrushDabKernels.h"
#include "app/editor/tools/ToolRegistry.h"

#include <algorithm>
#include <cmath>

// The one dispatching operation: brush values normalised, then the kernel the
// tool's descriptor names paints the dab.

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

}  // namespace

BrushDabResult StudioBrushEngine::apply(StudioTool tool, const Image& image, QPointF at, double radius,
                                        double hardness, double strength, const BrushDabSettings& settings) const {
    const ToolDescriptor* descriptor = ToolRegistry::shared().find(tool);
    const BrushDabKernel kernel = descriptor ? descriptor->dab.kernel : nullptr;
    if (!kernel || !std::isfinite(at.x()) || !std::isfinite(at.y()) || image.isEmpty()) return {image, Rect::null()};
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
    BrushDabResult result = kernel(dab);
    if (!result.changedRect.isNull()) result.changedRect = result.changedRect.integral();
    return result;
}
