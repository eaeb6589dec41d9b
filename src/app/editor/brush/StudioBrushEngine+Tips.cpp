#include "app/editor/brush/StudioBrushEngine.h"

#include "platform/imaging/Filters.h"
#include "platform/imaging/RenderContext.h"
#include "platform/imaging/RoundCoverageMask.h"

#include <algorithm>
#include <cmath>
#include <numbers>

// The dab's shape, its blending with the fill, and the colour probe.

using namespace imaging;

namespace {

constexpr Color kWhite(1, 1, 1, 1);

// A round falloff: opaque inside radius0, clear beyond radius1, linear between;
// cut to the square it can reach so the dab's extent stays its own.
Image roundFalloff(double x, double y, double radius0, double radius1) {
    return roundCoverageMask({x, y}, radius0, radius1, 1)
        .cropped(Rect(x - radius1, y - radius1, 2 * radius1, 2 * radius1).integral());
}

// `t` applied about (x, y) rather than about the origin.
AffineTransform aboutPoint(const AffineTransform& t, double x, double y) {
    return AffineTransform::translation(-x, -y).concatenating(t).concatenating(AffineTransform::translation(x, y));
}

}  // namespace

Image StudioBrushEngine::tipMask(QPointF at, double radius, double hardness, PaintTipShape shape, double rotate,
                                 const Rect& extent) {
    const double x = at.x(), y = at.y(), r = radius;
    const double h = std::isnan(hardness) ? 0.05 : std::clamp(hardness, 0.05, 1.0);
    if (shape == PaintTipShape::circle) return roundFalloff(x, y, std::max(r * h, 1.0), r).cropped(extent);

    if (shape == PaintTipShape::diagonalEllipse) {
        // Squashed, then laid along the rising diagonal whatever the rotation; never blurred.
        const AffineTransform t = aboutPoint(
            AffineTransform::scale(1.6, 0.45).concatenating(AffineTransform::rotation(std::numbers::pi / 4)), x, y);
        return roundFalloff(x, y, std::max(0.5 * r * h, 1.0), r).transformed(t).cropped(extent);
    }

    const double w = shape == PaintTipShape::square ? 1.6 * r : 0.55 * r;
    const double t = shape == PaintTipShape::square ? 1.6 * r : 1.9 * r;
    Image mask = Image::constantColor(kWhite).cropped(Rect(x - w / 2, y - t / 2, w, t));
    if (std::fabs(rotate) > 0.5) mask = mask.transformed(aboutPoint(AffineTransform::rotation(rotate * std::numbers::pi / 180), x, y));
    if (hardness < 0.95) mask = gaussianBlur(mask, (1 - h) * 8);
    return mask.cropped(extent);
}

Image StudioBrushEngine::applyBlend(const Image& fill, const Image& background, PaintBlendMode mode) {
    if (mode == PaintBlendMode::normal) return fill;
    return PaintBlendModes::composite(mode, fill, background).cropped(background.extent());
}

RGBAColor StudioBrushEngine::sampleAverageRGBA(const Image& image, QPointF at, double radius) const {
    const RGBAColor midGrey{0.5, 0.5, 0.5, 1};
    const double r = radius;
    if (!std::isfinite(at.x()) || !std::isfinite(at.y()) || !std::isfinite(r)) return midGrey;
    const Rect area = Rect(at.x() - r, at.y() - r, 2 * r, 2 * r).integral().intersected(image.extent());
    if (area.isNull() || !(area.width > 1) || !(area.height > 1)) return midGrey;
    const Image mean = areaAverage(image, area);
    if (mean.isEmpty()) return midGrey;
    const Rect px = mean.extent();
    const auto v = context_->readPixel8(mean, {px.midX(), px.midY()});
    return RGBAColor{v[0] / 255.0, v[1] / 255.0, v[2] / 255.0, 1};
}
