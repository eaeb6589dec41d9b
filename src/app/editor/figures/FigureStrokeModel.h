#pragma once
// Figure strokes: vector figures (arrows, lines, scribbles, polygons,
// rectangles, ellipses) floating over the photo until merged into it.

#include "app/editor/brush/PaintToolModels.h"
#include "app/core/RGBAColor.h"

#include <QPointF>
#include <QUuid>

#include <vector>

class QJsonObject;
class QJsonValue;

struct CanvasFigureStroke {
    QUuid id = QUuid::createUuid();
    // Fractions of the image: x of the width, y of the height, from the top-left.
    std::vector<QPointF> points;
    FigureDrawTool kind = FigureDrawTool::line;
    double colorRed = 1.0;
    double colorGreen = 0.2;
    double colorBlue = 0.2;
    double colorAlpha = 1.0;
    double strokeWidth = 4.0;  // photo pixels
    bool showBoundary = true;  // dark halo under the figure
    double boundaryWidth = 1.0;
    bool strokeDash = false;

    bool hasArrowHead() const { return kind == FigureDrawTool::arrow; }
    // Dash lengths in photo pixels: 8 on, 5 off; empty when solid.
    std::vector<double> dashPattern() const;

    // Moves one point, clamped into the image; an index out of range changes nothing.
    void movePoint(int at, QPointF to);
    // Inserts after the first point and before the last (the index is clamped to
    // 1…count−1); a figure without points just gets this one.
    void insertPoint(int at, QPointF point);

    // Three points: from, their midpoint (the bend), to.
    static CanvasFigureStroke lineOrArrow(FigureDrawTool kind, QPointF from, QPointF to, double width,
                                          const RGBAColor& color, bool strokeDash = false);
    // Two points: opposite corners.
    static CanvasFigureStroke shape(FigureDrawTool kind, QPointF from, QPointF to, double width, const RGBAColor& color,
                                    bool strokeDash = false);
    // The translucent figure shown while a new one is dragged out.
    static CanvasFigureStroke preview(FigureDrawTool kind, QPointF from, QPointF to, double width,
                                      const RGBAColor& color, bool strokeDash, double outlineWidth);

    // All eleven fields, points and doubles compared exactly.
    friend bool operator==(const CanvasFigureStroke& a, const CanvasFigureStroke& b);

    // The JSON form in project files: all eleven keys, points as [x, y] arrays.
    // Throws JsonRecordError for a value that is not finite.
    QJsonObject toJson() const;
    // "points" and "kind" are required (a kind that names no figure tool fails);
    // other absent keys take the initial values, a missing "id" a new one.
    // Throws JsonRecordError.
    static CanvasFigureStroke fromJson(const QJsonValue& value);
};
