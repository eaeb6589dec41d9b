/*
 * Judges the masks the selection tools leave against what their gesture should make, each verdict
 * a pass flag with a readable detail. The public checks at the end forward unchanged to helpers in
 * their own namespace. Every mask is read as 8-bit grey, a pixel counting as selected from 128 up.
 * The lasso's normalised polygon is redrawn at the mask's size so coverage can be compared pixel
 * by pixel, and pictures are scaled to the mask's size before their edges or colours are read.
 * nearEdges makes the input for the snap check: a polygon set just off real edges.
 */
#include "app/automation/audit/AuditSelectionChecks.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace UIAuditRunner {

// A namespace of its own: the audit's sources are built together, and their helpers share names.
namespace selectioncheck {

QString num(double v) { return QString::number(v, 'f', 1); }

QImage grey(const QImage& mask) { return mask.convertToFormat(QImage::Format_Grayscale8); }
// No bounds check, so callers keep x and y inside the image. The scanline read assumes one byte
// per pixel, as grey() and polygonMask() produce.
bool selectedAt(const QImage& g, int x, int y) { return g.constScanLine(y)[x] >= 128; }

// Rec. 601 weights, giving 0…255 for any colour.
double luma(QRgb c) { return 0.299 * qRed(c) + 0.587 * qGreen(c) + 0.114 * qBlue(c); }
// The largest of the three channel gaps, with alpha ignored: (10,20,30) against (14,20,25) gives
// 5.
int colourDifference(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// An sRGB code as the engine's linear light, 0…255: the flood compares there.
int linearCode(int code) {
    // Example: code 128 gives c ≈ 0.502, above 0.04045, so ((0.502+0.055)/1.055)^2.4 ≈ 0.216, and
    // 255 × 0.216 rounds to 55. Code 10 takes the linear branch and comes out at 1.
    const double c = code / 255.0;
    const double l = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    return int(std::lround(255 * l));
}
QRgb linearColour(QRgb c) { return qRgb(linearCode(qRed(c)), linearCode(qGreen(c)), linearCode(qBlue(c))); }

// Luma steps across and down round a pixel.
double edgeAt(const QImage& p, int x, int y) {
    // Pixels on the outer ring lack a neighbour on one side and count as no edge. Coordinates
    // outside the image also return 0, so callers may scan a neighbourhood past the border.
    if (x < 1 || y < 1 || x >= p.width() - 1 || y >= p.height() - 1) return 0;
    return std::abs(luma(p.pixel(x + 1, y)) - luma(p.pixel(x - 1, y))) +
           std::abs(luma(p.pixel(x, y + 1)) - luma(p.pixel(x, y - 1)));
}

// Points are normalised, so each is scaled by the mask's width and height. Antialiasing leaves
// partial grey where the edge crosses a pixel. Winding fill keeps self-overlapping loops inside.
QImage polygonMask(const std::vector<QPointF>& polygon, QSize size) {
    QImage out(size, QImage::Format_Grayscale8);
    out.fill(0);
    QPolygonF shape;
    for (const QPointF& p : polygon) shape << QPointF(p.x() * size.width(), p.y() * size.height());
    QPainter painter(&out);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawPolygon(shape, Qt::WindingFill);
    return out;
}

// A selected pixel is border if any 4-neighbour is unselected or lies off the image. Unselected
// pixels are never border.
bool onBorder(const QImage& g, int x, int y) {
    if (!selectedAt(g, x, y)) return false;
    for (const QPoint d : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
        const int nx = x + d.x(), ny = y + d.y();
        if (nx < 0 || ny < 0 || nx >= g.width() || ny >= g.height() || !selectedAt(g, nx, ny)) return true;
    }
    return false;
}

// The strongest edge within a pixel of each border pixel in the box, summed over the box's border, per pixel.
double borderEdges(const QImage& picture, const QImage& g, QRect box) {
    double sum = 0;
    int n = 0;
    box = box.intersected(g.rect());
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            if (!onBorder(g, x, y)) continue;
            double most = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) most = std::max(most, edgeAt(picture, x + dx, y + dy));
            sum += most;
            ++n;
        }
    // Returns 0 when the box, after clipping to the image, holds no border pixel.
    return n ? sum / n : 0;
}

SelectionVerdict polygon(const std::vector<QPointF>& polygon, const QImage& mask) {
    if (mask.isNull()) return {false, QStringLiteral("no selection mask")};
    const QImage got = grey(mask), want = polygonMask(polygon, mask.size());
    // A pixel the polygon's edge crosses may go either way: selections are
    // rasterised by coverage (a little of it selected) or by the pixel's
    // centre. The rest must agree.
    qint64 both = 0, either = 0, onEdge = 0;
    for (int y = 0; y < got.height(); ++y)
        for (int x = 0; x < got.width(); ++x) {
            const int cover = want.constScanLine(y)[x];
            const bool a = selectedAt(got, x, y);
            // Coverage 6…249 means the polygon's edge crosses the pixel. Only whether the mask
            // holds any selection there is tallied, for the one-pixel case below.
            if (cover > 5 && cover < 250) {
                onEdge += got.constScanLine(y)[x] > 0;
                continue;
            }
            // Full coverage means the polygon wants the pixel; 0…5 means it does not.
            const bool b = cover >= 250;
            both += a && b;
            either += a || b;
        }
    if (either == 0) {
        // Every pixel lies on the edge (a polygon inside one pixel): the
        // selection must hold some of each of them.
        return {onEdge > 0, QStringLiteral("%1 pixels under the polygon's edge partly selected").arg(onEdge)};
    }
    // Intersection over union of the pixels off the edge: 950 in both of 1000 in either gives
    // 0.95, just a pass.
    const double overlap = double(both) / double(either);
    return {overlap >= 0.95, QStringLiteral("%1 % of the polygon and the selection in common").arg(num(100 * overlap))};
}

SelectionVerdict snapped(const QImage& picture, const std::vector<QPointF>& polygon, const QImage& mask) {
    if (mask.isNull() || picture.isNull()) return {false, QStringLiteral("no selection mask")};
    // Scaled to the mask's size so the same x,y reads the same place in picture and mask.
    const QImage p = picture.convertToFormat(QImage::Format_ARGB32).scaled(mask.size());
    const QImage got = grey(mask), drawn = polygonMask(polygon, mask.size());
    // Counts pixels where the tool's mask and the drawn polygon disagree. At least 4 are needed,
    // so a mask that kept exactly the drawn path fails.
    int moved = 0;
    for (int y = 0; y < got.height(); ++y)
        for (int x = 0; x < got.width(); ++x) moved += selectedAt(got, x, y) != selectedAt(drawn, x, y);
    // Only the corners move: their neighbourhoods tell.
    double snapped = 0, unsnapped = 0;
    for (const QPointF& v : polygon) {
        const QPoint c(int(std::lround(v.x() * mask.width())), int(std::lround(v.y() * mask.height())));
        // A 21-pixel square centred on each corner, clipped in borderEdges. Summed over the
        // corners, the tool's border must average more than one luma step above the drawn one's.
        const QRect box(c.x() - 10, c.y() - 10, 21, 21);
        snapped += borderEdges(p, got, box);
        unsnapped += borderEdges(p, drawn, box);
    }
    return {moved >= 4 && snapped > unsnapped + 1,
            QStringLiteral("%1 px off the drawn path \u00B7 edge at the corners %2, drawn %3").arg(moved).arg(num(snapped), num(unsnapped))};
}

SelectionVerdict colourRegion(const QImage& picture, QPointF at, const QImage& mask) {
    if (mask.isNull() || picture.isNull()) return {false, QStringLiteral("no selection mask")};
    const QImage p = picture.convertToFormat(QImage::Format_ARGB32).scaled(mask.size());
    const QImage g = grey(mask);
    // The clicked point is truncated and clamped into the mask.
    const QPoint point(std::clamp(int(at.x()), 0, g.width() - 1), std::clamp(int(at.y()), 0, g.height() - 1));
    if (!selectedAt(g, point.x(), point.y())) return {false, QStringLiteral("the clicked point is not selected")};
    // Colours are compared in linear light, as the flood compares them.
    const QRgb seed = linearColour(p.pixel(point));
    // A softened edge is neither in nor out: inside is well covered, the rim
    // the uncovered pixels within two of it. A flood stops where the colour
    // leaves its band, so the rim lies farther from the clicked colour, on
    // average, than the region it closes.
    const auto level = [&g](int x, int y) { return int(g.constScanLine(y)[x]); };
    int selected = 0, spread = 0, rim = 0;
    double insideSum = 0, rimSum = 0;
    for (int y = 0; y < g.height(); ++y)
        for (int x = 0; x < g.width(); ++x) {
            const int d = colourDifference(linearColour(p.pixel(x, y)), seed);
            // Level 200 or more is inside. Levels 51…199 are the softened edge and skipped. Pixels
            // at 0…50 join the rim only if a fully selected pixel lies in the 5×5 square round
            // them.
            if (level(x, y) >= 200) {
                ++selected;
                spread = std::max(spread, d);
                insideSum += d;
                continue;
            }
            if (level(x, y) > 50) continue;
            bool near = false;
            for (int ny = std::max(0, y - 2); ny <= std::min(g.height() - 1, y + 2) && !near; ++ny)
                for (int nx = std::max(0, x - 2); nx <= std::min(g.width() - 1, x + 2) && !near; ++nx) near = level(nx, ny) >= 200;
            if (!near) continue;
            ++rim;
            rimSum += d;
        }
    if (selected == 0) return {false, QStringLiteral("nothing fully selected")};
    // With no rim pixel, the check passes only when every fully selected pixel is within 8 of the
    // seed in every channel.
    if (rim == 0) return {spread <= 8, QStringLiteral("the whole picture selected \u00B7 colour spread %1").arg(spread)};
    const double inside = insideSum / selected, outside = rimSum / rim;
    // Example: inside averaging 2 from the seed with the rim at 6 passes; a rim at 4 fails.
    return {outside >= inside + 3, QStringLiteral("%1 px selected, %2 from the point's colour on average, the rim round them %3")
                                       .arg(selected)
                                       .arg(num(inside), num(outside))};
}

SelectionVerdict quickMaskDab(const QImage& maskBefore, const QImage& maskAfter, QPointF at, double radius) {
    if (maskAfter.isNull()) return {false, QStringLiteral("no mask")};
    const QImage after = grey(maskAfter);
    // A missing before-mask counts as wholly unselected, at the after-mask's size.
    QImage before = maskBefore.isNull() ? QImage(after.size(), QImage::Format_Grayscale8) : grey(maskBefore);
    if (maskBefore.isNull()) before.fill(0);
    if (before.size() != after.size()) return {false, QStringLiteral("mask size changed")};
    const QPoint c(std::clamp(int(at.x()), 0, after.width() - 1), std::clamp(int(at.y()), 0, after.height() - 1));
    // The grey rise at the clamped dab centre, which must be 100 or more. A dab that lowered the
    // mask gives a negative rise.
    const int rise = after.constScanLine(c.y())[c.x()] - before.constScanLine(c.y())[c.x()];
    int far = 0, farChanged = 0;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x) {
            // Pixels within three radii plus 4 of the dab are left out: with radius 10, everything
            // within 34 px.
            if (std::hypot(x - at.x(), y - at.y()) <= 3 * radius + 4) continue;
            ++far;
            farChanged += std::abs(after.constScanLine(y)[x] - before.constScanLine(y)[x]) > 16;
        }
    // At most 0.5 % of the far pixels may change by more than 16 levels. With no far pixel at all,
    // nothing counts as stray.
    const double stray = far ? double(farChanged) / far : 0;
    return {rise >= 100 && stray <= 0.005,
            QStringLiteral("mask at the dab +%1 \u00B7 %2 % changed far from it").arg(rise).arg(num(100 * stray))};
}

std::vector<QPointF> nearEdges(const QImage& picture, const std::vector<QPointF>& polygon) {
    const QImage p = picture.convertToFormat(QImage::Format_ARGB32);
    std::vector<QPointF> out;
    // Pictures under 8 pixels a side return the polygon unchanged.
    if (p.width() < 8 || p.height() < 8) return polygon;
    for (const QPointF& v : polygon) {
        const QPoint c(int(v.x() * p.width()), int(v.y() * p.height()));
        // Search reach is a twentieth of the shorter side, at least 2. A 400×300 picture gives 15,
        // a 31×31 square round the corner.
        const int reach = std::max(2, std::min(p.width(), p.height()) / 20);
        QPoint best = c;
        double most = 0;
        for (int y = c.y() - reach; y <= c.y() + reach; ++y)
            for (int x = c.x() - reach; x <= c.x() + reach; ++x)
                if (const double e = edgeAt(p, x, y); e > most) most = e, best = QPoint(x, y);
        // A corner with no luma step of 8 or more nearby stays where it was.
        if (most < 8) {
            out.push_back(v);
            continue;
        }
        // Off the edge, across it on the side where the corner was, by whole
        // steps of the lasso's own search (0.004 of the side, two steps at
        // most): one of the places it tries then lies on the edge's pixel.
        QPointF across(luma(p.pixel(best.x() + 1, best.y())) - luma(p.pixel(best.x() - 1, best.y())),
                       luma(p.pixel(best.x(), best.y() + 1)) - luma(p.pixel(best.x(), best.y() - 1)));
        // The luma gradient lies across the edge. It is turned to face the original corner so the
        // new point falls on the corner's side.
        if (QPointF::dotProduct(across, QPointF(c - best)) < 0) across = -across;
        const double len = std::hypot(across.x(), across.y());
        const QPointF unit = len > 0 ? across / len : QPointF(1, 0);
        const auto offBy = [](double direction, int side) {
            const double step = 0.004 * side;
            const int sign = direction > 0.38 ? 1 : direction < -0.38 ? -1 : 0;  // within 22.5° of an axis: along it only
            // Example: a side of 500 gives a step of 2.0 px, used once; a side of 200 gives 0.8,
            // doubled to 1.6. A near-zero component gives no offset on that axis.
            return sign * (step >= 1.5 ? step : 2 * step);
        };
        // The 0.5 moves to the pixel's centre before the point is normalised back by the picture's
        // size.
        out.emplace_back((best.x() + 0.5 + offBy(unit.x(), p.width())) / p.width(),
                         (best.y() + 0.5 + offBy(unit.y(), p.height())) / p.height());
    }
    return out;
}

}  // namespace selectioncheck

SelectionVerdict polygonSelectionCheck(const std::vector<QPointF>& polygon, const QImage& mask) {
    return selectioncheck::polygon(polygon, mask);
}
SelectionVerdict snappedSelectionCheck(const QImage& picture, const std::vector<QPointF>& polygon, const QImage& mask) {
    return selectioncheck::snapped(picture, polygon, mask);
}
SelectionVerdict colourRegionCheck(const QImage& picture, QPointF at, const QImage& mask) {
    return selectioncheck::colourRegion(picture, at, mask);
}
SelectionVerdict quickMaskDabCheck(const QImage& maskBefore, const QImage& maskAfter, QPointF at, double radius) {
    return selectioncheck::quickMaskDab(maskBefore, maskAfter, at, radius);
}
std::vector<QPointF> nearEdgePolygon(const QImage& picture, const std::vector<QPointF>& polygon) {
    return selectioncheck::nearEdges(picture, polygon);
}

}  // namespace UIAuditRunner
