/*
 * Implements the shared helpers the scene-frame families draw with. Box turns the canvas size,
 * hole rectangle and frame index into plain numbers, and the colour makers clamp every component
 * into 0..1. Each fill or stroke helper sets both pen and brush before drawing, so nothing carries
 * over from the previous call. Text is drawn upright inside the painter's upward-y coordinates,
 * fonts come from a fixed monospaced family or from the editor's font resolver, and heartPath
 * builds a closed outline from four cubic curves.
 */
#include "app/gif/ops/GIFSceneChromeKit.h"

#include "app/editor/text/TextFontResolver.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace GIFSceneChrome {

// The centre is derived once here. A hole of {100, 50, 200, 150} gives cx = 200 and cy = 125.
Box::Box(QSizeF canvas, const QRectF& h, int frameIndex)
    : W(canvas.width()), H(canvas.height()), hx(h.x()), hy(h.y()), hw(h.width()), hh(h.height()),
      cx(h.x() + h.width() / 2), cy(h.y() + h.height() / 2), fi(double(frameIndex)) {}

QColor grey(double g, double alpha) { return rgb(g, g, g, alpha); }

QColor rgb(double r, double g, double b, double alpha) {
    // Clamping lets callers pass computed values such as sine-driven alphas without checking them.
    // For example, rgb(1.2, −0.1, 0.5) becomes (1, 0, 0.5).
    auto c = [](double v) { return float(std::clamp(v, 0.0, 1.0)); };
    return QColor::fromRgbF(c(r), c(g), c(b), c(alpha));
}

QColor withAlpha(QColor c, double alpha) {
    c.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    return c;
}

namespace {
void useFill(QPainter& p, const QColor& c) {
    // Fills drop the pen so they get no outline left over from an earlier stroke.
    p.setPen(Qt::NoPen);
    p.setBrush(c);
}
void useStroke(QPainter& p, const QColor& c, double width) {
    // Flat caps end each line exactly at its end points, and mitred joins keep rectangle corners
    // square.
    p.setPen(QPen(c, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
}
}  // namespace

void fill(QPainter& p, const QColor& c, const QRectF& r) {
    useFill(p, c);
    // normalized() flips a rectangle with a negative size instead of dropping it. A height of hy −
    // 12 with hy = 5 is −7, and the filled rectangle then covers y 1 to 8.
    p.drawRect(r.normalized());
}
void fillRounded(QPainter& p, const QColor& c, const QRectF& r, double radius) { fillRounded(p, c, r, radius, radius); }
void fillRounded(QPainter& p, const QColor& c, const QRectF& r, double rx, double ry) {
    useFill(p, c);
    p.drawRoundedRect(r.normalized(), rx, ry);
}
void fillOval(QPainter& p, const QColor& c, const QRectF& r) {
    useFill(p, c);
    p.drawEllipse(r.normalized());
}
void fillPath(QPainter& p, const QColor& c, const QPainterPath& path) {
    useFill(p, c);
    p.drawPath(path);
}

void strokeRect(QPainter& p, const QColor& c, double width, const QRectF& r) {
    useStroke(p, c, width);
    p.drawRect(r.normalized());
}
void strokeRounded(QPainter& p, const QColor& c, double width, const QRectF& r, double rx, double ry) {
    useStroke(p, c, width);
    p.drawRoundedRect(r.normalized(), rx, ry);
}
void strokeOval(QPainter& p, const QColor& c, double width, const QRectF& r) {
    useStroke(p, c, width);
    p.drawEllipse(r.normalized());
}
void strokeLine(QPainter& p, const QColor& c, double width, QPointF from, QPointF to) {
    useStroke(p, c, width);
    p.drawLine(from, to);
}
void strokePath(QPainter& p, const QColor& c, double width, const QPainterPath& path) {
    useStroke(p, c, width);
    p.drawPath(path);
}

void drawText(QPainter& p, const QString& text, const QFont& font, const QColor& c, QPointF origin) {
    const QFontMetricsF fm(font);
    // The save and restore keep the translation, flip, font and pen from reaching later drawings.
    p.save();
    // Text runs top-down: turn the painter back around the line's origin.
    p.translate(origin);
    p.scale(1, -1);
    p.setFont(font);
    p.setPen(c);
    // In the flipped local space the baseline lies one descent above the origin, so descenders end
    // at the origin. A font with descent 3 gets its baseline 3 points up.
    p.drawText(QPointF(0, -fm.descent()), text);
    p.restore();
}

QFont monospacedBold(double pixelSize) {
    QFont f(QStringLiteral("DejaVu Sans Mono"));
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    // The size is rounded and kept at least 1, so 11.4 gives 11 and 0.3 gives 1.
    f.setPixelSize(std::max(1, int(std::lround(pixelSize))));
    f.setWeight(QFont::Bold);
    return f;
}

QFont namedFont(const QString& name, double pixelSize, QFont::Weight fallbackWeight) {
    // The shared text resolver picks the font by name with the given weight as a fallback, and the
    // result is sized to pixelSize.
    return TextFontResolver::shared().resolve(name, fallbackWeight).font(pixelSize);
}

QPainterPath heartPath(const QRectF& r) {
    const double w = r.width(), h = r.height();
    const double minX = r.left(), maxX = r.right(), midX = r.center().x(), minY = r.top(), maxY = r.bottom();
    // QRectF's top() is the smaller y: the bottom edge in these upward coordinates.
    QPainterPath path;
    // For r = {0, 0, 100, 100}, the outline starts at (50, 25), curves out through (0, 75) to the
    // top centre (50, 100), then mirrors through (100, 75) and back to (50, 25). The control
    // points reach down to y = 0 and up to y = 105.
    path.moveTo(midX, minY + 0.25 * h);
    path.cubicTo(midX - 0.1 * w, minY, minX, minY + 0.35 * h, minX, minY + 0.75 * h);
    path.cubicTo(minX, minY + 1.05 * h, midX - 0.05 * w, maxY, midX, maxY);
    path.cubicTo(midX + 0.05 * w, maxY, maxX, minY + 1.05 * h, maxX, minY + 0.75 * h);
    path.cubicTo(maxX, minY + 0.35 * h, midX + 0.1 * w, minY, midX, minY + 0.25 * h);
    path.closeSubpath();
    return path;
}

}  // namespace GIFSceneChrome
