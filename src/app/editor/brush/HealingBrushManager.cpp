/*
 * Holds the render context that reads images back as pixels, and finds heal and patch sources by
 * colour: averageColor reduces a square to one pixel and reads it as 8-bit, and bestHealOffset
 * scores ten fixed neighbouring places against the point's own average.
 */
#include "app/editor/brush/HealingBrushManager.h"

#include "platform/imaging/Filters.h"
#include "platform/imaging/RenderContext.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

// The source search shared by heal and patch: a handful of one-pixel area
// averages, each reading only its own small square of the photo.

using namespace imaging;

HealingBrushManager::HealingBrushManager(std::shared_ptr<RenderContext> context) : context_(std::move(context)) {}

std::optional<HealingBrushManager::RGBA> HealingBrushManager::averageColor(const Image& image, QPointF at,
                                                                            double radius) const {
    if (!std::isfinite(at.x()) || !std::isfinite(at.y()) || !std::isfinite(radius)) return std::nullopt;
    // Snapped to whole pixels and clipped to the image, so near an edge the average covers only
    // the part inside.
    const Rect area =
        Rect(at.x() - radius, at.y() - radius, 2 * radius, 2 * radius).integral().intersected(image.extent());
    if (area.isNull() || !(area.width > 1) || !(area.height > 1)) return std::nullopt;
    const Image mean = areaAverage(image, area);
    if (mean.isEmpty()) return std::nullopt;
    const Rect px = mean.extent();
    const auto v = context_->readPixel8(mean, {px.midX(), px.midY()});
    // The bytes carry the cover multiplied in; nothing covered has no colour.
    const double cover = v[3] / 255.0;
    if (cover <= 0) return RGBA{0, 0, 0, 0};
    // Undoes the premultiplication: bytes (64, 0, 0, 128) give cover 128/255 and red 64/128 = 0.5;
    // the min keeps a rounded channel from passing 1.
    const auto colour = [cover](std::uint8_t c) { return std::min(c / 255.0 / cover, 1.0); };
    return RGBA{colour(v[0]), colour(v[1]), colour(v[2]), cover};
}

std::optional<QPointF> HealingBrushManager::bestHealOffset(const Image& image, QPointF at, double radius) const {
    const double r = radius;
    const std::optional<RGBA> target = averageColor(image, at, 0.6 * r);
    if (!target) return std::nullopt;
    const QPointF candidates[] = {{2.5 * r, 0},       {-2.5 * r, 0},      {0, 2.5 * r},      {0, -2.5 * r},
                                  {2 * r, 2 * r},     {-2 * r, 2 * r},    {2 * r, -2 * r},   {-2 * r, -2 * r},
                                  {3.5 * r, 0.5 * r}, {-3.5 * r, -0.5 * r}};
    const Rect e = image.extent();
    std::optional<QPointF> best;
    double bestScore = DBL_MAX;
    for (const QPointF& offset : candidates) {
        const QPointF p = at + offset;
        // Places whose centre falls outside the image are skipped without being averaged.
        if (!e.contains({p.x(), p.y()})) continue;
        const std::optional<RGBA> c = averageColor(image, p, 0.6 * r);
        if (!c) continue;
        // Sum of absolute differences over four channels of 0…1, so 0 is an exact match and 4 the
        // worst.
        const double score =
            std::fabs(c->red - target->red) + std::fabs(c->green - target->green) + std::fabs(c->blue - target->blue) +
            std::fabs(c->alpha - target->alpha);
        // Strictly better only: on a tie the earlier place stays.
        if (score < bestScore) {
            bestScore = score;
            best = offset;
        }
    }
    // Stays empty when every candidate was skipped.
    return best;
}
