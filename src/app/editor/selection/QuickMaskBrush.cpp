/*
 * Turns brush settings into a dab's radius and hardness, and paints one soft round dab into
 * coverage tiles. paint clips the dab's square to the mask, then lets CoverageTiles::modify hand
 * over each tile span under it, writing bytes pixel by pixel.
 */
#include "app/editor/selection/QuickMaskBrush.h"

#include <algorithm>
#include <cmath>

namespace QuickMaskBrush {

// NaN gives 2; a radius of 0.5 also gives 2.
double dabRadius(double brushRadius) { return std::isnan(brushRadius) ? 2.0 : std::max(brushRadius, 2.0); }

// 50 gives 0.5; 0 gives 0.05; 250 gives 1; NaN gives 0.05.
double dabHardness(double percent) { return std::isnan(percent) ? 0.05 : std::clamp(percent / 100.0, 0.05, 1.0); }

double strength(double distance, double radius, double hardness) {
    const double inner = radius * hardness;
    if (distance <= inner) return 1;
    if (distance >= radius) return 0;
    // Example: radius 10, hardness 0.5, so inner 5; distance 7.5 gives (10 − 7.5) / 5 = 0.5.
    return (radius - distance) / (radius - inner);
}

imaging::Rect paint(imaging::CoverageTiles& mask, QPointF c, double radius, double hardness, bool erase) {
    if (!std::isfinite(c.x()) || !std::isfinite(c.y()) || !std::isfinite(radius) || !(radius > 0))
        return imaging::Rect::null();
    const imaging::Rect reach =
        imaging::Rect(c.x() - radius, c.y() - radius, 2 * radius, 2 * radius).integral().intersected(mask.extent());
    if (reach.isEmpty()) return imaging::Rect::null();
    const double r2 = radius * radius;
    const bool ok = mask.modify(reach, [&](const imaging::CoverageTiles::TileSpan& t) {
        // Limits the loops to the part of this tile inside the reach.
        const int x0 = std::max(t.x, int(reach.minX())), x1 = std::min(t.x + t.width, int(reach.maxX()));
        const int y0 = std::max(t.y, int(reach.minY())), y1 = std::min(t.y + t.height, int(reach.maxY()));
        for (int y = y0; y < y1; ++y) {
            // Distances are measured from pixel centres.
            const double dy = y + 0.5 - c.y();
            std::uint8_t* row = t.bytes + std::size_t(y - t.y) * t.stride;
            for (int x = x0; x < x1; ++x) {
                const double dx = x + 0.5 - c.x();
                const double d2 = dx * dx + dy * dy;
                if (d2 >= r2) continue;
                const auto level = std::uint8_t(std::lround(255.0 * strength(std::sqrt(d2), radius, hardness)));
                std::uint8_t& v = row[x - t.x];
                // Taking the max or min keeps overlapping dabs of one stroke from accumulating.
                // Example: erasing at level 128 caps a pixel at 127, however many times it is hit.
                v = erase ? std::min<std::uint8_t>(v, std::uint8_t(255 - level)) : std::max(v, level);
            }
        }
    });
    // A failed modify reports no change.
    return ok ? reach : imaging::Rect::null();
}

}  // namespace QuickMaskBrush
