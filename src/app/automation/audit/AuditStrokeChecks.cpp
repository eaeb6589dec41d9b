#include "app/automation/audit/AuditStrokeChecks.h"

#include <QRect>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace UIAuditRunner {

// A namespace of its own: the audit's sources are built together, and their helpers share names.
namespace strokecheck {

using Colour = std::array<double, 4>;  // red, green, blue, alpha: 0…255

QImage argb(const QImage& image) { return image.convertToFormat(QImage::Format_ARGB32); }

Colour colourOf(QRgb c) { return {double(qRed(c)), double(qGreen(c)), double(qBlue(c)), double(qAlpha(c))}; }
Colour colourOf(const QColor& c) { return {double(c.red()), double(c.green()), double(c.blue()), 255.0}; }

double luma(const Colour& c) { return 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2]; }
double saturation(const Colour& c) { return std::max({c[0], c[1], c[2]}) - std::min({c[0], c[1], c[2]}); }
double redness(const Colour& c) { return c[0] - (c[1] + c[2]) / 2; }
double distance(const Colour& a, const Colour& b) {
    return (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2])) / 3;
}
// Between two pixels as they show: colours weighted by their cover, and the
// cover itself. The colour under a transparent pixel is no part of the picture.
double shownDistance(const Colour& a, const Colour& b) {
    double sum = std::abs(a[3] - b[3]);
    for (int k = 0; k < 3; ++k) sum += std::abs(a[k] * a[3] - b[k] * b[3]) / 255;
    return sum / 3;
}

// Sums pixels into a mean colour weighted by cover, with the mean cover;
// all weights equal on an opaque picture.
struct MeanColour {
    Colour sum{}, squares{};
    double cover = 0;
    int count = 0;
    void add(const Colour& c) {
        for (int k = 0; k < 3; ++k) sum[k] += c[k] * c[3], squares[k] += c[k] * c[k] * c[3];
        cover += c[3];
        ++count;
    }
    Colour mean() const {
        Colour m{};
        if (cover > 0)
            for (int k = 0; k < 3; ++k) m[k] = sum[k] / cover;
        m[3] = count ? cover / count : 0;
        return m;
    }
    // The largest standard deviation of a colour channel.
    double spread() const {
        if (cover <= 0) return 0;
        double most = 0;
        for (int k = 0; k < 3; ++k) {
            const double m = sum[k] / cover;
            most = std::max(most, std::sqrt(std::max(squares[k] / cover - m * m, 0.0)));
        }
        return most;
    }
};
// Red, green, blue and alpha each: what tells a change.
double change(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b)),
                     std::abs(qAlpha(a) - qAlpha(b))});
}

QString num(double v) { return QString::number(v, 'f', 1); }

// The two pictures and the pixels the stroke changed.
struct Seen {
    QImage before, after;
    std::vector<QPoint> changed;
    Colour meanBefore{}, meanAfter{};
    double spread = 0;        // the largest standard deviation of a channel over the changed pixels after
    double spreadBefore = 0;  // and before
};

Seen look(const StrokeProbe& p) {
    Seen s{argb(p.before), argb(p.after), {}, {}, {}, 0};
    if (s.before.size() != s.after.size()) return s;
    for (int y = 0; y < s.before.height(); ++y)
        for (int x = 0; x < s.before.width(); ++x)
            if (change(s.before.pixel(x, y), s.after.pixel(x, y)) >= 10) s.changed.emplace_back(x, y);
    if (s.changed.empty()) return s;
    MeanColour before, after;
    for (const QPoint q : s.changed) before.add(colourOf(s.before.pixel(q))), after.add(colourOf(s.after.pixel(q)));
    s.meanBefore = before.mean(), s.meanAfter = after.mean();
    s.spread = after.spread(), s.spreadBefore = before.spread();
    return s;
}

// The share of changed pixels farther than `reach` from the stroke's point.
double outside(const Seen& s, QPointF at, double reach) {
    if (s.changed.empty()) return 0;
    std::size_t far = 0;
    for (const QPoint q : s.changed)
        if (std::hypot(q.x() - at.x(), q.y() - at.y()) > reach) ++far;
    return double(far) / double(s.changed.size());
}

QRect squareAround(const QImage& p, QPointF at, double half) {
    const int h = std::max(1, int(std::lround(half)));
    return QRect(int(std::lround(at.x())) - h, int(std::lround(at.y())) - h, 2 * h + 1, 2 * h + 1)
        .intersected(p.rect().adjusted(0, 0, -1, -1));
}

// Root mean square of the luma steps across and down.
double roughness(const QImage& p, QRect r) {
    double sum = 0;
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const double l = luma(colourOf(p.pixel(x, y)));
            const double a = luma(colourOf(p.pixel(x + 1, y))) - l, d = luma(colourOf(p.pixel(x, y + 1))) - l;
            sum += (a * a + d * d) / 2;
            ++n;
        }
    return n ? std::sqrt(sum / n) : 0;
}

Colour meanIn(const QImage& p, QRect r) {
    MeanColour m;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) m.add(colourOf(p.pixel(x, y)));
    return m.mean();
}

// The mean colour of the ring between `inner` and `outer` round the point.
Colour ringMean(const QImage& p, QPointF at, double inner, double outer) {
    MeanColour m;
    const QRect box = squareAround(p, at, outer);
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            const double d = std::hypot(x - at.x(), y - at.y());
            if (d < inner || d > outer) continue;
            m.add(colourOf(p.pixel(x, y)));
        }
    return m.mean();
}

// The share of changed pixels whose new colour the picture had within `reach` of them.
double foundNearby(const Seen& s, int reach) {
    if (s.changed.empty()) return 0;
    // Every other changed pixel is enough to tell, at a quarter of the cost.
    std::size_t found = 0, looked = 0;
    for (std::size_t i = 0; i < s.changed.size(); i += 2) {
        const QPoint q = s.changed[i];
        const QRgb now = s.after.pixel(q);
        const QRect box = QRect(q.x() - reach, q.y() - reach, 2 * reach + 1, 2 * reach + 1).intersected(s.before.rect());
        bool seen = false;
        for (int y = box.top(); y <= box.bottom() && !seen; ++y)
            for (int x = box.left(); x <= box.right() && !seen; ++x) seen = change(now, s.before.pixel(x, y)) <= 12;
        found += seen;
        ++looked;
    }
    return double(found) / double(looked);
}

// How far each changed pixel within `core` of the point is from the source
// pixel it should copy, and from what it was. Towards its rim a soft brush
// blends the copy with what was there, by as much as the two differ.
std::pair<double, double> copyErrors(const Seen& s, QPointF offset, QPointF at, double core) {
    double fromSource = 0, fromItself = 0;
    int n = 0;
    for (const QPoint q : s.changed) {
        const QPoint from(int(std::lround(q.x() + offset.x())), int(std::lround(q.y() + offset.y())));
        if (!s.before.rect().contains(from) || std::hypot(q.x() - at.x(), q.y() - at.y()) > core) continue;
        const Colour now = colourOf(s.after.pixel(q));
        fromSource += shownDistance(now, colourOf(s.before.pixel(from)));
        fromItself += shownDistance(now, colourOf(s.before.pixel(q)));
        ++n;
    }
    if (n == 0) return {255, 0};
    return {fromSource / n, fromItself / n};
}

int distinctColours(const QImage& p, const std::vector<QPoint>& points) {
    std::vector<QRgb> colours;
    colours.reserve(points.size());
    for (const QPoint q : points) colours.push_back(p.pixel(q) & 0xFCFCFCFC);  // a step of 4 is no new colour
    std::sort(colours.begin(), colours.end());
    return int(std::unique(colours.begin(), colours.end()) - colours.begin());
}

// Over the inner part of `region` moved by `shift` (either way up): how far
// the pixels there are from the region's pixels before, and from their own.
std::pair<double, double> movedErrors(const Seen& s, const QRectF& region, QPointF shift) {
    const QRect inner = region.adjusted(region.width() * 0.15, region.height() * 0.15, -region.width() * 0.15,
                                        -region.height() * 0.15)
                            .toAlignedRect();
    double best = 255, itself = 0;
    // The region's place may count from the top or from the bottom.
    const QRect flipped(inner.left(), s.before.height() - 1 - inner.bottom(), inner.width(), inner.height());
    for (const QRect area : {inner, flipped})
    for (const double up : {1.0, -1.0}) {
        const QPoint by(int(std::lround(shift.x())), int(std::lround(up * shift.y())));
        double fromSource = 0, fromItself = 0;
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QPoint to(x + by.x(), y + by.y());
                if (!s.before.rect().contains(QPoint(x, y)) || !s.before.rect().contains(to)) continue;
                const Colour now = colourOf(s.after.pixel(to));
                fromSource += shownDistance(now, colourOf(s.before.pixel(x, y)));
                fromItself += shownDistance(now, colourOf(s.before.pixel(to)));
                ++n;
            }
        if (n && fromSource / n < best) best = fromSource / n, itself = fromItself / n;
    }
    return {best, itself};
}

// How far from the point the tool's change may reach, in radii (0: anywhere).
double reachOf(StrokeKind kind) {
    using K = StrokeKind;
    switch (kind) {
    case K::fillsGradient: return 3;
    case K::fills:
    case K::clearsRegion:
    case K::reshapes:
    case K::moves: return 0;
    case K::paints:
    case K::mixesPaint: return 3;  // a scatter's stamps land round the dab
    case K::warps:
    case K::heals:
    case K::stylises: return 2.2;
    default: return 1.6;
    }
}

// A tool that paints one colour is allowed a flat result; the others are not.
bool mayBeFlat(StrokeKind kind) {
    using K = StrokeKind;
    return kind == K::paints || kind == K::mixesPaint || kind == K::fills || kind == K::clearsRegion ||
           kind == K::heals || kind == K::tiles || kind == K::copies;  // a copy of a flat source is flat
}

StrokeVerdict kindCheck(StrokeKind kind, const StrokeProbe& p, const Seen& s) {
    using K = StrokeKind;
    const Colour paint = colourOf(p.paint);
    const double dLuma = luma(s.meanAfter) - luma(s.meanBefore);
    switch (kind) {
    case K::paints:
    case K::mixesPaint: {
        const double was = distance(s.meanBefore, paint), now = distance(s.meanAfter, paint);
        // The change points at the paint colour (white paint points elsewhere).
        double along = 0, moved = 0, towards = 0;
        for (int k = 0; k < 3; ++k) {
            const double d = s.meanAfter[k] - s.meanBefore[k], t = paint[k] - s.meanBefore[k];
            along += d * t, moved += d * d, towards += t * t;
        }
        const double aim = moved > 0 && towards > 0 ? along / std::sqrt(moved * towards) : 0;
        const bool far = kind == K::paints ? now <= 0.7 * was : now <= was - 3;
        return {was > 12 && far && aim >= 0.7,
                QStringLiteral("distance from the paint colour %1\u2192%2, changed towards it %3").arg(num(was), num(now), num(aim))};
    }
    case K::fills: {
        const double now = distance(s.meanAfter, paint);
        const QPoint centre(int(std::lround(p.at.x())), int(std::lround(p.at.y())));
        const bool atPoint = s.after.rect().contains(centre) && change(s.before.pixel(centre), s.after.pixel(centre)) >= 10;
        return {now < 30 && atPoint, QStringLiteral("filled %1 px \u00B7 distance from the paint colour %2 \u00B7 at the point %3")
                                         .arg(s.changed.size())
                                         .arg(num(now), atPoint ? QStringLiteral("yes") : QStringLiteral("no"))};
    }
    case K::fillsGradient: return {s.spread >= 4, QStringLiteral("colours spread %1 over the stroke").arg(num(s.spread))};
    case K::lightens: {
        // Lighter, not painted white.
        const bool white = std::min({s.meanAfter[0], s.meanAfter[1], s.meanAfter[2]}) >= 250 &&
                           std::min({s.meanBefore[0], s.meanBefore[1], s.meanBefore[2]}) < 200;
        return {dLuma >= 2 && !white, QStringLiteral("luma %1\u2192%2%3")
                                          .arg(num(luma(s.meanBefore)), num(luma(s.meanAfter)),
                                               white ? QStringLiteral(", white") : QString())};
    }
    case K::darkens: return {dLuma <= -2, QStringLiteral("luma %1\u2192%2").arg(num(luma(s.meanBefore)), num(luma(s.meanAfter)))};
    case K::desaturates:
        return {saturation(s.meanAfter) <= saturation(s.meanBefore) - 2,
                QStringLiteral("saturation %1\u2192%2").arg(num(saturation(s.meanBefore)), num(saturation(s.meanAfter)))};
    case K::sharpens:
    case K::softens: {
        const QRect r = squareAround(s.before, p.at, 0.7 * p.radius);
        const double was = roughness(s.before, r), now = roughness(s.after, r);
        const double drift = distance(meanIn(s.before, r), meanIn(s.after, r));
        const bool way = kind == K::sharpens ? now >= 1.1 * was : now <= 0.9 * was;
        return {was > 0.25 && way && drift < 10,
                QStringLiteral("contrast %1\u2192%2 \u00B7 mean colour drift %3").arg(num(was), num(now), num(drift))};
    }
    case K::tiles: {
        // Blocks of one colour each in the dab's middle (a few colours for its
        // area), the picture's own on average.
        std::vector<QPoint> middle;
        const QRect core = squareAround(s.after, p.at, 0.5 * p.radius);
        for (int y = core.top(); y <= core.bottom(); ++y)
            for (int x = core.left(); x <= core.right(); ++x) middle.emplace_back(x, y);
        const int now = distinctColours(s.after, middle), most = std::max(4, int(middle.size()) / 16);
        const double drift = distance(s.meanBefore, s.meanAfter);
        return {now <= most && drift < 30, QStringLiteral("%1 colours in the dab's %2 middle pixels \u00B7 mean colour drift %3")
                                               .arg(now)
                                               .arg(middle.size())
                                               .arg(num(drift))};
    }
    case K::heals: {
        const Colour around = ringMean(s.before, p.at, 1.1 * p.radius, 2 * p.radius);
        const double off = distance(s.meanAfter, around);
        return {off < 35, QStringLiteral("healed colour %1 from the surroundings'").arg(num(off))};
    }
    case K::moves: {
        // The region's pixels found where it was moved to.
        const auto [fromSource, fromItself] = movedErrors(s, p.region, p.shift);
        return {fromSource < 0.6 * fromItself && fromSource < 25,
                QStringLiteral("moved area: difference from the source %1, from the pixels before %2").arg(num(fromSource), num(fromItself))};
    }
    case K::warps: {
        const int reach = int(std::ceil(p.radius));
        const double found = foundNearby(s, std::max(reach, 2));
        return {found >= 0.7, QStringLiteral("%1 % of the new pixels were the picture's within %2 px").arg(num(100 * found)).arg(reach)};
    }
    case K::copies: {
        const auto [fromSource, fromItself] = copyErrors(s, p.sourceOffset, p.at, 0.5 * p.radius);
        return {fromSource < 0.75 * fromItself && fromSource < 20,
                QStringLiteral("difference from the source %1, from the pixels before %2").arg(num(fromSource), num(fromItself))};
    }
    case K::lessRed:
    case K::recolours: {
        const double was = redness(s.meanBefore), now = redness(s.meanAfter);
        if (kind == K::lessRed) {
            // Red eyes lose their red; where the stroke met none, it may only touch the colours a little.
            const bool noRed = was < 20 && distance(s.meanBefore, s.meanAfter) < 25;
            return {now <= was - 5 || noRed, QStringLiteral("redness %1\u2192%2").arg(num(was), num(now))};
        }
        // Towards the paint colour's hue, keeping roughly its light.
        const double want = redness(paint) >= 0 ? now - was : was - now;
        return {want >= 5 && std::abs(dLuma) < 60,
                QStringLiteral("redness %1\u2192%2 \u00B7 luma moved %3").arg(num(was), num(now), num(dLuma))};
    }
    case K::restores: {
        // Away from the stroke painted before, and back to the picture under it.
        const Colour painted = colourOf(p.painted);
        const double was = distance(s.meanBefore, painted), now = distance(s.meanAfter, painted);
        double back = 0, gone = 0;
        const QImage original = argb(p.original);
        const bool known = original.size() == s.after.size();
        if (known) {
            for (const QPoint q : s.changed) {
                back += distance(colourOf(s.after.pixel(q)), colourOf(original.pixel(q)));
                gone += distance(colourOf(s.before.pixel(q)), colourOf(original.pixel(q)));
            }
            back /= double(s.changed.size()), gone /= double(s.changed.size());
        }
        return {now >= was + 20 && (!known || back <= 0.5 * gone),
                QStringLiteral("distance from the stroke painted before %1\u2192%2 \u00B7 from the picture under it %3\u2192%4")
                    .arg(num(was), num(now), num(gone), num(back))};
    }
    case K::stylises: return {true, QStringLiteral("history strokes")};
    case K::clearsRegion: {
        std::size_t cleared = 0;
        for (const QPoint q : s.changed) {
            const QRgb c = s.after.pixel(q);
            cleared += qAlpha(c) < 30 || (qRed(c) >= 215 && qGreen(c) >= 215 && qBlue(c) >= 215);
        }
        const QPoint centre(int(std::lround(p.at.x())), int(std::lround(p.at.y())));
        const bool atPoint = s.after.rect().contains(centre) && change(s.before.pixel(centre), s.after.pixel(centre)) >= 10;
        const double share = double(cleared) / double(s.changed.size());
        return {share >= 0.9 && atPoint, QStringLiteral("%1 % of %2 changed px cleared \u00B7 at the point %3")
                                             .arg(num(100 * share))
                                             .arg(s.changed.size())
                                             .arg(atPoint ? QStringLiteral("yes") : QStringLiteral("no"))};
    }
    case K::reshapes: {
        const double share = double(s.changed.size()) / std::max<qsizetype>(1, qsizetype(s.before.width()) * s.before.height());
        const double drift = distance(meanIn(s.before, s.before.rect()), meanIn(s.after, s.after.rect()));
        return {share >= 0.2 && drift < 45, QStringLiteral("%1 % of the picture redrawn \u00B7 mean colour drift %2")
                                                .arg(num(100 * share), num(drift))};
    }
    }
    return {false, QStringLiteral("unknown kind")};
}

std::optional<StrokeKind> kindOf(StudioTool tool) {
    using T = StudioTool;
    using K = StrokeKind;
    switch (tool) {
    case T::draw:
    case T::paint:
    case T::scatter: return K::paints;
    case T::mixerBrush: return K::mixesPaint;
    case T::paintBucket: return K::fills;
    case T::gradientFill: return K::fillsGradient;
    case T::adjustColor:
    case T::dodge:
    case T::bloom: return K::lightens;
    case T::burn: return K::darkens;
    case T::sponge: return K::desaturates;
    case T::sharpen: return K::sharpens;
    case T::softenSkin: return K::softens;
    case T::mosaic: return K::tiles;
    case T::removeStain:
    case T::spotHealing:
    case T::healingBrush:
    case T::removeTool:
    case T::patch: return K::heals;
    case T::liquify: return K::warps;
    case T::cloneStamp: return K::copies;
    case T::redEye: return K::lessRed;
    case T::colorReplacement: return K::recolours;
    case T::history: return K::restores;
    case T::artHistory: return K::stylises;
    case T::magicEraser: return K::clearsRegion;
    case T::perspectiveCrop: return K::reshapes;
    case T::contentAwareMove: return K::moves;
    default: return std::nullopt;
    }
}

StrokeVerdict check(StrokeKind kind, const StrokeProbe& p) {
    if (p.before.isNull() || p.after.isNull()) return {false, QStringLiteral("no picture to compare")};
    const Seen s = look(p);
    if (s.before.size() != s.after.size()) {
        if (kind != StrokeKind::reshapes) return {false, QStringLiteral("picture size changed")};
        const double drift = distance(meanIn(s.before, s.before.rect()), meanIn(s.after, s.after.rect()));
        const Colour m = meanIn(s.after, s.after.rect());
        double spread = 0;
        for (int y = 0; y < s.after.height(); ++y)
            for (int x = 0; x < s.after.width(); ++x) spread = std::max(spread, distance(colourOf(s.after.pixel(x, y)), m));
        return {drift < 45 && spread > 8, QStringLiteral("picture redrawn at %1\u00D7%2 \u00B7 mean colour drift %3")
                                              .arg(s.after.width())
                                              .arg(s.after.height())
                                              .arg(num(drift))};
    }
    if (s.changed.empty()) return {false, QStringLiteral("no pixel changed")};
    QStringList notes;
    bool pass = true;
    if (const double reach = reachOf(kind); reach > 0) {
        const double far = outside(s, p.at, reach * p.radius + 3);
        notes << QStringLiteral("%1 % changed beyond the stroke").arg(num(100 * far));
        pass = pass && far <= 0.02;
    }
    if (!mayBeFlat(kind)) {
        // One colour where there were several: a flat area may stay flat.
        const bool flat = s.changed.size() >= 16 && s.spread < 2 && s.spreadBefore >= 4;
        if (flat) notes << QStringLiteral("a flat fill");
        pass = pass && !flat;
    }
    const auto [way, detail] = kindCheck(kind, p, s);
    notes.prepend(detail);
    return {pass && way, notes.join(QStringLiteral(" \u00B7 "))};
}

}  // namespace strokecheck

std::optional<StrokeKind> strokeKindOf(StudioTool tool) { return strokecheck::kindOf(tool); }

StrokeVerdict strokeCheck(StrokeKind kind, const StrokeProbe& probe) { return strokecheck::check(kind, probe); }

}  // namespace UIAuditRunner
