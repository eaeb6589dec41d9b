/*
 * Scores image-editing tools by measuring the pictures before and after a tool acted, not by
 * whether anything changed. Small helpers convert to ARGB32 and compute luma contrast, roughness,
 * mean colour, a widened edge map and a bounded flood fill. The point pickers use these helpers to
 * choose where a probe should land: a textured, a salient or an edge-side spot. Each check then
 * compares pictures, view offsets or zoom values at that spot and returns a pass flag with a
 * readable detail string. Checks that read pixels fail early when the picture size changed or the
 * point lies outside.
 */
#include "app/automation/audit/AuditToolChecks.h"

#include <QColor>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace UIAuditRunner {

namespace {

// Every helper reads pixels from such a copy, so inputs of any format are measured in one 32-bit
// format.
QImage rgba(const QImage& image) { return image.convertToFormat(QImage::Format_ARGB32); }

// Rec. 601 luma, 0…255: pure green gives about 149.7, pure blue about 29.1.
double luma(QRgb c) { return 0.299 * qRed(c) + 0.587 * qGreen(c) + 0.114 * qBlue(c); }

// A square of side 2h+1 on the rounded point, clipped one pixel short of the right and bottom
// edges so the x+1 and y+1 neighbours read by contrasts and roughness stay inside; half 2.4 gives
// 5×5, half 0.2 still 3×3.
QRect squareAt(const QImage& picture, QPointF at, double half) {
    const int h = std::max(1, int(std::lround(half)));
    return QRect(int(std::lround(at.x())) - h, int(std::lround(at.y())) - h, 2 * h + 1, 2 * h + 1)
        .intersected(picture.rect().adjusted(0, 0, -1, -1));
}

// Contrast across and down, separately.
std::pair<double, double> contrasts(const QImage& p, QRect r) {
    // Mean absolute luma step to the right and the lower neighbour; an empty square gives 0,0.
    double across = 0, down = 0;
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const double l = luma(p.pixel(x, y));
            across += std::abs(luma(p.pixel(x + 1, y)) - l);
            down += std::abs(luma(p.pixel(x, y + 1)) - l);
            ++n;
        }
    return n ? std::make_pair(across / n, down / n) : std::make_pair(0.0, 0.0);
}

// Per-channel mean; an empty rectangle divides by 1 and gives 0,0,0.
std::array<double, 3> meanColour(const QImage& p, QRect r) {
    std::array<double, 3> sum{0, 0, 0};
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb c = p.pixel(x, y);
            sum[0] += qRed(c), sum[1] += qGreen(c), sum[2] += qBlue(c);
            ++n;
        }
    for (double& s : sum) s /= std::max(n, 1);
    return sum;
}

// Root mean square of the steps across and down: a blur spreads an edge over
// several small steps, which this counts as less, though their sum is the same.
double roughness(const QImage& p, QRect r) {
    // E.g. one step of 40 adds 40²/2 = 800, while four steps of 10 add 4·50 = 200, so over the
    // same pixels the root mean square halves.
    double sum = 0;
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const double l = luma(p.pixel(x, y));
            const double a = luma(p.pixel(x + 1, y)) - l, d = luma(p.pixel(x, y + 1)) - l;
            sum += (a * a + d * d) / 2;
            ++n;
        }
    return n ? std::sqrt(sum / n) : 0;
}

// Mean absolute channel difference, 0…255, alpha ignored: (255,0,0) against (245,6,0) gives
// (10+6+0)/3 ≈ 5.3.
double difference(QRgb a, QRgb b) {
    return (std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b))) / 3.0;
}

QString num(double v) { return QString::number(v, 'f', 1); }

// Each pixel's contrast with its four neighbours, then the most within 3 px:
// a soft or anti-aliased mask edge lies a pixel or two off the picture's.
std::vector<float> edgesNear(const QImage& p) {
    const int w = p.width(), h = p.height();
    std::vector<float> edge(std::size_t(w) * std::size_t(h), 0.f), near(edge.size(), 0.f), tmp(edge.size(), 0.f);
    const auto at = [w](int x, int y) { return std::size_t(y) * std::size_t(w) + std::size_t(x); };
    // Only interior pixels get a value; the one-pixel frame stays 0 since its neighbours would
    // fall outside.
    for (int y = 1; y < h - 1; ++y)
        for (int x = 1; x < w - 1; ++x) {
            const double l = luma(p.pixel(x, y));
            edge[at(x, y)] = float((std::abs(luma(p.pixel(x + 1, y)) - l) + std::abs(luma(p.pixel(x - 1, y)) - l) +
                                    std::abs(luma(p.pixel(x, y + 1)) - l) + std::abs(luma(p.pixel(x, y - 1)) - l)) / 4);
        }
    // The 7×7 maximum is taken in two passes, rows into tmp, then columns into near, which equals
    // the square's maximum at 14 reads a pixel instead of 49.
    constexpr int reach = 3;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float most = 0;
            for (int k = std::max(0, x - reach); k <= std::min(w - 1, x + reach); ++k) most = std::max(most, edge[at(k, y)]);
            tmp[at(x, y)] = most;
        }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float most = 0;
            for (int k = std::max(0, y - reach); k <= std::min(h - 1, y + reach); ++k) most = std::max(most, tmp[at(x, k)]);
            near[at(x, y)] = most;
        }
    return near;
}

// The pixels joined to `seed` within `tolerance` per channel of its colour,
// inside the square of half side `half` round it, as a flood grows them.
std::vector<QPoint> floodFrom(const QImage& p, QPoint seed, int half, int tolerance) {
    // The flood is confined to the square clipped to the picture; seen marks each tested pixel, so
    // a rejected pixel is not tested again.
    const QRect box = QRect(seed.x() - half, seed.y() - half, 2 * half + 1, 2 * half + 1).intersected(p.rect());
    std::vector<char> seen(std::size_t(box.width()) * std::size_t(box.height()), 0);
    const auto index = [&box](QPoint q) {
        return std::size_t(q.y() - box.top()) * std::size_t(box.width()) + std::size_t(q.x() - box.left());
    };
    const QRgb from = p.pixel(seed);
    // Pixels are compared with the seed's colour, not their neighbour's, so a gradient cannot
    // carry the flood beyond tolerance of the seed.
    const auto like = [&](QPoint q) {
        const QRgb c = p.pixel(q);
        return std::abs(qRed(c) - qRed(from)) <= tolerance && std::abs(qGreen(c) - qGreen(from)) <= tolerance &&
               std::abs(qBlue(c) - qBlue(from)) <= tolerance;
    };
    std::vector<QPoint> region{seed};
    seen[index(seed)] = 1;
    // region doubles as the queue: k walks it while new pixels are appended, so the flood grows
    // breadth first.
    for (std::size_t k = 0; k < region.size(); ++k)
        for (const QPoint d : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
            const QPoint q = region[k] + d;
            if (!box.contains(q) || seen[index(q)]) continue;
            seen[index(q)] = 1;
            if (like(q)) region.push_back(q);
        }
    return region;
}

}  // namespace

double localContrast(const QImage& picture, QPointF at, double half) {
    // The square's half side is rounded and at least 1; across and down contrasts are averaged.
    const QImage p = rgba(picture);
    const auto [across, down] = contrasts(p, squareAt(p, at, half));
    return (across + down) / 2;
}

namespace {
// Whether every pixel of `r`, and the ones right and below it that its
// contrasts read, is fully covered.
bool opaque(const QImage& p, QRect r) {
    // Grown by one to the right and down to cover the neighbours contrasts reads; rows are read
    // through constScanLine as QRgb, which holds because p is ARGB32.
    const QRect read = r.adjusted(0, 0, 1, 1).intersected(p.rect());
    for (int y = read.top(); y <= read.bottom(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(p.constScanLine(y));
        for (int x = read.left(); x <= read.right(); ++x)
            if (qAlpha(row[x]) < 255) return false;
    }
    return true;
}
}  // namespace

QPointF texturedPoint(const QImage& picture, double radius) {
    const QImage p = rgba(picture);
    // The grid step is at least 4 px, so a tiny radius does not sample every pixel.
    const double step = std::max(radius, 4.0);
    QPointF best(p.width() / 2.0, p.height() / 2.0), bestAnywhere = best;
    double most = -1, mostAnywhere = -1;
    // The rim of a transparent area is no texture of the picture: where the
    // picture is opaque enough to hold a square, the square must be opaque.
    for (double y = step; y < p.height() - step; y += step)
        for (double x = step; x < p.width() - step; x += step) {
            const QRect r = squareAt(p, {x, y}, radius / 2);
            const auto [across, down] = contrasts(p, r);
            // The smaller of the two directions scores, so stripes do not count as texture: across
            // 30 and down 2 scores 2.
            const double t = std::min(across, down);
            if (t > mostAnywhere) mostAnywhere = t, bestAnywhere = {x, y};
            if (t > most && opaque(p, r)) most = t, best = {x, y};
        }
    // With no opaque square the best one anywhere is taken; when the grid is empty, as in a
    // picture under two steps across, the centre is returned.
    return most >= 0 ? best : bestAnywhere;
}

QPointF salientPoint(const QImage& picture, double radius) {
    const QImage p = rgba(picture);
    // The whole picture's mean colour is the reference each even square is measured against.
    const auto mean = meanColour(p, p.rect());
    const double step = std::max(radius, 4.0);
    QPointF best(p.width() / 2.0, p.height() / 2.0);
    double most = -1;
    for (double y = step; y < p.height() - step; y += step)
        for (double x = step; x < p.width() - step; x += step) {
            const QRect r = squareAt(p, {x, y}, radius / 2);
            const auto [across, down] = contrasts(p, r);
            // Only squares with across plus down at most 2 count, so the pick sits inside a flat
            // area, not on its rim.
            if (across + down > 2) continue;  // not even
            const auto c = meanColour(p, r);
            // RGB city-block distance: a square of (200,40,40) against a mean of (120,120,120)
            // gives 80+80+80 = 240.
            const double apart = std::abs(c[0] - mean[0]) + std::abs(c[1] - mean[1]) + std::abs(c[2] - mean[2]);
            if (apart > most) most = apart, best = {x, y};
        }
    return best;
}

QPointF edgeSidePoint(const QImage& picture, double radius, int tolerance) {
    const QImage p = rgba(picture);
    const int w = p.width(), h = p.height();
    QPointF best(w / 2.0, h / 2.0);
    // Under 3 px a side the centre is returned, since edgesNear fills only interior pixels.
    if (w < 3 || h < 3) return best;
    const std::vector<float> near = edgesNear(p);
    const int half = std::max(1, int(std::lround(radius)));
    // A region worth selecting: a sixteenth of the dab's square at least.
    const std::size_t least = std::max<std::size_t>(16, std::size_t(half) * std::size_t(half) / 4);
    const double step = std::max(radius / 2, 2.0);
    double most = -1;
    for (double y = step; y < h - step; y += step)
        for (double x = step; x < w - step; x += step) {
            const QPoint seed(int(std::lround(x)), int(std::lround(y)));
            const std::vector<QPoint> region = floodFrom(p, seed, half, tolerance);
            if (region.size() < least) continue;
            // A picture-sized membership map per seed lets the rim test look up any neighbour of
            // the flood.
            std::vector<char> in(std::size_t(w) * std::size_t(h), 0);
            for (const QPoint q : region) in[std::size_t(q.y()) * std::size_t(w) + std::size_t(q.x())] = 1;
            const auto inside = [&](int px, int py) {
                return px >= 0 && py >= 0 && px < w && py < h && in[std::size_t(py) * std::size_t(w) + std::size_t(px)];
            };
            double border = 0;
            int count = 0;
            // A region pixel with all four neighbours in the region is interior; only rim pixels
            // add their nearby edge strength, and the seed whose rim is strongest on average wins,
            // the earliest on ties.
            for (const QPoint q : region) {
                if (inside(q.x() + 1, q.y()) && inside(q.x() - 1, q.y()) && inside(q.x(), q.y() + 1) && inside(q.x(), q.y() - 1))
                    continue;
                border += near[std::size_t(q.y()) * std::size_t(w) + std::size_t(q.x())];
                ++count;
            }
            if (count && border / count > most) most = border / count, best = QPointF(seed);
        }
    return best;
}

ToolVerdict blurCheck(const QImage& before, const QImage& after, QPointF at, double radius) {
    const QImage b = rgba(before), a = rgba(after);
    if (b.size() != a.size()) return {false, QStringLiteral("picture size changed")};
    const QRect r = squareAt(b, at, radius / 2);
    // Roughness is measured in the dab's square of half side radius/2, before and after.
    const double was = roughness(b, r), now = roughness(a, r);
    // The mean is kept over the dab and round it: a blur moves colour across the dab's rim, not away.
    const QRect around = squareAt(b, at, 2 * radius);
    const auto mb = meanColour(b, around), ma = meanColour(a, around);
    double drift = 0;
    for (int k = 0; k < 3; ++k) drift = std::max(drift, std::abs(ma[k] - mb[k]));
    // Needs something to soften (over 0.25) and a drop of more than 15%: 12.0→10.0 passes,
    // 12.0→10.5 fails; no channel's mean may move by 10 or more.
    const bool softer = was > 0.25 && now < 0.85 * was;
    const bool keepsColour = drift < 10;
    return {softer && keepsColour, QStringLiteral("contrast %1\u2192%2 \u00B7 mean colour drift %3")
                                       .arg(num(was), num(now), num(drift))};
}

ToolVerdict smudgeCheck(const QImage& before, const QImage& after, QPointF at, QPointF direction, double radius) {
    const QImage b = rgba(before), a = rgba(after);
    if (b.size() != a.size()) return {false, QStringLiteral("picture size changed")};
    // Only the stroke's orientation matters: direction is normalised, and a zero vector fails.
    const double len = std::hypot(direction.x(), direction.y());
    if (len <= 0) return {false, QStringLiteral("no stroke direction")};
    const QPointF u = direction / len;
    const QRect r = squareAt(b, at, radius / 3);
    // error(shift) compares each after pixel with the before pixel shift px back along the stroke;
    // sources outside the picture are skipped, and with none left the error is infinite.
    const auto error = [&](double shift) {
        double sum = 0;
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const QPoint from(int(std::lround(x - shift * u.x())), int(std::lround(y - shift * u.y())));
                if (!b.rect().contains(from)) continue;
                sum += difference(a.pixel(x, y), b.pixel(from));
                ++n;
            }
        return n ? sum / n : std::numeric_limits<double>::infinity();
    };
    const double still = error(0);
    double moved = still;
    int by = 0;
    // Whole-pixel shifts from 1 to radius are tried; the smallest error and its shift are kept.
    for (int k = 1; k <= int(radius); ++k)
        if (const double e = error(k); e < moved) moved = e, by = k;
    // Passes when the dab changed the picture (still over 1) and some shift explains it at least
    // 25% better: still 8.0 needs moved below 6.0.
    const bool pass = still > 1 && moved < 0.75 * still;
    return {pass, QStringLiteral("difference from the picture before %1, from it moved %2 px along the stroke %3")
                      .arg(num(still))
                      .arg(by)
                      .arg(num(moved))};
}

ToolVerdict eraserCheck(const QImage& before, const QImage& after, QPointF at) {
    const QImage b = rgba(before), a = rgba(after);
    if (b.size() != a.size()) return {false, QStringLiteral("picture size changed")};
    // The pixel the point lies in (rounding would step off a one-pixel picture).
    const QPoint p(int(std::floor(at.x())), int(std::floor(at.y())));
    if (!b.rect().contains(p)) return {false, QStringLiteral("dab outside the picture")};
    // A brush below full strength leaves a trace of what was there: nearly white counts.
    const auto cleared = [](QRgb c, int least) {
        // Cleared means alpha under 30, or every channel at least `least`.
        return qAlpha(c) < 30 || (qRed(c) >= least && qGreen(c) >= least && qBlue(c) >= least);
    };
    const QRgb was = b.pixel(p), now = a.pixel(p);
    // The pixel before must not count as cleared even at the stricter 240, the one after must at
    // 215: opaque (180,90,40) becoming (220,220,225) passes.
    return {!cleared(was, 240) && cleared(now, 215), QStringLiteral("centre %1 alpha %2 \u2192 %3 alpha %4")
                                               .arg(QColor(was).name())
                                               .arg(qAlpha(was))
                                               .arg(QColor(now).name())
                                               .arg(qAlpha(now))};
}

ToolVerdict eyedropperCheck(const QImage& picture, QPointF at, const QColor& picked) {
    const QImage p = rgba(picture);
    // Truncation picks the pixel holding a non-negative point: 3.9 falls in pixel 3.
    const QPoint point(int(std::trunc(at.x())), int(std::trunc(at.y())));
    if (!p.rect().contains(point)) return {false, QStringLiteral("point outside the picture")};
    const QRgb under = p.pixel(point);
    const double off = difference(under, picked.rgb());
    // A mean channel difference up to 4 still passes, absorbing rounding in the picked colour.
    return {off <= 4, QStringLiteral("picked %1 \u00B7 under the point %2").arg(picked.name(), QColor(under).name())};
}

ToolVerdict marqueeCheck(const QRectF& dragged, const std::optional<QRectF>& selected, QSizeF imageSize) {
    if (!selected || selected->isEmpty()) return {false, QStringLiteral("no selection after the drag")};
    // The tolerances are one pixel in units of the image size: 500 px wide gives tx 0.002,
    // matching the three decimals printed.
    const double tx = 1.0 / std::max(imageSize.width(), 1.0), ty = 1.0 / std::max(imageSize.height(), 1.0);
    const QRectF& s = *selected;
    const bool same = std::abs(s.left() - dragged.left()) <= tx && std::abs(s.right() - dragged.right()) <= tx &&
                      std::abs(s.top() - dragged.top()) <= ty && std::abs(s.bottom() - dragged.bottom()) <= ty;
    const auto text = [](const QRectF& r) {
        return QStringLiteral("%1,%2 %3\u00D7%4")
            .arg(QString::number(r.x(), 'f', 3), QString::number(r.y(), 'f', 3), QString::number(r.width(), 'f', 3),
                 QString::number(r.height(), 'f', 3));
    };
    return {same, QStringLiteral("selection ") + text(s) + QStringLiteral(" \u00B7 dragged ") + text(dragged)};
}

ToolVerdict panCheck(QSizeF before, QSizeF after, QPointF drag) {
    // The change between the two values must equal the drag within half a pixel on each axis, and
    // a zero drag fails.
    const QSizeF moved = after - before;
    const bool pass = (drag.x() != 0 || drag.y() != 0) && std::abs(moved.width() - drag.x()) < 0.5 &&
                      std::abs(moved.height() - drag.y()) < 0.5;
    return {pass, QStringLiteral("view moved %1,%2 by a drag of %3,%4")
                      .arg(num(moved.width()), num(moved.height()), num(drag.x()), num(drag.y()))};
}

ToolVerdict zoomCheck(double before, double after, double factor) {
    // The ratio of zoom values; before at or below 0 gives 0, and a factor of 1 always fails.
    // 0.5→1.0 gives 2.0, passing for factor 2.
    const double scaled = before > 0 ? after / before : 0;
    return {factor != 1 && std::abs(scaled - factor) < 0.01,
            QStringLiteral("zoom %1\u2192%2 (\u00D7%3, the gesture asks \u00D7%4)")
                .arg(QString::number(before, 'f', 3), QString::number(after, 'f', 3), QString::number(scaled, 'f', 3),
                     QString::number(factor, 'f', 3))};
}

ToolVerdict edgeFollowCheck(const QImage& picture, const QImage& mask) {
    const QImage p = rgba(picture);
    // The mask becomes 8-bit grey; a pixel counts as selected at 128 or more.
    const QImage m = mask.convertToFormat(QImage::Format_Grayscale8);
    if (m.isNull() || m.size() != p.size() || p.width() < 3 || p.height() < 3) return {false, QStringLiteral("no selection mask")};
    const int w = p.width(), h = p.height();
    const std::vector<float> near = edgesNear(p);
    const auto at = [w](int x, int y) { return std::size_t(y) * std::size_t(w) + std::size_t(x); };
    const auto inside = [&](int x, int y) { return m.constScanLine(y)[x] >= 128; };
    double border = 0, all = 0;
    int borderCount = 0, allCount = 0, selected = 0;
    // Both means are taken over the same interior pixels, the only ones edgesNear scores directly.
    for (int y = 1; y < h - 1; ++y)
        for (int x = 1; x < w - 1; ++x) {
            const double e = near[at(x, y)];
            all += e;
            ++allCount;
            if (!inside(x, y)) continue;
            ++selected;
            // A selected pixel with at least one unselected neighbour lies on the border and adds
            // its edge strength.
            if (inside(x + 1, y) && inside(x - 1, y) && inside(x, y + 1) && inside(x, y - 1)) continue;
            border += e;
            ++borderCount;
        }
    if (borderCount == 0) return {false, QStringLiteral("empty selection mask")};
    const double onBorder = border / borderCount, overall = allCount ? all / allCount : 0;
    // Passes when the border's mean is above 1.5 times the picture's and above 0.5: an overall 6
    // needs a border above 9.
    return {onBorder > 1.5 * overall && onBorder > 0.5,
            QStringLiteral("selected %1 px \u00B7 contrast on its border %2, over the picture %3")
                .arg(selected)
                .arg(num(onBorder), num(overall))};
}

}  // namespace UIAuditRunner
