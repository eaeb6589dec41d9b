#pragma once
// The geometry the laser writers share: millimetres, the object's turn and
// the outline of each object as the page shows it.

#include "app/design/model/VectorObject.h"

#include <QPainterPath>
#include <QTransform>

#include <optional>
#include <vector>

namespace LaserOutline {

double toMM(double points);

// Kinds laid out by their frame rectangle in every writer.
bool isFramedRectKind(VectorShapeKind kind);
// Kinds whose own points are a stroke (a path when there are at least 2).
bool isPathKind(VectorShapeKind kind);

// Path kinds the page draws as their frame's outline while they have no
// points of their own (a blend step between a path and a frame shape).
bool drawsFrameWithoutPoints(VectorShapeKind kind);

// The object's turn about its frame centre in page space (y up). A positive
// rotation turns the object clockwise as seen on the page, as the artboard
// draws it. Identity for 0°.
QTransform turnOf(const VectorObject& object);
PagePoints turned(const VectorObject& object, const PagePoints& points);

// The drawn rings of the object's own points: curves flattened, split where
// a combined outline starts a new ring, turned. Empty rings are left out.
std::vector<PagePoints> pointRings(const VectorObject& object);

// The regular outline of a polygon or star from its frame and sides, closed
// (the first point repeated), not turned.
PagePoints regularOutline(const VectorObject& object);

// One line of lettering as the page shows it: its text, the left end of its
// baseline in page points (not turned), its em size and the height of its
// capitals in points.
struct TextLine {
    QString text;
    QPointF baseline;
    double size = 0;
    double capHeight = 0;
};
// A text object's lines from the page's own layout (PageTextLayout): wrapped
// within its frame, fitted, at the page's font. An empty text shows "Text".
std::vector<TextLine> textLines(const VectorObject& object);
// The glyph outlines the page draws, in page points (y up), turned.
QPainterPath textOutline(const VectorObject& object);

// Dimensions are annotation: drawn in black beside the cut, never cut.
bool isAnnotation(const VectorObject& object);
// A dimension's lines: its own points, or for a dimension without points the
// lower edge of its frame with a tick up at each end; turned.
std::vector<PagePoints> dimensionLines(const VectorObject& object);
// Where a dimension's label stands: centred on `centre` (page points, y up,
// turned), `size` points high, turned by `degrees` about its centre. No label
// when the text is empty.
struct Label {
    QString text;
    QPointF centre;
    double size = 0;
    double degrees = 0;
};
std::optional<Label> dimensionLabel(const VectorObject& object);
// The label's glyph outlines, centred on its place.
QPainterPath labelOutline(const Label& label);
// A dimension as drawn: its lines and its label's glyphs.
QPainterPath annotationPath(const VectorObject& object);

// What EPS, PDF and PNG stroke in the cut colour for the object: frames for
// framed kinds, ellipses, polygon and star outlines, paths, text outlines;
// turned. Empty for annotation.
QPainterPath pagePath(const VectorObject& object);

}  // namespace LaserOutline
