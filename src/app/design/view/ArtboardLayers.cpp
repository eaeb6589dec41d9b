#include "app/design/view/ArtboardLayers.h"

#include "app/core/KVTheme.h"

#include <QFont>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace ArtboardLayers {

double rulerMajorStepMM(DesignUnit unit) {
    switch (unit) {
    case DesignUnit::inches:
    case DesignUnit::feet:
    case DesignUnit::yards: return 25.4;
    case DesignUnit::nanometers: return 1;
    default: return 10;
    }
}

double rulerLabelValue(DesignUnit unit, double v) {
    switch (unit) {
    case DesignUnit::millimeters: return v;
    case DesignUnit::centimeters: return v / 10;
    case DesignUnit::inches: return v / 25.4;
    case DesignUnit::feet: return v / 304.8;
    case DesignUnit::yards: return v / 914.4;
    case DesignUnit::nanometers: return v / 0.000001;
    case DesignUnit::pixels: return v * 72 / 25.4;
    }
    return v;
}

QString rulerLabelText(double value) {
    return value == std::floor(value) ? QString::asprintf("%.0f", value) : QString::asprintf("%.1f", value);
}

namespace {

bool isMajor(double v, double step) {
    const double r = std::fmod(v, step);
    return std::min(std::abs(r), std::abs(r - step)) < 0.01;
}

// Half steps over 0…extent, counted rather than summed, and only those that
// fall on the ruler: `at(v)` = origin + pixelsPerMM × v. Steps under a pixel
// apart grow tenfold until labels are 50 pixels apart, so a page of any
// extent gives at most a tick or two per pixel.
std::vector<RulerTick> ticks(double extentMM, DesignUnit unit, double origin, double pixelsPerMM, double lo, double hi) {
    std::vector<RulerTick> out;
    double step = rulerMajorStepMM(unit);
    const double pitch = std::abs(pixelsPerMM);
    if (!std::isfinite(extentMM) || !std::isfinite(origin) || !(pitch > 0) || !std::isfinite(pitch) || !(hi >= lo))
        return out;
    if (step / 2 * pitch < 1)
        while (step * pitch < 50) step *= 10;
    const double h = step / 2;
    // The stretch of 0…extent the ruler shows.
    const double a = (lo - origin) / pixelsPerMM, b = (hi - origin) / pixelsPerMM;
    const double first = std::max(std::ceil(std::min(a, b) / h - 1), 0.0);
    const double last = std::min(std::floor(std::max(a, b) / h + 1), std::floor((extentMM + 0.01) / h));
    for (double i = first; i <= last; ++i) {
        const double v = i * h;
        const double at = origin + pixelsPerMM * v;
        if (at < lo || at > hi) continue;
        RulerTick t;
        t.at = at;
        t.major = isMajor(v, step);
        if (t.major) t.label = rulerLabelText(rulerLabelValue(unit, v));
        out.push_back(std::move(t));
    }
    return out;
}

QPen linePen(const QColor& c, double opacity, double width, std::initializer_list<double> dash, double unitWidth) {
    QPen pen(KVTheme::withOpacity(c, opacity), width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    if (dash.size() > 0) {
        // Qt measures dashes in pen widths.
        QList<qreal> pattern;
        for (double d : dash) pattern << d / unitWidth;
        pen.setDashPattern(pattern);
        pen.setDashOffset(0);
    }
    return pen;
}

}  // namespace

std::vector<RulerTick> topRulerTicks(const ArtboardGeometry& g, double pageWidthMM, DesignUnit unit, double areaWidth) {
    return ticks(pageWidthMM, unit, g.ox, g.scale * mmToPoints(1), g.ruler, areaWidth);
}

std::vector<RulerTick> leftRulerTicks(const ArtboardGeometry& g, double pageHeightMM, DesignUnit unit,
                                      double areaHeight) {
    return ticks(pageHeightMM, unit, g.oy + g.scale * g.pageH, -g.scale * mmToPoints(1), 0, areaHeight);
}

double guidelineMMFromTopRuler(const ArtboardGeometry& g, double vx) { return pointsToMM((vx - g.ox) / g.scale); }

double guidelineMMFromLeftRuler(const ArtboardGeometry& g, double vy) {
    return pointsToMM(g.pageH - (vy - g.oy) / g.scale);
}

QPainterPath gridPath(QSizeF page, double d, double minSpacing) {
    QPainterPath path;
    if (!(d > 0) || !std::isfinite(d)) return path;
    const double W = page.width(), H = page.height();
    // Thin the grid instead of drawing lines no one can tell apart.
    if (minSpacing > 0 && d < minSpacing) d *= std::ceil(minSpacing / d);
    // Counters instead of a growing sum, so a tiny step still ends.
    if (W >= 0)
        for (std::int64_t i = 0; i * d <= W; ++i) {
            path.moveTo(i * d, 0);
            path.lineTo(i * d, H);
        }
    if (H >= 0)
        for (std::int64_t i = 0; i * d <= H; ++i) {
            path.moveTo(0, H - i * d);
            path.lineTo(W, H - i * d);
        }
    return path;
}

QPainterPath guidelinesPath(QSizeF page, const std::vector<Guideline>& guidelines) {
    QPainterPath path;
    const double W = page.width(), H = page.height();
    for (const Guideline& g : guidelines) {
        const double p = mmToPoints(g.positionMM);
        if (!std::isfinite(p)) continue;
        if (g.orientation == GuidelineOrientation::vertical) {
            path.moveTo(p, 0);
            path.lineTo(p, H);
        } else {
            path.moveTo(0, H - p);
            path.lineTo(W, H - p);
        }
    }
    return path;
}

QPainterPath dynamicGuidesPath(QSizeF page, const std::vector<DynamicGuide>& guides) {
    QPainterPath path;
    const double W = page.width(), H = page.height();
    for (const DynamicGuide& g : guides) {
        if (!std::isfinite(g.position)) continue;
        if (g.orientation == GuidelineOrientation::vertical) {
            path.moveTo(g.position, 0);
            path.lineTo(g.position, H);
        } else {
            path.moveTo(0, H - g.position);
            path.lineTo(W, H - g.position);
        }
    }
    return path;
}

QPainterPath draftPath(const PagePoints& points, double pageHeight) {
    QPainterPath path;
    if (points.isEmpty()) return path;
    path.moveTo(points[0].x(), pageHeight - points[0].y());
    for (qsizetype i = 1; i < points.size(); ++i) path.lineTo(points[i].x(), pageHeight - points[i].y());
    return path;
}

void paintRulers(QPainter& p, const ArtboardGeometry& g, QSizeF area, double pageWidthMM, double pageHeightMM,
                 DesignUnit unit) {
    const double R = g.ruler;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    QFont labelFont;
    labelFont.setPointSizeF(7);
    const QColor tickColor = KVTheme::withOpacity(Qt::white, 0.55);
    const QColor labelColor = KVTheme::withOpacity(Qt::white, 0.75);
    const QColor rulerBg = QColor::fromRgbF(0.16f, 0.16f, 0.16f);

    // Top ruler.
    p.fillRect(QRectF(0, 0, area.width(), R), rulerBg);
    p.setFont(labelFont);
    for (const RulerTick& t : topRulerTicks(g, pageWidthMM, unit, area.width())) {
        p.setPen(QPen(tickColor, 1));
        p.drawLine(QPointF(t.at, R), QPointF(t.at, R - (t.major ? 12 : 6)));
        if (t.major) {
            p.setPen(labelColor);
            p.drawText(QRectF(t.at + 2, 2, 200, R), Qt::AlignLeft | Qt::AlignTop, t.label);
        }
    }
    // Left ruler, over the top one where they meet.
    p.fillRect(QRectF(0, 0, R, area.height()), rulerBg);
    for (const RulerTick& t : leftRulerTicks(g, pageHeightMM, unit, area.height())) {
        p.setPen(QPen(tickColor, 1));
        p.drawLine(QPointF(R, t.at), QPointF(R - (t.major ? 12 : 6), t.at));
        if (t.major) {
            p.setPen(labelColor);
            p.drawText(QRectF(2, t.at - 8, 200, 10), Qt::AlignLeft | Qt::AlignTop, t.label);
        }
    }
    // Corner square with the unit.
    p.fillRect(QRectF(0, 0, R, R), QColor::fromRgbF(0.18f, 0.18f, 0.18f));
    QFont cornerFont;
    cornerFont.setPointSizeF(8);
    cornerFont.setBold(true);
    p.setFont(cornerFont);
    p.setPen(KVTheme::withOpacity(Qt::white, 0.8));
    p.drawText(QRectF(0, 0, R, R), Qt::AlignCenter, title(unit));
    p.restore();
}

void paintGrid(QPainter& p, const QPainterPath& grid) {
    if (grid.isEmpty()) return;
    p.strokePath(grid, linePen(Qt::gray, 0.25, 0.5, {}, 0.5));
}

void paintGridOnScreen(QPainter& p, const ArtboardGeometry& g, QSizeF area, double d) {
    if (!(d > 0) || !std::isfinite(d)) return;
    const double s = g.scale, W = g.pageW, H = g.pageH;
    if (s * d < 2) d *= std::ceil(2 / (s * d));
    const double width = 0.5 * s;
    // A line thinner than a pixel covers part of one: a lighter pixel line.
    const double alpha = 0.25 * std::min(width, 1.0);
    const int px = std::max(1, int(std::lround(width)));
    const QColor colour = KVTheme::withOpacity(Qt::gray, alpha);
    const double top = std::max(g.oy, 0.0), bottom = std::min(g.oy + s * H, area.height());
    const double left = std::max(g.ox, 0.0), right = std::min(g.ox + s * W, area.width());
    if (bottom <= top || right <= left) return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    // Only the lines that fall inside the area.
    const std::int64_t firstX = std::max<std::int64_t>(0, std::int64_t(std::ceil((left - g.ox) / (s * d) - 1)));
    for (std::int64_t i = firstX; i * d <= W; ++i) {
        const double x = g.ox + s * i * d;
        if (x > right + px) break;
        if (x < left - px) continue;
        p.fillRect(QRectF(std::floor(x - px / 2.0 + 0.5), top, px, bottom - top), colour);
    }
    const std::int64_t firstY = std::max<std::int64_t>(0, std::int64_t(std::ceil((g.oy + s * H - bottom) / (s * d) - 1)));
    for (std::int64_t i = firstY; i * d <= H; ++i) {
        const double y = g.oy + s * (H - i * d);
        if (y < top - px) break;
        if (y > bottom + px) continue;
        p.fillRect(QRectF(left, std::floor(y - px / 2.0 + 0.5), right - left, px), colour);
    }
    p.restore();
}

void paintGuidelines(QPainter& p, const QPainterPath& lines) {
    if (lines.isEmpty()) return;
    p.strokePath(lines, linePen(Qt::cyan, 0.75, 0.8, {3, 2}, 0.8));
}

void paintDynamicGuides(QPainter& p, const QPainterPath& lines) {
    if (lines.isEmpty()) return;
    p.strokePath(lines, linePen(QColor(255, 45, 85), 0.9, 0.9, {5, 3}, 0.9));
}

void paintDraft(QPainter& p, const QPainterPath& draft) {
    if (draft.elementCount() < 2) return;
    p.strokePath(draft, linePen(KVTheme::accent(), 1, 1, {4, 3}, 1));
}

void GuideStamps::paint(QPainter& p, const ArtboardGeometry& g, const std::vector<DynamicGuide>& guides,
                        const std::vector<QRect>& runs) {
    if (guides.empty() || runs.empty()) return;
    QRect bounds;
    for (const QRect& r : runs) bounds |= r;
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1;
    if (g.scale != scale_ || g.ox != ox_ || g.oy != oy_ || g.pageW != pageW_ || g.pageH != pageH_ || dpr != dpr_) {
        stamps_.clear();
        scale_ = g.scale, ox_ = g.ox, oy_ = g.oy, pageW_ = g.pageW, pageH_ = g.pageH, dpr_ = dpr;
    }
    const double s = g.scale;
    const QPen pen = linePen(QColor(255, 45, 85), 0.9, 0.9, {5, 3}, 0.9);
    const int across = int(std::ceil(0.9 * s)) + 6;
    const double top = std::floor(g.oy) - 2, left = std::floor(g.ox) - 2;
    std::vector<QRect> pieces;
    for (const DynamicGuide& guide : guides) {
        if (!std::isfinite(guide.position)) continue;
        const bool vertical = guide.orientation == GuidelineOrientation::vertical;
        // Where the line lies on screen, and the stamp's corner on the pixel grid.
        const double at = vertical ? g.ox + s * guide.position : g.oy + s * (g.pageH - guide.position);
        if (!(std::abs(at) < 1e7)) continue;
        const double corner = std::floor(at) - across / 2;
        const QRect rect = vertical ? QRect(int(corner), int(top), across, int(std::ceil(s * g.pageH)) + 5)
                                    : QRect(int(left), int(corner), int(std::ceil(s * g.pageW)) + 5, across);
        if (!bounds.intersects(rect)) continue;
        // The parts of the stamp the runs hold; a part straight below the
        // previous one with the same span joins it (a vertical line crosses
        // the rows of runs one above the other).
        pieces.clear();
        for (const QRect& r : runs) {
            const QRect piece = r & rect;
            if (piece.isEmpty()) continue;
            if (!pieces.empty() && pieces.back().left() == piece.left() && pieces.back().right() == piece.right() &&
                pieces.back().bottom() + 1 == piece.top())
                pieces.back().setBottom(piece.bottom());
            else
                pieces.push_back(piece);
        }
        if (pieces.empty()) continue;
        const Key key{vertical, at - corner};
        auto it = stamps_.find(key);
        if (it == stamps_.end()) {
            if (stamps_.size() > 4096) stamps_.clear();
            QImage stamp(rect.size() * dpr, QImage::Format_ARGB32_Premultiplied);
            stamp.setDevicePixelRatio(dpr);
            stamp.fill(Qt::transparent);
            QPainter sp(&stamp);
            sp.setRenderHint(QPainter::Antialiasing, true);
            // The same transform as the page layer's, moved to the stamp.
            if (vertical) {
                sp.translate(key.offset, g.oy - top);
            } else {
                sp.translate(g.ox - left, key.offset);
            }
            sp.scale(s, s);
            QPainterPath line;
            if (vertical) {
                line.moveTo(0, 0);
                line.lineTo(0, g.pageH);
            } else {
                line.moveTo(0, 0);
                line.lineTo(g.pageW, 0);
            }
            sp.strokePath(line, pen);
            sp.end();
            it = stamps_.insert(key, stamp);
        }
        for (const QRect& piece : pieces) {
            const QRect from = piece.translated(-rect.topLeft());
            p.drawImage(QRectF(piece), *it, QRectF(from.x() * dpr, from.y() * dpr, from.width() * dpr, from.height() * dpr));
        }
    }
}

}  // namespace ArtboardLayers
