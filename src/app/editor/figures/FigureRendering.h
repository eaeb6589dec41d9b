#pragma once
// Drawing figures into photo pixels: each figure gets a bitmap covering only
// its stroke, halo and head, placed where it lies on the photo. Figures come
// from project files too, so a figure that cannot be drawn safely (points not
// finite, far too many points) is skipped and widths are held to a sane range.

#include "app/editor/figures/FigureStrokeModel.h"
#include "platform/imaging/Geometry.h"
#include "platform/imaging/Image.h"

#include <QPainterPath>

#include <optional>

namespace FigureRendering {

// More points than this is no figure a person drew: it is not drawn.
constexpr std::size_t kMaxDrawnPoints = 20000;
// Widths beyond this (photo pixels) are drawn at this.
constexpr double kMaxDrawnWidth = 2000;

// Finite points and widths, and at most kMaxDrawnPoints points.
bool isDrawable(const CanvasFigureStroke& figure);
// A width as drawn: 0 for one not finite or negative, at most kMaxDrawnWidth.
double drawnWidth(double width);
// Arrow head length for a line width: max(3 × width, minimum).
double arrowHeadLength(double strokeWidth, double minimum);
// The filled head triangle at the last point, direction from the point before.
QPainterPath arrowHead(QPointF tip, QPointF before, double length);

// The figure's path in the y-up pixel space of a photo whose extent is `extent`
// (points at (x·W, (1 − y)·H) from its origin, W and H truncated).
QPainterPath photoPath(const CanvasFigureStroke& figure, const imaging::Rect& extent);

// The figure alone, as an image lying where it is drawn on a photo of
// `extent`; none when it draws nothing there.
std::optional<imaging::Image> figureImage(const CanvasFigureStroke& figure, const imaging::Rect& extent);

// `over` with the figure drawn on top (source-over); `over` itself when the
// figure draws nothing or the extent is not a finite photo.
imaging::Image renderLiveFigure(const CanvasFigureStroke& figure, const imaging::Image& over);
// Every figure in list order over `over`, each within its own box.
imaging::Image renderFigures(const std::vector<CanvasFigureStroke>& figures, const imaging::Image& over);

}  // namespace FigureRendering
