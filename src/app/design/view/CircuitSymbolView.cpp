/*
 * Paints circuit part symbols in the object's own frame, from (0, 0) to its width and height.
 * paint chooses a drawing by the part's kind, then draws a dot at each port's normalised position
 * and, when selected, a dashed accent border. Stroke colours go through schematicInk, which
 * darkens them until they reach a contrast ratio of 7 against white. Stroke widths and dot sizes
 * have a floor in device pixels, taken from devicePixel, so symbols stay visible at small scales.
 */
#include "app/design/view/CircuitSymbolView.h"

#include "app/core/KVTheme.h"
#include "app/design/view/PageFont.h"

#include <QFontDatabase>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <vector>

namespace CircuitSymbolView {

namespace {

QColor rgb(double r, double g, double b, double a = 1) {
    return QColor::fromRgbF(float(std::clamp(r, 0.0, 1.0)), float(std::clamp(g, 0.0, 1.0)),
                            float(std::clamp(b, 0.0, 1.0)), float(std::clamp(a, 0.0, 1.0)));
}


}  // namespace

double contrastRatio(const QColor& a, const QColor& b) {
    auto luminance = [](const QColor& c) {
        // Each channel is linearised from its gamma encoding and the three are weighted. Adding
        // 0.05 to both luminances makes the ratio run from 1 for equal colours to 21 for black on
        // white.
        auto lin = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * lin(c.redF()) + 0.7152 * lin(c.greenF()) + 0.0722 * lin(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

namespace {

// Scales all three channels down in 2% steps (0.98, 0.96, …), keeping alpha, and returns the first
// that reaches the ratio; black at the same alpha if none does.
QColor darkenedUntilLegible(const QColor& c, double kMinContrast) {
    if (contrastRatio(c, Qt::white) >= kMinContrast) return c;
    // Parts were coloured for a dark backdrop; on paper they need depth.
    for (double f = 0.98; f > 0; f -= 0.02) {
        const QColor d = QColor::fromRgbF(float(c.redF() * f), float(c.greenF() * f), float(c.blueF() * f), c.alphaF());
        if (contrastRatio(d, Qt::white) >= kMinContrast) return d;
    }
    return QColor(0, 0, 0, c.alpha());
}

}  // namespace

QColor legibleOnPage(const QColor& c, double kMinContrast) {
    // Every symbol and wire asks for the same few inks, each a search of
    // dozens of powers: the answers are kept, per thread (symbols are drawn on several).
    struct Known {
        QColor asked;
        double minContrast;
        QColor ink;
    };
    // A linear search that needs an exact match of both colour and ratio; it is emptied whole once
    // it holds 64 entries, so it never grows past 64.
    thread_local std::vector<Known> known;
    for (const Known& k : known)
        if (k.minContrast == kMinContrast && k.asked == c) return k.ink;
    const QColor ink = darkenedUntilLegible(c, kMinContrast);
    if (known.size() >= 64) known.clear();
    known.push_back(Known{c, kMinContrast, ink});
    return ink;
}

QColor schematicInk(const QColor& c) { return legibleOnPage(c, 7); }

double devicePixel(const QPainter& p) {
    // The square root of the determinant is the transform's scale as a length: a 2x zoom gives 2,
    // so one device pixel is 0.5 units. A degenerate or non-finite transform falls back to 1.
    const double s = std::sqrt(std::abs(p.deviceTransform().determinant()));
    return s > 0 && std::isfinite(s) ? 1 / s : 1;
}

// A floor of two device pixels: at scale 0.25 a 1-unit stroke becomes 8 units.
double schematicStrokeWidth(const QPainter& p, double strokeW) { return std::max(strokeW, 2 * devicePixel(p)); }

// An object with no circuit kind is drawn as a junction.
CircuitKind kindDrawn(const VectorObject& o) { return o.circuitKind.value_or(CircuitKind::junction); }

QPolygonF resistorZigzag(double w, double h) {
    QPolygonF z;
    // Six segments span the width less 4 units at each end and alternate 28% of the height above
    // and below the middle; a width of 32 gives s = 4 and x = 4, 8, …, 28.
    const double s = (w - 8) / 6;
    z << QPointF(4, h / 2);
    for (int n = 1; n <= 6; ++n) z << QPointF(4 + n * s, n % 2 == 1 ? h / 2 - 0.28 * h : h / 2 + 0.28 * h);
    return z;
}

// The designator of parts whose symbol has no box to hold it.
constexpr double kDesignatorSize = 7;

// ny is measured upward, so ny = 1 lands on the top edge (y = 0) of this y-down frame.
QPointF portCentre(const CircuitPort& port, double w, double h) { return {port.nx * w, (1 - port.ny) * h}; }

double portDotDiameter(CircuitKind k) { return k == CircuitKind::junction ? 7 : 6; }

QString boxLabel(const VectorObject& o) {
    const CircuitKind k = kindDrawn(o);
    if (k == CircuitKind::ic) return o.text.isEmpty() ? QStringLiteral("IC") : o.text;
    return o.refDes.isEmpty() ? title(k) : o.refDes;
}

double boxLabelSize(CircuitKind k, double w, double h) {
    // An IC 40 tall asks for 7.2, which is raised to the floor of 8; vcc grows with the width and
    // has only a floor.
    if (k == CircuitKind::ic) return std::max(std::min(0.18 * h, 12.0), 8.0);
    if (k == CircuitKind::vcc) return std::max(0.28 * w, 9.0);
    return std::max(std::min(0.28 * h, 11.0), 7.0);
}

void paint(QPainter& p, const VectorObject& o, bool selected, double drawnStrokeW) {
    const double w = std::max(o.width, 1.0), h = std::max(o.height, 1.0);
    const CircuitKind k = kindDrawn(o);
    const QColor fill = rgb(o.fillR, o.fillG, o.fillB, o.fillOpacity);
    // Only the stroke is made legible; the fill keeps its colour and opacity.
    const QColor stroke = schematicInk(rgb(o.strokeR, o.strokeG, o.strokeB));
    const double strokeW = schematicStrokeWidth(p, drawnStrokeW);
    QPen pen(stroke, strokeW, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRectF frame(0, 0, w, h);
    // Outlines are inset by half the stroke, so their outer edge lies on the frame instead of
    // spilling past the object's bounds.
    const QRectF inside = frame.adjusted(strokeW / 2, strokeW / 2, -strokeW / 2, -strokeW / 2);
    auto box = [&](double radius) {
        QPainterPath r;
        r.addRoundedRect(frame, radius, radius);
        p.fillPath(r, fill);
    };
    auto boxOutline = [&](double radius) {
        QPainterPath r;
        r.addRoundedRect(inside, radius, radius);
        p.strokePath(r, pen);
    };
    auto line = [&](QPointF a, QPointF b) {
        QPainterPath l;
        l.moveTo(a);
        l.lineTo(b);
        p.strokePath(l, pen);
    };
    auto label = [&](const QString& text, double size, bool mono, const QColor& colour, QPointF centre) {
        QFont font = mono ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : QFont();
        font.setBold(true);
        p.setPen(colour);
        drawCentredText(p, text, pageFont(font, size, p.device()), centre);
    };
    using C = CircuitKind;
    switch (k) {
    case C::resistor: {
        box(2);
        QPainterPath z;
        z.addPolygon(resistorZigzag(w, h));
        p.strokePath(z, pen);
        boxOutline(2);
        // The zigzag fills the box: the designator stands just above it.
        if (!o.refDes.isEmpty()) label(o.refDes, kDesignatorSize, true, stroke, {w / 2, -kDesignatorSize / 2 - 1});
        break;
    }
    case C::capacitor:
        line({w / 2, 2}, {w / 2, 0.38 * h});
        line({w / 2, h - 2}, {w / 2, 0.62 * h});
        line({0.22 * w, 0.38 * h}, {0.78 * w, 0.38 * h});
        line({0.22 * w, 0.62 * h}, {0.78 * w, 0.62 * h});
        // Beside the upper lead, clear of the plates and the port dot.
        if (!o.refDes.isEmpty()) label(o.refDes, kDesignatorSize, true, stroke, {0.25 * w, 0.19 * h});
        break;
    case C::ic: {
        box(3);
        boxOutline(3);
        const double nw = std::max(0.18 * w, 8.0);
        QPainterPath notch;
        notch.addRoundedRect(QRectF(w / 2 - nw / 2, 3, nw, 5), 2.5, 2.5);
        // A translucent dark notch at the top centre, at least 8 units wide.
        p.fillPath(notch, QColor::fromRgbF(0, 0, 0, 0.45f));
        label(boxLabel(o), boxLabelSize(k, w, h), false, KVTheme::withOpacity(Qt::white, 0.75), {w / 2, h / 2});
        break;
    }
    case C::pinHeader:
        box(2);
        boxOutline(2);
        break;
    case C::ground:
        line({w / 2, 2}, {w / 2, 0.42 * h});
        // Three bars that shorten going down, at 70%, 45% and 22% of the width.
        for (auto [y, len] : {std::pair{0.48, 0.7}, std::pair{0.62, 0.45}, std::pair{0.76, 0.22}})
            line({w / 2 - len * w / 2, y * h}, {w / 2 + len * w / 2, y * h});
        break;
    case C::vcc: {
        line({w / 2, h - 2}, {w / 2, 0.55 * h});
        const double d = 0.45 * w;
        QPainterPath ring;
        // The ring's diameter follows the width (0.45 w), centred a third of the way down and
        // inset by half the stroke.
        ring.addEllipse(QRectF(0.5 * w - d / 2, 0.32 * h - d / 2, d, d).adjusted(strokeW / 2, strokeW / 2,
                                                                                  -strokeW / 2, -strokeW / 2));
        p.strokePath(ring, pen);
        label(QStringLiteral("+"), boxLabelSize(k, w, h), false, stroke, {0.5 * w, 0.32 * h});
        break;
    }
    case C::junction: {
        // The smaller side sets the diameter, so a non-square object still gets a centred circle.
        const double d = std::min(w, h);
        const QRectF disc(w / 2 - d / 2, h / 2 - d / 2, d, d);
        QPainterPath fillDisc;
        fillDisc.addEllipse(disc);
        p.fillPath(fillDisc, fill);
        QPainterPath ring;
        ring.addEllipse(disc.adjusted(strokeW / 2, strokeW / 2, -strokeW / 2, -strokeW / 2));
        p.strokePath(ring, pen);
        break;
    }
    // No body is drawn; any ports still get their dots, and the selection border still follows.
    case C::wire: break;
    default:
        box(3);
        boxOutline(3);
        label(boxLabel(o), boxLabelSize(k, w, h), true, stroke, {w / 2, h / 2});
        break;
    }
    // Port dots: green ink dark enough for paper, never under three device pixels.
    const double d = std::max(portDotDiameter(k), 3 * devicePixel(p));
    const QColor dotInk = schematicInk(QColor::fromRgbF(0.25f, 0.95f, 0.55f));
    for (const CircuitPort& port : o.ports) {
        const QPointF c = portCentre(port, w, h);
        const QRectF dot(c.x() - d / 2, c.y() - d / 2, d, d);
        p.setPen(Qt::NoPen);
        p.setBrush(dotInk);
        p.drawEllipse(dot);
        p.setBrush(Qt::NoBrush);
    }
    if (selected) {
        QPen border(KVTheme::accent(), 1.5, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        // Dash lengths count in pen widths, so dividing by 1.5 gives dashes of 4 units and gaps of
        // 3.
        border.setDashPattern({4 / 1.5, 3 / 1.5});
        QPainterPath r;
        r.addRect(frame.adjusted(0.75, 0.75, -0.75, -0.75));
        p.strokePath(r, border);
    }
    p.restore();
}

}  // namespace CircuitSymbolView
