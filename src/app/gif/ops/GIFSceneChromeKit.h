#pragma once
// Shared pieces of the scene-frame drawings: the box every drawing gets and
// the few fill, stroke and text steps they are made of. All in bottom-left
// coordinates (the painter is already turned; y runs upwards).
#include "app/gif/model/GIFSceneFrameKind.h"

#include <QColor>
#include <QFont>
#include <QPainterPath>
#include <QRectF>
#include <QString>

class QPainter;

namespace GIFSceneChrome {

// The canvas, the hole (first lens) and the frame index of one drawing.
struct Box {
    Box(QSizeF canvas, const QRectF& hole, int frameIndex);
    double W, H;           // canvas
    double hx, hy, hw, hh; // hole, bottom-left corner first
    double cx, cy;         // hole centre
    double fi;             // frame index as a number, for the animated details
    QRectF hole() const { return {hx, hy, hw, hh}; }
    QRectF canvas() const { return {0, 0, W, H}; }
    // The hole with `a` added left and right and `b` below and above (negative shrinks).
    QRectF grown(double a, double b) const { return {hx - a, hy - b, hw + 2 * a, hh + 2 * b}; }
    QRectF grown(double a) const { return grown(a, a); }
    // The right lens of the two-lens kinds: the hole moved right by its width + 0.08 W.
    QRectF secondHole() const { return hole().translated(hw + 0.08 * W, 0); }
};

QColor grey(double g, double alpha = 1);
QColor rgb(double r, double g, double b, double alpha = 1);
QColor withAlpha(QColor c, double alpha);

// The named colours the drawings use (the system ones in their light appearance).
namespace Named {
inline const QColor black{0, 0, 0}, white{255, 255, 255}, red{255, 0, 0}, green{0, 255, 0}, cyan{0, 255, 255},
    yellow{255, 255, 0}, darkGray{85, 85, 85}, gray{128, 128, 128}, lightGray{170, 170, 170}, orange{255, 128, 0};
inline const QColor systemRed{255, 59, 48}, systemYellow{255, 204, 0}, systemBlue{0, 122, 255},
    systemPink{255, 45, 85}, systemOrange{255, 149, 0}, systemPurple{175, 82, 222};
}  // namespace Named

void fill(QPainter& p, const QColor& c, const QRectF& r);
void fillRounded(QPainter& p, const QColor& c, const QRectF& r, double radius);
void fillRounded(QPainter& p, const QColor& c, const QRectF& r, double rx, double ry);
void fillOval(QPainter& p, const QColor& c, const QRectF& r);
void fillPath(QPainter& p, const QColor& c, const QPainterPath& path);

// Strokes with butt ends and mitred joins; `width` in points.
void strokeRect(QPainter& p, const QColor& c, double width, const QRectF& r);
void strokeRounded(QPainter& p, const QColor& c, double width, const QRectF& r, double rx, double ry);
void strokeOval(QPainter& p, const QColor& c, double width, const QRectF& r);
void strokeLine(QPainter& p, const QColor& c, double width, QPointF from, QPointF to);
void strokePath(QPainter& p, const QColor& c, double width, const QPainterPath& path);

// Text whose line box has its bottom-left corner at `origin`.
void drawText(QPainter& p, const QString& text, const QFont& font, const QColor& c, QPointF origin);
// The bold monospaced system font at `pixelSize`.
QFont monospacedBold(double pixelSize);
// The named font, else the system font of `fallbackWeight`, as the editor's text resolves them.
QFont namedFont(const QString& name, double pixelSize, QFont::Weight fallbackWeight);

// A heart filling `r`: its point a quarter of the height above the bottom,
// its lobes reaching 5 % above the top.
QPainterPath heartPath(const QRectF& r);

// Each family draws its own kinds and answers false for the others.
bool drawScreens(QPainter& p, GIFSceneFrameKind kind, const Box& b);
bool drawAppliances(QPainter& p, GIFSceneFrameKind kind, const Box& b);
bool drawVehicles(QPainter& p, GIFSceneFrameKind kind, const Box& b);
bool drawFunny(QPainter& p, GIFSceneFrameKind kind, const Box& b);
bool drawHorror(QPainter& p, GIFSceneFrameKind kind, const Box& b);
bool drawSeasonal(QPainter& p, GIFSceneFrameKind kind, const Box& b);

}  // namespace GIFSceneChrome
