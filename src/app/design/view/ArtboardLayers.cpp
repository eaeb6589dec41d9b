/*
 * Computes and paints the artboard's rulers, grid, guidelines, dynamic guides and draft line, and
 * rasterises dynamic guides straight into premultiplied pixels. Ruler ticks come from ticks, which
 * counts half steps over the visible stretch of the page. rulerDrawing turns them into tick lines
 * and label boxes, which paintRulers draws. The path builders work in the page layer and flip page
 * y. GuideRaster::paint either strokes the guides with a painter or, for ARGB32 premultiplied
 * images, calls ready and then lay. ready builds per-column and per-row line covers and dash
 * profiles for the view. lay asks cover for each row's alpha bytes and blends the guide ink by
 * them, so cover and lay rely on a successful ready.
 */
#include "app/design/view/ArtboardLayers.h"

#include "app/core/KVTheme.h"

#include <QFont>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace ArtboardLayers {

// Returns the major step in millimetres: one inch for the imperial units, 1 for nanometres, 10
// otherwise.
double rulerMajorStepMM(DesignUnit unit) {
    switch (unit) {
    case DesignUnit::inches:
    case DesignUnit::feet:
    case DesignUnit::yards: return 25.4;
    case DesignUnit::nanometers: return 1;
    default: return 10;
    }
}

// Converts millimetres into the unit a label shows. The pixel case counts 72 pixels to the inch.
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

// Whole values print without decimals and others with one, so 2.54 becomes 2.5.
QString rulerLabelText(double value) {
    return value == std::floor(value) ? QString::asprintf("%.0f", value) : QString::asprintf("%.1f", value);
}

namespace {

// True when v lies within 0.01 of a multiple of step. The second distance catches fmod results
// that land just under step, as rounding gives for 0.3 against 0.1.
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
    // Non-finite input, a zero pitch or an empty range gives no ticks.
    if (!std::isfinite(extentMM) || !std::isfinite(origin) || !(pitch > 0) || !std::isfinite(pitch) || !(hi >= lo))
        return out;
    // A step is widened only when its half falls under one pixel. At 0.05 pixels per millimetre,
    // 10 becomes 100 (5 pixels) and then 1000 (50 pixels).
    if (step / 2 * pitch < 1)
        while (step * pitch < 50) step *= 10;
    const double h = step / 2;
    // The stretch of 0…extent the ruler shows.
    const double a = (lo - origin) / pixelsPerMM, b = (hi - origin) / pixelsPerMM;
    // Indices start one half step before the visible stretch and stop one after it, but never
    // below 0 or past the page's extent plus 0.01. min and max handle the left ruler's negative
    // pitch.
    const double first = std::max(std::ceil(std::min(a, b) / h - 1), 0.0);
    const double last = std::min(std::floor(std::max(a, b) / h + 1), std::floor((extentMM + 0.01) / h));
    // The counter is a double holding whole values. Positions outside lo…hi, from the extra step
    // at each end, are skipped.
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

// Tick lengths: a labelled tick, a major one between labels, a half step.
constexpr double kLabelledTick = 12, kMajorTick = 8, kHalfTick = 6;
constexpr double kLabelGap = 6;  // free room after a label before the next one

// The distance between major ticks, 0 with fewer than two.
double majorSpacing(const std::vector<RulerTick>& ticks) {
    // Takes the distance between the first two majors in the list, which rulerDrawing uses as the
    // spacing of all of them.
    const RulerTick* first = nullptr;
    for (const RulerTick& t : ticks) {
        if (!t.major) continue;
        if (first) return std::abs(t.at - first->at);
        first = &t;
    }
    return 0;
}

// Every n-th major tick carries a label, n in 1, 2, 5, 10, 20…, so that
// labels `labelWidth` wide never run together.
int labelEvery(double spacing, double labelWidth) {
    // Tries 1, 2 and 5, then each of those tenfold. With majors 20 pixels apart and a widest label
    // of 30, 1 gives 20 and 2 gives 40, which clears the 36 needed.
    if (!(spacing > 0)) return 1;
    for (long long decade = 1; decade < 1000000000LL; decade *= 10)
        for (long long n : {decade, 2 * decade, 5 * decade})
            if (double(n) * spacing >= labelWidth + kLabelGap) return int(n);
    return 1000000000;
}

// Which ticks are labelled: counted from the page's zero, which is always a labelled one.
RulerDrawing rulerDrawing(const std::vector<RulerTick>& ticks, double origin, double R, bool left,
                          const QFontMetricsF& fm) {
    RulerDrawing out;
    double widest = 0;
    for (const RulerTick& t : ticks)
        if (t.major) widest = std::max(widest, fm.horizontalAdvance(t.label));
    const double spacing = majorSpacing(ticks);
    const int every = labelEvery(spacing, widest);
    for (const RulerTick& t : ticks) {
        bool labelled = false;
        if (t.major) {
            // The index is the major's distance from the page's zero in spacings, rounded. Which
            // ticks get labels therefore does not depend on where the visible stretch begins.
            const long long index = spacing > 0 ? std::llround(std::abs(t.at - origin) / spacing) : 0;
            labelled = index % every == 0;
        }
        const double length = labelled ? kLabelledTick : (t.major ? kMajorTick : kHalfTick);
        // Left-ruler ticks run across from R − length to the ruler's inner edge at R. Top-ruler
        // ticks run down to R.
        out.ticks.push_back(left ? QLineF(R - length, t.at, R, t.at) : QLineF(t.at, R - length, t.at, R));
        if (!labelled) continue;
        const double w = fm.horizontalAdvance(t.label);
        // Digits stand on the baseline: the ascent is all the room they take across.
        const double h = std::ceil(fm.ascent()) + 1;
        // The left ruler's box is the turned text's footprint: h wide and w tall, ending 2 above
        // the tick. The top ruler's box sits 2 right of the tick.
        if (left)
            out.labels.push_back({t.label, QRectF(1, t.at - 2 - w, h, w), true});
        else
            out.labels.push_back({t.label, QRectF(t.at + 2, 2, w, h), false});
    }
    return out;
}

// Every line pen uses flat caps and mitre joins. Callers pass the pen width as unitWidth, so dash
// lengths stay in layer units: {3, 2} at width 0.8 becomes {3.75, 2.5} pen widths.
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
    // The top ruler measures from the page's left edge at g.ox, at scale × points per millimetre.
    // It covers only the stretch right of the corner square.
    return ticks(pageWidthMM, unit, g.ox, g.scale * mmToPoints(1), g.ruler, areaWidth);
}

std::vector<RulerTick> leftRulerTicks(const ArtboardGeometry& g, double pageHeightMM, DesignUnit unit,
                                      double areaHeight) {
    // The left ruler measures up from the page's bottom edge, so its pitch is negative: area y
    // grows downwards while page y grows upwards.
    return ticks(pageHeightMM, unit, g.oy + g.scale * g.pageH, -g.scale * mmToPoints(1), 0, areaHeight);
}

QFont rulerLabelFont() {
    QFont f;
    f.setPointSizeF(8);
    return f;
}

RulerDrawing topRulerDrawing(const ArtboardGeometry& g, double pageWidthMM, DesignUnit unit, double areaWidth,
                             const QFontMetricsF& labelMetrics) {
    return rulerDrawing(topRulerTicks(g, pageWidthMM, unit, areaWidth), g.ox, g.ruler, false, labelMetrics);
}

RulerDrawing leftRulerDrawing(const ArtboardGeometry& g, double pageHeightMM, DesignUnit unit, double areaHeight,
                              const QFontMetricsF& labelMetrics) {
    return rulerDrawing(leftRulerTicks(g, pageHeightMM, unit, areaHeight), g.oy + g.scale * g.pageH, g.ruler, true,
                        labelMetrics);
}

// Inverts the top ruler's mapping: area x goes to page points, then to millimetres.
double guidelineMMFromTopRuler(const ArtboardGeometry& g, double vx) { return pointsToMM((vx - g.ox) / g.scale); }

double guidelineMMFromLeftRuler(const ArtboardGeometry& g, double vy) {
    // Page y is measured up from the bottom, hence pageH minus the distance down from the page's
    // top.
    return pointsToMM(g.pageH - (vy - g.oy) / g.scale);
}

QPainterPath gridPath(QSizeF page, double d, double minSpacing) {
    QPainterPath path;
    if (!(d > 0) || !std::isfinite(d)) return path;
    // Thinning multiplies the step by a whole number, so the lines kept belong to the original
    // grid: a step of 2 with minSpacing 5 becomes 6.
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
            // Horizontal lines are counted up from the bottom edge, so the grid meets the page's
            // origin rather than its top.
            path.moveTo(0, H - i * d);
            path.lineTo(W, H - i * d);
        }
    return path;
}

QPainterPath guidelinesPath(QSizeF page, const std::vector<Guideline>& guidelines) {
    QPainterPath path;
    const double W = page.width(), H = page.height();
    for (const Guideline& g : guidelines) {
        // Guideline positions are in millimetres. A vertical guideline sits at its x; a horizontal
        // one sits at its height above the bottom edge, flipped into the layer.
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
    // Unlike guidelines, dynamic guide positions are already in page points.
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
    // Each page point is flipped into the layer, where y runs down from the top.
    path.moveTo(points[0].x(), pageHeight - points[0].y());
    for (qsizetype i = 1; i < points.size(); ++i) path.lineTo(points[i].x(), pageHeight - points[i].y());
    return path;
}

void paintRulers(QPainter& p, const ArtboardGeometry& g, QSizeF area, double pageWidthMM, double pageHeightMM,
                 DesignUnit unit) {
    const double R = g.ruler;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    const QFont labelFont = rulerLabelFont();
    // Metrics are taken for the painter's device, so label widths match what drawText lays there.
    const QFontMetricsF fm(labelFont, p.device());
    const QColor tickColor = KVTheme::withOpacity(Qt::white, 0.55);
    const QColor labelColor = KVTheme::withOpacity(Qt::white, 0.75);
    const QColor rulerBg = QColor::fromRgbF(0.16f, 0.16f, 0.16f);
    const auto paint = [&](const RulerDrawing& ruler) {
        p.setPen(QPen(tickColor, 1));
        for (const QLineF& tick : ruler.ticks) p.drawLine(tick);
        p.setPen(labelColor);
        for (const RulerLabel& label : ruler.labels) {
            if (!label.upright) {
                p.drawText(label.box, Qt::AlignLeft | Qt::AlignTop, label.text);
                continue;
            }
            // Turned to read upwards: its start at the box's bottom, its top at the box's left.
            p.save();
            p.translate(label.box.left(), label.box.bottom());
            p.rotate(-90);
            // After the turn, x runs up and y runs right. The box's height becomes the run of the
            // text, and its width plus 4 the room across.
            p.drawText(QRectF(0, 0, label.box.height(), label.box.width() + 4), Qt::AlignLeft | Qt::AlignTop, label.text);
            p.restore();
        }
    };

    // Top ruler.
    p.fillRect(QRectF(0, 0, area.width(), R), rulerBg);
    p.setFont(labelFont);
    paint(topRulerDrawing(g, pageWidthMM, unit, area.width(), fm));
    // Left ruler, over the top one where they meet.
    p.fillRect(QRectF(0, 0, R, area.height()), rulerBg);
    paint(leftRulerDrawing(g, pageHeightMM, unit, area.height(), fm));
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
    // Strokes grey at a quarter opacity, half a layer unit wide and undashed.
    p.strokePath(grid, linePen(Qt::gray, 0.25, 0.5, {}, 0.5));
}

void paintGridOnScreen(QPainter& p, const ArtboardGeometry& g, QSizeF area, double d) {
    if (!(d > 0) || !std::isfinite(d)) return;
    const double s = g.scale, W = g.pageW, H = g.pageH;
    // Lines are thinned to at least 2 view points apart, by a whole multiple of d.
    if (s * d < 2) d *= std::ceil(2 / (s * d));
    const double width = 0.5 * s;
    // A line thinner than a pixel covers part of one: a lighter pixel line.
    const double alpha = 0.25 * std::min(width, 1.0);
    // Each line is a filled bar a whole number of pixels thick, at least 1. At scale 3 the width
    // of 1.5 rounds to 2.
    const int px = std::max(1, int(std::lround(width)));
    const QColor colour = KVTheme::withOpacity(Qt::gray, alpha);
    // Only the part of the page inside the area is filled. A page wholly outside it draws nothing.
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
        // The bar is centred on x and snapped to a whole pixel: x = 10.3 with px 1 starts at 10.
        p.fillRect(QRectF(std::floor(x - px / 2.0 + 0.5), top, px, bottom - top), colour);
    }
    // Horizontal lines count up from the page's bottom, so y falls as i grows. The first index is
    // the one just below the visible bottom, and the loop stops once a line is above the top.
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
    // Guidelines are cyan dashes, 3 on and 2 off in layer units.
    p.strokePath(lines, linePen(Qt::cyan, 0.75, 0.8, {3, 2}, 0.8));
}

void paintDynamicGuides(QPainter& p, const QPainterPath& lines) {
    if (lines.isEmpty()) return;
    // Uses the same pen as GuideRaster's dashed guidePen, so both ways of drawing guides match.
    p.strokePath(lines, linePen(QColor(255, 45, 85), 0.9, 0.9, {5, 3}, 0.9));
}

void paintDraft(QPainter& p, const QPainterPath& draft) {
    // A draft needs at least a move and one line to be drawn.
    if (draft.elementCount() < 2) return;
    p.strokePath(draft, linePen(KVTheme::accent(), 1, 1, {4, 3}, 1));
}

namespace {

// Pixels the guide pen reaches on each side of its line's pixel, at most.
int reach(double scale) { return int(std::ceil(0.45 * scale)) + 2; }

QPen guidePen(bool dashed) {
    // Gives the dynamic-guide pen, solid or dashed, as paintDynamicGuides strokes it.
    return dashed ? linePen(QColor(255, 45, 85), 0.9, 0.9, {5, 3}, 0.9) : linePen(QColor(255, 45, 85), 0.9, 0.9, {}, 0.9);
}


// Turns a cover of 0…1 into a byte, rounded half up and capped at 255: 0.5 gives 128.
int alphaOf(float cover) { return std::min(int(cover * 255 + 0.5f), 255); }

}  // namespace

// Returns the pen's cross-section for a line at a sub-pixel offset. The offset is quantised to
// 1/256 of a pixel, and profiles are cached per orientation until ready sees a new view.
const std::vector<float>& GuideRaster::across(bool vertical, double offset) {
    auto& cache = vertical ? acrossV_ : acrossH_;
    // An offset of 0.3 gives key 76. Offsets outside 0…1 clamp to the nearest end.
    const int key = std::clamp(int(offset * 256), 0, 255);
    if (auto it = cache.constFind(key); it != cache.constEnd()) return *it;
    // A plain stretch of the line, drawn by the pen as it draws a guide; its middle row is the profile.
    const double s = view_.scale;
    const int r = reach(s), n = 2 * r + 1;
    QImage stamp(vertical ? QSize(n, 9) : QSize(9, n), QImage::Format_ARGB32_Premultiplied);
    stamp.fill(Qt::transparent);
    {
        QPainter p(&stamp);
        p.setRenderHint(QPainter::Antialiasing, true);
        // Centres the line at pixel r plus the key's offset: key 76 puts it at r + 76.5/256.
        const double at = r + (key + 0.5) / 256;
        // The stroke starts 50 pixels before the stamp and runs 110 pixels, past both ends. Row 4
        // then sees no cap, only the pen's width.
        p.translate(vertical ? at : -50, vertical ? -50 : at);
        p.scale(s, s);
        QPainterPath line;
        line.moveTo(0, 0);
        if (vertical) line.lineTo(0, 110 / s);
        else line.lineTo(110 / s, 0);
        p.strokePath(line, guidePen(false));
    }
    std::vector<float> profile(static_cast<size_t>(n), 0.0f);
    // Reads alpha across the middle row, 0…1 per pixel, covering r pixels on each side of the
    // line's pixel.
    for (int i = 0; i < n; ++i) profile[size_t(i)] = float(qAlpha(vertical ? stamp.pixel(i, 4) : stamp.pixel(4, i))) / 255;
    return *cache.insert(key, std::move(profile));
}

void GuideRaster::paint(QImage& image, const ArtboardGeometry& g, const std::vector<DynamicGuide>& guides,
                        const std::vector<QRect>& runs) {
    // Nothing is drawn without guides, runs or pixels.
    if (guides.empty() || runs.empty() || image.isNull()) return;
    const double dpr = image.devicePixelRatio();
    // Other formats fall back to stroking the guides with a painter, clipped to each run, in the
    // page layer.
    if (image.format() != QImage::Format_ARGB32_Premultiplied) {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, true);
        for (const QRect& r : runs) {
            p.save();
            p.setClipRect(r);
            p.translate(g.ox, g.oy);
            p.scale(g.scale, g.scale);
            paintDynamicGuides(p, dynamicGuidesPath(QSizeF(g.pageW, g.pageH), guides));
            p.restore();
        }
        return;
    }
    // ready fails for an empty image or a scale that is zero or not finite, and then nothing is
    // laid.
    if (!ready(image.size(), dpr, g, guides)) return;
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    const QRect all(QPoint(0, 0), image.size());
    for (const QRect& run : runs) {
        // Runs are in logical pixels and are rounded outwards to device pixels. At ratio 1.5,
        // columns 10…19 become 15…29.
        const QRect d = QRect(QPoint(int(std::floor(run.left() * dpr)), int(std::floor(run.top() * dpr))),
                              QPoint(int(std::ceil((run.right() + 1) * dpr)) - 1,
                                     int(std::ceil((run.bottom() + 1) * dpr)) - 1)) &
                        all;
        if (!d.isEmpty()) lay(bits, stride, d);
    }
}

// Scales each line's cover by the dash cover at the pixel and combines the lines as independent
// layers. Lines beyond the first three were multiplied into clearRest and are scaled as one. Two
// lines of 0.5 at dash 0.5 leave 0.75 × 0.75 clear, a cover of 0.4375.
float GuideRaster::Lines::cover(float dash) const {
    if (dash >= 1) return full;
    float clear = 1 - (1 - clearRest) * dash;
    for (int i = 0; i < n; ++i) clear *= 1 - a[i] * dash;
    return 1 - clear;
}

bool GuideRaster::ready(QSize pixels, qreal dpr, const ArtboardGeometry& g, const std::vector<DynamicGuide>& guides) {
    // readyFor_ is cleared first, so after a failed call cover and lay have nothing to serve.
    readyFor_ = QSize();
    if (guides.empty() || pixels.isEmpty()) return false;
    const int width = pixels.width(), height = pixels.height();
    // The view is taken in device pixels. Dash strips and cached profiles are rebuilt only when it
    // changes.
    const View view{g.scale * dpr, g.ox * dpr, g.oy * dpr, g.pageW, g.pageH, pixels};
    const double s = view.scale;
    if (!(s > 0) || !std::isfinite(s)) return false;
    if (!(view == view_)) {
        view_ = view;
        acrossV_.clear(), acrossH_.clear();
        // The dashes along one line of each orientation, drawn on the pixel
        // grid as the page lies; every guide of that orientation shares them.
        const int r = reach(s), n = 2 * r + 1;
        // Strokes one dashed guide across the whole page on a strip 2r + 1 wide, centred on pixel
        // r, and reads its middle line. That gives the dash cover at each row (vertical) or column
        // (horizontal).
        const auto along = [&](bool vertical) {
            QImage stamp(vertical ? QSize(n, height) : QSize(width, n), QImage::Format_ARGB32_Premultiplied);
            stamp.fill(Qt::transparent);
            {
                QPainter p(&stamp);
                p.setRenderHint(QPainter::Antialiasing, true);
                p.translate(vertical ? r + 0.5 : view.ox, vertical ? view.oy : r + 0.5);
                p.scale(s, s);
                QPainterPath line;
                line.moveTo(0, 0);
                if (vertical) line.lineTo(0, g.pageH);
                else line.lineTo(g.pageW, 0);
                p.strokePath(line, guidePen(true));
            }
            const int length = vertical ? height : width;
            std::vector<float> cover(size_t(length), 0);
            float top = 0;
            for (int i = 0; i < length; ++i) {
                cover[size_t(i)] = float(qAlpha(vertical ? stamp.pixel(r, i) : stamp.pixel(i, r)));
                top = std::max(top, cover[size_t(i)]);
            }
            // Normalising by the strongest pixel makes a pixel wholly inside a dash exactly 1,
            // which the tests for ≥ 1 below rely on.
            if (top > 0)
                for (float& c : cover) c /= top;
            return cover;
        };
        alongV_ = along(true);
        alongH_ = along(false);
    }
    // The lines' cover in each column (vertical guides) and row (horizontal
    // ones), as each line drawn over the others leaves it.
    columns_.assign(size_t(width), Lines{});
    rows_.assign(size_t(height), Lines{});
    const int r = reach(s);
    for (const DynamicGuide& guide : guides) {
        if (!std::isfinite(guide.position)) continue;
        const bool vertical = guide.orientation == GuidelineOrientation::vertical;
        // A horizontal guide is measured up from the page's bottom and flipped into device rows.
        const double at = vertical ? view.ox + s * guide.position : view.oy + s * (g.pageH - guide.position);
        std::vector<Lines>& lines = vertical ? columns_ : rows_;
        // Guides whose profile cannot reach any pixel of the image are skipped.
        if (!(at > -r - 1 && at < double(lines.size()) + r + 1)) continue;
        const int pixel = int(std::floor(at));
        const std::vector<float>& profile = across(vertical, at - pixel);
        for (size_t i = 0; i < profile.size(); ++i) {
            const int c = pixel - r + int(i);
            if (c < 0 || c >= int(lines.size()) || profile[i] <= 0) continue;
            Lines& l = lines[size_t(c)];
            // The first three lines in a pixel are kept apart, because the dash scaling applies to
            // each line separately. Further lines are folded into clearRest.
            if (l.n < 3) l.a[l.n++] = profile[i];
            else l.clearRest *= 1 - profile[i];
        }
    }
    for (std::vector<Lines>* lines : {&columns_, &rows_})
        for (Lines& l : *lines) {
            float clear = l.clearRest;
            for (int i = 0; i < l.n; ++i) clear *= 1 - l.a[i];
            // full is the cover with every dash on, the same value Lines::cover gives at 1.
            l.full = 1 - clear;
        }
    lit_.clear();
    // Lists the columns any vertical guide touches, in ascending order, for cover's sparse path.
    for (int x = 0; x < width; ++x)
        if (columns_[size_t(x)].full > 0) lit_.push_back(x);
    // Columns no vertical guide touches, where the dashes across the page are wholly off or on.
    columnKind_.assign(size_t(width), kMixed);
    // Only columns without vertical lines are classed; a column any vertical guide touches stays
    // kMixed.
    for (int x = 0; x < width; ++x) {
        if (columns_[size_t(x)].n) continue;
        const float along = alongH_[size_t(x)];
        if (along <= 0) columnKind_[size_t(x)] = kDashOff;
        else if (along >= 1) columnKind_[size_t(x)] = kDashOn;
    }
    // Where the dashes down the page cover a pixel wholly, a column's cover is all its lines'.
    columnAlpha_.resize(size_t(width));
    // Byte alphas serve rows with no horizontal guide where the vertical dashes are wholly on.
    for (int x = 0; x < width; ++x) columnAlpha_[size_t(x)] = alphaOf(columns_[size_t(x)].full);
    columnFull_.resize(size_t(width));
    // columnFull_ is zero where no vertical line falls, so rowCover adds nothing there.
    for (int x = 0; x < width; ++x) columnFull_[size_t(x)] = columns_[size_t(x)].n ? columns_[size_t(x)].full : 0.f;
    dashEnds_.clear();
    // Lists, in ascending order, the columns where a horizontal dash begins or ends partway, so
    // rowCover can correct just those.
    for (int x = 0; x < width; ++x)
        if (alongH_[size_t(x)] > 0 && alongH_[size_t(x)] < 1) dashEnds_.push_back(x);
    // Per-line covers and clearRest are laid out as flat arrays, which the AVX2 loops load eight
    // columns at a time.
    for (int i = 0; i < 3; ++i) {
        columnA_[i].resize(size_t(width));
        for (int x = 0; x < width; ++x) columnA_[i][size_t(x)] = columns_[size_t(x)].a[i];
    }
    columnRest_.resize(size_t(width));
    for (int x = 0; x < width; ++x) columnRest_[size_t(x)] = columns_[size_t(x)].clearRest;
    readyFor_ = pixels;
    return true;
}

#if defined(__x86_64__) || defined(__i386__)
namespace {

// Eight covers (0…1) as alphaOf gives them, stored as bytes at `to`.
__attribute__((target("avx2"))) inline void storeAlpha(uchar* to, __m256 cover) {
    // Works as alphaOf does: times 255, plus 0.5, truncated and capped at 255.
    const __m256i a = _mm256_min_epi32(
        _mm256_cvttps_epi32(_mm256_add_ps(_mm256_mul_ps(cover, _mm256_set1_ps(255.f)), _mm256_set1_ps(0.5f))),
        _mm256_set1_epi32(255));
    // The packs work within each 128-bit half. Pixels 0…3 end up in the low four bytes of the
    // lower half, and pixels 4…7 in those of the upper.
    const __m256i words = _mm256_packus_epi32(a, a), bytes = _mm256_packus_epi16(words, words);
    const std::uint32_t low = std::uint32_t(_mm_cvtsi128_si32(_mm256_castsi256_si128(bytes))),
                        high = std::uint32_t(_mm_cvtsi128_si32(_mm256_extracti128_si256(bytes, 1)));
    std::memcpy(to, &low, 4);
    std::memcpy(to + 4, &high, 4);
}

// rowCover's main loop eight pixels at a time, with the same float steps
// (no fused multiply-add, so the same roundings). Returns where it stopped.
__attribute__((target("avx2"))) int rowCoverAvx2(uchar* alpha, const float* columns, const float* along,
                                                 float rowFull, int left, int right) {
    const __m256 one = _mm256_set1_ps(1.f), full = _mm256_set1_ps(rowFull);
    int x = left;
    // Stops before a group of eight would pass right; the caller finishes the remaining columns.
    for (; x + 8 <= right + 1; x += 8) {
        // h is the row's full cover where the dash across is wholly on, else 0. rowCover's
        // dash-end pass settles the partial columns afterwards.
        const __m256 h = _mm256_and_ps(_mm256_cmp_ps(_mm256_loadu_ps(along + x), one, _CMP_GE_OQ), full);
        __m256 c = h;
        if (columns) {
            const __m256 v = _mm256_loadu_ps(columns + x);
            // Vertical and horizontal covers combine as independent layers: v + h − v·h.
            c = _mm256_sub_ps(_mm256_add_ps(v, h), _mm256_mul_ps(v, h));
        }
        storeAlpha(alpha + (x - left), c);
    }
    return x;
}

// partCover's loop eight pixels at a time, with Lines::cover's float steps
// (a line past a column's count has no cover, so it multiplies by one).
__attribute__((target("avx2"))) int partCoverAvx2(uchar* alpha, const std::vector<float>* columnA, const float* rest,
                                                  const float* along, float down, const float* rowA, float rowRest,
                                                  float rowFull, int left, int right) {
    const __m256 one = _mm256_set1_ps(1.f), d = _mm256_set1_ps(down), rowLeft = _mm256_set1_ps(1 - rowRest),
                 full = _mm256_set1_ps(rowFull);
    const __m256 r0 = _mm256_set1_ps(rowA[0]), r1 = _mm256_set1_ps(rowA[1]), r2 = _mm256_set1_ps(rowA[2]);
    const float *a0 = columnA[0].data(), *a1 = columnA[1].data(), *a2 = columnA[2].data();
    int x = left;
    for (; x + 8 <= right + 1; x += 8) {
        // Follows Lines::cover's order at dash `down`: clearRest first, then the three lines.
        __m256 clear = _mm256_sub_ps(one, _mm256_mul_ps(_mm256_sub_ps(one, _mm256_loadu_ps(rest + x)), d));
        clear = _mm256_mul_ps(clear, _mm256_sub_ps(one, _mm256_mul_ps(_mm256_loadu_ps(a0 + x), d)));
        clear = _mm256_mul_ps(clear, _mm256_sub_ps(one, _mm256_mul_ps(_mm256_loadu_ps(a1 + x), d)));
        clear = _mm256_mul_ps(clear, _mm256_sub_ps(one, _mm256_mul_ps(_mm256_loadu_ps(a2 + x), d)));
        const __m256 v = _mm256_sub_ps(one, clear);
        const __m256 t = _mm256_loadu_ps(along + x);
        __m256 rowClear = _mm256_sub_ps(one, _mm256_mul_ps(rowLeft, t));
        rowClear = _mm256_mul_ps(rowClear, _mm256_sub_ps(one, _mm256_mul_ps(r0, t)));
        rowClear = _mm256_mul_ps(rowClear, _mm256_sub_ps(one, _mm256_mul_ps(r1, t)));
        rowClear = _mm256_mul_ps(rowClear, _mm256_sub_ps(one, _mm256_mul_ps(r2, t)));
        // Where the dash across is wholly on, h is the row's full cover, just as Lines::cover
        // returns early.
        const __m256 h = _mm256_blendv_ps(_mm256_sub_ps(one, rowClear), full, _mm256_cmp_ps(t, one, _CMP_GE_OQ));
        const __m256 c = _mm256_sub_ps(_mm256_add_ps(v, h), _mm256_mul_ps(v, h));
        storeAlpha(alpha + (x - left), c);
    }
    return x;
}

}  // namespace
#endif

bool hasAvx2() {
#if defined(__x86_64__) || defined(__i386__)
    // The CPU is checked once, and later calls reuse the answer.
    static const bool yes = __builtin_cpu_supports("avx2");
    return yes;
#else
    return false;
#endif
}

// Fills alpha for columns left…right of a row that a horizontal guide crosses while the vertical
// dashes are wholly on (columnsOn) or wholly off. alpha[0] is column left.
void GuideRaster::rowCover(uchar* alpha, const Lines& row, bool columnsOn, int left, int right) const {
    const float rowFull = row.full;
    const float* columns = columnsOn ? columnFull_.data() : nullptr;
    const float* along = alongH_.data();
    int from = left;
#if defined(__x86_64__) || defined(__i386__)
    if (hasAvx2()) from = rowCoverAvx2(alpha, columns, along, rowFull, left, right);
#endif
    // Where the dashes across the page are wholly on or off; their ends below.
    if (columns)
        for (int x = from; x <= right; ++x) {
            const float v = columns[x], h = along[x] >= 1 ? rowFull : 0.f;
            alpha[x - left] = uchar(alphaOf(v + h - v * h));
        }
    else
        for (int x = from; x <= right; ++x) {
            const float h = along[x] >= 1 ? rowFull : 0.f;
            alpha[x - left] = uchar(alphaOf(h));
        }
    // Dash-end columns are recomputed with the row's partial cover, replacing the on-or-off value
    // set above.
    for (auto it = std::lower_bound(dashEnds_.begin(), dashEnds_.end(), left); it != dashEnds_.end() && *it <= right; ++it) {
        const float v = columns ? columns[*it] : 0.f, h = row.cover(along[*it]);
        alpha[*it - left] = uchar(alphaOf(v + h - v * h));
    }
}

// The general case: vertical lines are scaled by the dash cover `down`, horizontal ones by the
// dash cover across each column.
void GuideRaster::partCover(uchar* alpha, const Lines& row, float down, int left, int right) const {
    int from = left;
#if defined(__x86_64__) || defined(__i386__)
    if (hasAvx2())
        from = partCoverAvx2(alpha, columnA_, columnRest_.data(), alongH_.data(), down, row.a, row.clearRest, row.full,
                             left, right);
#endif
    // Away from vertical guides and the dashes' ends the row's cover is all or nothing.
    const uchar fullAlpha = uchar(alphaOf(row.full));
    for (int x = from; x <= right; ++x) {
        const uchar kind = columnKind_[size_t(x)];
        uchar& a = alpha[x - left];
        // kDashOff and kDashOn columns have no vertical line, so the row's cover alone decides:
        // none or full.
        if (kind == kDashOff) a = 0;
        else if (kind == kDashOn) a = fullAlpha;
        else {
            const float v = columns_[size_t(x)].n ? columns_[size_t(x)].cover(down) : 0;
            const float h = row.cover(alongH_[size_t(x)]);
            a = uchar(alphaOf(v + h - v * h));
        }
    }
}

const uchar* GuideRaster::cover(int y, int left, int right, uchar* scratch) const {
    // Returns alpha bytes for columns left…right of row y, or null where nothing is laid. The
    // pointer is either scratch or columnAlpha_ itself.
    if (y < 0 || y >= readyFor_.height()) return nullptr;
    left = std::max(left, 0), right = std::min(right, readyFor_.width() - 1);
    if (left > right) return nullptr;
    const float down = alongV_[size_t(y)];
    const Lines& row = rows_[size_t(y)];
    if (row.full > 0 && (down >= 1 || down <= 0)) {
        // A horizontal guide's row where the dashes down the page are wholly on
        // or off: each column's cover is all its lines' or none.
        rowCover(scratch, row, down >= 1, left, right);
        return scratch;
    }
    // Also taken for rows with no horizontal guide where the vertical dashes end partway, when
    // AVX2 is present and more than a quarter of the columns are lit. With width 1000 and 300 lit
    // columns, 1200 > 1000.
    if (row.full > 0 || (down > 0 && down < 1 && hasAvx2() && lit_.size() * 4 > size_t(readyFor_.width()))) {
        // A horizontal guide's row, or one across many vertical guides where their dashes end.
        partCover(scratch, row, down, left, right);
        return scratch;
    }
    // With no horizontal guide and the vertical dashes off here, there is nothing to lay.
    if (down <= 0) return nullptr;
    // Rows no horizontal guide touches: where the dashes down are on, each column's lines.
    if (down >= 1) return columnAlpha_.data() + left;
    // Dashes are on partway, so only lit columns get cover and the rest stay zero.
    std::memset(scratch, 0, size_t(right - left + 1));
    for (auto it = std::lower_bound(lit_.begin(), lit_.end(), left); it != lit_.end() && *it <= right; ++it)
        scratch[*it - left] = uchar(alphaOf(columns_[size_t(*it)].cover(down)));
    return scratch;
}

void GuideRaster::lay(uchar* bits, qsizetype stride, const QRect& devicePixels) const {
    // The rectangle is clipped to the size ready prepared for, so an unprepared raster lays
    // nothing.
    const QRect d = devicePixels & QRect(QPoint(0, 0), readyFor_);
    if (d.isEmpty()) return;
    // Each thread gets its own buffer, so bands laid at once on several threads do not share it.
    thread_local std::vector<uchar> scratch;
    scratch.resize(size_t(d.width()));
    for (int y = d.top(); y <= d.bottom(); ++y) {
        const uchar* alpha = cover(y, d.left(), d.right(), scratch.data());
        if (!alpha) continue;
        uint* line = reinterpret_cast<uint*>(bits + y * stride) + d.left();
        // Where a > 0, the ink weighted by a is laid over the pixel weighted by 255 − a. Pixels
        // with zero alpha are left untouched.
        for (int x = 0; x < d.width(); ++x)
            if (const uint a = alpha[x]) line[x] = premultipliedByteMul(kGuideInk, a) + premultipliedByteMul(line[x], 255 - a);
    }
}

}  // namespace ArtboardLayers
