/*
 * Turns pointer positions into evenly spaced dab points. The first position starts a stroke with
 * one dab; later positions add dabs only once a full spacing has been covered; finish ends the
 * stroke.
 */
#include "app/editor/canvas/CanvasBrushStroke.h"

#include <algorithm>
#include <cmath>

double CanvasBrushStroke::spacing(double brushRadius) {
    const double s = 0.35 * brushRadius;
    // A non-finite radius gives 2, and a radius of 20 gives 7.
    return (std::isfinite(s) && s > 2) ? s : 2.0;
}

CanvasBrushStroke::Step CanvasBrushStroke::moveTo(QPointF p, double brushRadius) {
    Step step;
    if (!std::isfinite(p.x()) || !std::isfinite(p.y())) return step;
    if (!last_) {
        step.begins = true;
        step.dabs.push_back(p);
        last_ = p;
        return step;
    }
    const QPointF q = *last_;
    const QPointF d = p - q;
    const double dist = std::hypot(d.x(), d.y());
    const double s = spacing(brushRadius);
    if (dist < s) return step;  // small movements add up until a full spacing
    // A distance of 15 with spacing 7 gives n = 2: one dab at the midpoint and one at p itself.
    const long long n = std::max<long long>(1, static_cast<long long>(std::floor(dist / s)));
    step.dabs.reserve(static_cast<size_t>(n));
    for (long long i = 1; i <= n; ++i) step.dabs.push_back(i == n ? p : q + d * (double(i) / double(n)));
    last_ = p;
    return step;
}

std::vector<QPointF> CanvasBrushStroke::finish(std::optional<QPointF> pixel) {
    std::vector<QPointF> out;
    if (pixel) out.push_back(*pixel);
    last_.reset();
    return out;
}
