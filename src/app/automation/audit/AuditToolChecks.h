#pragma once
// Each probed tool judged by its own effect on the picture or the view, not
// by whether anything changed: a blur that paints white, a tool that does
// nothing or a selection that fell back to a fixed rectangle fails.
// Points and radii are in pixels of the pictures given.

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>
#include <utility>

namespace UIAuditRunner {

using ToolVerdict = std::pair<bool, QString>;

// The point of a grid over the picture, `radius` apart, where the picture
// varies most both across and down, so a probe lands where there is texture.
QPointF texturedPoint(const QImage& picture, double radius);
// The point of the same grid whose even surroundings differ most in colour
// from the whole picture: inside the picture's most distinct area.
QPointF salientPoint(const QImage& picture, double radius);
// The point of a grid `radius` / 2 apart where what a flood grows from it
// (within `tolerance` per channel, 0…255, inside the square of half side
// `radius`) ends most on the picture's edges: a selecting dab there can
// follow an edge.
QPointF edgeSidePoint(const QImage& picture, double radius, int tolerance = 35);
// Mean of |Δ| across and down, 0…255, in the square of half side `half` round `at`.
double localContrast(const QImage& picture, QPointF at, double half);

// Blur: lower local contrast in the dab, the same mean colour over it and round it.
ToolVerdict blurCheck(const QImage& before, const QImage& after, QPointF at, double radius);
// Smudge: round the dab the picture is the one before moved along `direction`.
ToolVerdict smudgeCheck(const QImage& before, const QImage& after, QPointF at, QPointF direction, double radius);
// Eraser: the dab's centre is cleared (transparent) or painted the white background, and was neither.
ToolVerdict eraserCheck(const QImage& before, const QImage& after, QPointF at);
// Eyedropper: the picked colour is the picture's under the point.
ToolVerdict eyedropperCheck(const QImage& picture, QPointF at, const QColor& picked);
// Marquee: the selection is the dragged rectangle (normalised), within a pixel of `imageSize`.
ToolVerdict marqueeCheck(const QRectF& dragged, const std::optional<QRectF>& selected, QSizeF imageSize);
// Hand: the view moved by the drag.
ToolVerdict panCheck(QSizeF before, QSizeF after, QPointF drag);
// Zoom: the view's scale grew by `factor`.
ToolVerdict zoomCheck(double before, double after, double factor);
// Quick selection: a mask (white selected) whose border runs along the
// picture's edges: its mean contrast is well above the picture's.
ToolVerdict edgeFollowCheck(const QImage& picture, const QImage& mask);

}  // namespace UIAuditRunner
