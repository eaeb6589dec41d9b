/*
 * Turns figures with normalised points into bitmaps in photo pixels, which are then composited
 * onto a photo. outlineOf builds each path. Line kinds become polylines, except that a three-point
 * line or arrow becomes one cubic, and polygons are closed. Other kinds become a rect, rounded
 * rect or ellipse on the box of the first and last points. figureImage sizes a PainterPatch to the
 * path grown by the widest pen, clips it to the photo, and paints halo, fill or stroke, then head.
 * renderLiveFigure composites one such image, and renderFigures layers them all and crops to the
 * photo.
 */
#include "app/editor/figures/FigureRendering.h"

#include "app/core/PainterPatch.h"
#include "platform/imaging/Filters.h"
#include "platform/imaging/FiltersLayers.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace FigureRendering {
namespace {

bool isLineKind(FigureDrawTool kind) {
    switch (kind) {
    case FigureDrawTool::arrow:
    case FigureDrawTool::line:
    case FigureDrawTool::freehand:
    case FigureDrawTool::polygon: return true;
    default: return false;
    }
}

bool isFillKind(FigureDrawTool kind) {
    return kind == FigureDrawTool::rectFill || kind == FigureDrawTool::roundFill || kind == FigureDrawTool::circleFill;
}

// Dashes of 8 on, 5 off in photo pixels, whatever the pen width.
void applyDash(QPen& pen, double width) {
    // A zero or negative width counts as 1, e.g. width 4 gives {2, 1.25}, which is 8 px on and 5
    // off.
    const double unit = width > 0 ? width : 1;
    pen.setDashPattern({8 / unit, 5 / unit});
    pen.setDashOffset(0);
}

QColor figureColor(const CanvasFigureStroke& f) {
    // NaN or infinite channels become 0, others are clamped to 0..1.
    auto unit = [](double v) { return float(std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0); };
    return QColor::fromRgbF(unit(f.colorRed), unit(f.colorGreen), unit(f.colorBlue), unit(f.colorAlpha));
}

QPointF toPixels(QPointF p, const imaging::Rect& e, double W, double H) {
    // The y flip puts y = 0 at the top edge of a y-up extent, e.g. extent (0, 0, 200, 100) maps
    // (0.25, 0.2) to (50, 80).
    return QPointF(e.x + p.x() * W, e.y + (1 - p.y()) * H);
}

struct Outline {
    QPainterPath path;
    bool lineType = false;
};

Outline outlineOf(const CanvasFigureStroke& f, const imaging::Rect& e) {
    Outline out;
    const double W = std::trunc(e.width), H = std::trunc(e.height);
    const std::size_t n = f.points.size();
    // Fewer than two points give an empty path, which figureImage rejects.
    if (n < 2) return out;
    out.lineType = isLineKind(f.kind);
    if (out.lineType) {
        out.path.moveTo(toPixels(f.points[0], e, W, H));
        // Both control points sit on the middle point, so the curve bends toward it without
        // passing through it.
        const bool curve = (f.kind == FigureDrawTool::line || f.kind == FigureDrawTool::arrow) && n == 3;
        if (curve) {
            const QPointF c = toPixels(f.points[1], e, W, H);
            out.path.cubicTo(c, c, toPixels(f.points[2], e, W, H));
        } else {
            for (std::size_t i = 1; i < n; ++i) out.path.lineTo(toPixels(f.points[i], e, W, H));
        }
        if (f.kind == FigureDrawTool::polygon) out.path.closeSubpath();
        return out;
    }
    const QPointF a = toPixels(f.points.front(), e, W, H), b = toPixels(f.points.back(), e, W, H);
    // Each side is at least 2 px, so a click without drag still gives a visible box.
    const QRectF box(std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::max(std::abs(b.x() - a.x()), 2.0),
                     std::max(std::abs(b.y() - a.y()), 2.0));
    switch (f.kind) {
    case FigureDrawTool::roundOutline:
    // Corner radius is 12 photo pixels, whatever the box size.
    case FigureDrawTool::roundFill: out.path.addRoundedRect(box, 12, 12); break;
    case FigureDrawTool::circleOutline:
    case FigureDrawTool::circleFill: out.path.addEllipse(box); break;
    default: out.path.addRect(box); break;
    }
    return out;
}

}  // namespace

bool isDrawable(const CanvasFigureStroke& f) {
    if (f.points.size() > kMaxDrawnPoints) return false;
    for (const QPointF& p : f.points)
        if (!std::isfinite(p.x()) || !std::isfinite(p.y())) return false;
    return std::isfinite(f.strokeWidth) && std::isfinite(f.boundaryWidth);
}

double drawnWidth(double width) {
    if (!std::isfinite(width) || width < 0) return 0;
    return std::min(width, kMaxDrawnWidth);
}

double arrowHeadLength(double strokeWidth, double minimum) { return std::max(3 * drawnWidth(strokeWidth), minimum); }

QPainterPath arrowHead(QPointF tip, QPointF before, double length) {
    const double phi = std::atan2(tip.y() - before.y(), tip.x() - before.x());
    QPainterPath head;
    head.moveTo(tip);
    head.lineTo(tip - length * QPointF(std::cos(phi - 0.4), std::sin(phi - 0.4)));
    head.lineTo(tip - length * QPointF(std::cos(phi + 0.4), std::sin(phi + 0.4)));
    head.closeSubpath();
    return head;
}

QPainterPath photoPath(const CanvasFigureStroke& figure, const imaging::Rect& extent) {
    return outlineOf(figure, extent).path;
}

std::optional<imaging::Image> figureImage(const CanvasFigureStroke& f, const imaging::Rect& e) {
    if (!isDrawable(f) || f.points.size() < 2 || !e.isFinite() || e.isEmpty()) return std::nullopt;
    const Outline outline = outlineOf(f, e);
    if (outline.path.isEmpty()) return std::nullopt;
    const double width = drawnWidth(f.strokeWidth);
    const double boundary = drawnWidth(f.boundaryWidth);
    // Box kinds get a halo whenever showBoundary is set, always 2 px wider than the pen; lines
    // need a positive boundaryWidth.
    const bool halo = f.showBoundary && (outline.lineType ? boundary > 0 : true);
    const double haloWidth = outline.lineType ? width + 2 * boundary : width + 2;
    const bool dashed = f.strokeDash;

    QPainterPath head;
    if (f.kind == FigureDrawTool::arrow) {
        const double W = std::trunc(e.width), H = std::trunc(e.height);
        const std::size_t n = f.points.size();
        head = arrowHead(toPixels(f.points[n - 1], e, W, H), toPixels(f.points[n - 2], e, W, H),
                         arrowHeadLength(width, 12));
    }

    // The box the drawing covers: the path grown by the widest pen (mitres
    // reach at most the width again), plus the head.
    const double reach = std::max(width, halo ? haloWidth : 0.0) + 2;
    // E.g. width 10 with a 14 px halo gives a reach of 16 on each side.
    QRectF covered = outline.path.controlPointRect().adjusted(-reach, -reach, reach, reach);
    if (!head.isEmpty()) covered |= head.boundingRect().adjusted(-1, -1, 1, 1);
    const imaging::Rect rect =
        imaging::Rect(covered.x(), covered.y(), covered.width(), covered.height()).intersected(e).integral();
    if (rect.isEmpty()) return std::nullopt;

    PainterPatch patch(rect);
    if (!patch.isValid()) return std::nullopt;
    QPainter& p = patch.painter();
    const QColor colour = figureColor(f);
    auto pen = [&](const QColor& c, double w) {
        QPen pen(c, w);
        if (outline.lineType) {
            pen.setJoinStyle(Qt::RoundJoin);
            pen.setCapStyle(dashed ? Qt::FlatCap : Qt::RoundCap);
        } else {
            pen.setJoinStyle(Qt::MiterJoin);
            pen.setCapStyle(Qt::FlatCap);
        }
        if (dashed) applyDash(pen, w);
        return pen;
    };
    p.setBrush(Qt::NoBrush);
    if (halo) {
        p.setPen(pen(QColor::fromRgbF(0, 0, 0, outline.lineType ? 0.55f : 0.5f), haloWidth));
        p.drawPath(outline.path);
    }
    // Fill kinds are filled without an outline pen; every other kind is stroked.
    if (!outline.lineType && isFillKind(f.kind)) {
        p.fillPath(outline.path, colour);
    } else {
        p.setPen(pen(colour, width));
        p.drawPath(outline.path);
    }
    if (!head.isEmpty()) p.fillPath(head, colour);
    imaging::Image image = patch.finish();
    if (image.extent().isEmpty()) return std::nullopt;
    return image;
}

imaging::Image renderLiveFigure(const CanvasFigureStroke& figure, const imaging::Image& over) {
    const std::optional<imaging::Image> drawn = figureImage(figure, over.extent());
    if (!drawn) return over;
    // The figure's bitmap goes source-over onto `over`.
    return imaging::sourceOverCompositing(*drawn, over);
}

imaging::Image renderFigures(const std::vector<CanvasFigureStroke>& figures, const imaging::Image& over) {
    std::vector<imaging::Image> drawn;
    drawn.reserve(figures.size());
    for (const CanvasFigureStroke& f : figures)
        if (std::optional<imaging::Image> image = figureImage(f, over.extent())) drawn.push_back(std::move(*image));
    // No drawable figure leaves `over` as it is.
    if (drawn.empty()) return over;
    // The photo keeps its own extent: a figure never grows the picture.
    return imaging::sourceOverLayers(drawn, over).cropped(over.extent());
}

}  // namespace FigureRendering
