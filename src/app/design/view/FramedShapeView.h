#pragma once
// Objects laid out by their frame: rectangles, ellipses, text, photos, basic
// and extruded shapes, and point kinds with fewer than two points. Local
// space: the frame's top-left corner, y down, page points; the frame is
// max(width, 1) × max(height, 1) and turns about its centre.

#include "app/design/model/VectorObject.h"

#include <QImage>
#include <QPainterPath>
#include <QTransform>

#include <functional>

class QPainter;

namespace FramedShapeView {

QSizeF frameSize(const VectorObject& o);
// Local frame → page layer: centred at (x + w/2, H − y − h/2) from the raw
// size, turned by the stored angle in the page's own sense (counter-clockwise
// on screen for a positive angle, as the angles the tools store grow).
QTransform localToLayer(const VectorObject& o, double pageHeight);

// The regular polygon or star of `sides` corners: vertex 0 at the bottom
// centre, counter-clockwise on screen.
QPainterPath polygonOutline(QSizeF frame, long long sides, bool star);
// The shape the fill, outline and overlays follow; empty for text and photos.
QPainterPath contentShape(const VectorObject& o, QSizeF frame);

// Text blocks: artistic (any name but "Paragraph") or paragraph text.
bool isParagraph(const VectorObject& o);
double textPointSize(const VectorObject& o);
int textLineLimit(const VectorObject& o);
// A letter laid along a path by Fit Text to Path: drawn centred in its frame.
bool isPathGlyph(const VectorObject& o);
// Where the text is laid out in the frame: 4 points in on every side, the
// whole frame for a path glyph.
QRectF textRoom(const VectorObject& o);
struct TextFit {
    double pointSize = 0;  // after shrinking, at least half the asked size
    int lines = 0;         // lines drawn
    bool cut = false;      // lines or height that did not fit were cut off
};
// Wraps within the width, shrinks to no less than half, then cuts.
TextFit fitText(const QString& text, double pointSize, int lineLimit, QSizeF room);

// The photo's clip kind: clipShapeKind, else the last ":" piece of the name, lower case.
QString photoClipKind(const VectorObject& o);
// The clip in the frame; `containerOutline` (page points) wins when not empty.
QPainterPath photoClip(const VectorObject& o, QSizeF frame, const PagePoints& containerOutline, double pageHeight);
bool hasVessaraFrame(const VectorObject& o);
// Checker cells of a pattern fill: side max(min(w, h) × 0.125, 4); dark cells only.
std::vector<QRectF> patternCells(QSizeF frame);
double patternCellSide(QSizeF frame);
// Mesh handle i in the frame: 6 points in from its two nearest edges.
QPointF meshHandleCentre(QSizeF frame, int index);

struct Context {
    bool selected = false;
    double pageHeight = 0;
    double strokeW = 0.5;
    PagePoints containerOutline; // clipped photos
    // The decoded picture of a photo (null: placeholder), asked with the long edge in pixels.
    std::function<QImage(const VectorObject&, int longEdge)> picture;
};

void paint(QPainter& p, const VectorObject& o, const Context& c);

}  // namespace FramedShapeView
