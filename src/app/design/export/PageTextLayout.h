#pragma once
// A text object laid out once, as the page shows it: the font, the size after
// fitting, where each line breaks and where its baseline lies. The artboard
// draws this layout and every laser writer writes it, so a file's letters
// stand where the page's do, at their size.
//
// Local space is the object's frame: origin at its top-left corner, y down,
// page points, max(width, 1) × max(height, 1), turned about its centre.

#include "app/design/model/VectorObject.h"

#include <QFont>
#include <QPainterPath>
#include <QRectF>
#include <QTextLayout>
#include <QTransform>

#include <memory>
#include <vector>

class QPaintDevice;

namespace PageText {

// Artistic text (any name but "Paragraph") or paragraph text.
bool isParagraph(const VectorObject& o);
// A letter laid along a path by Fit Text to Path: drawn centred in its frame.
bool isPathGlyph(const VectorObject& o);
// The size asked for before fitting, in page points: artistic 0.55 × height
// (at least 9), paragraph 0.22 × height within 9…14.
double askedSize(const VectorObject& o);
// Lines shown at most: artistic 2, paragraph 8.
int lineLimit(const VectorObject& o);
QSizeF frameSize(const VectorObject& o);
// Where the text is laid out in the frame: 4 points in on every side, the
// whole frame for a path glyph.
QRectF room(const VectorObject& o);
// The object's text, "Text" when it has none.
QString shownText(const VectorObject& o);

// The page's type: the system font, semibold, unhinted, its em `size` page
// points on the layout device.
QFont font(double size);
// The device layouts are made on: many dots to the page point, so advances
// rounded to its dots scale to the page without drift.
const QPaintDevice* layoutDevice();

struct Fit {
    double pointSize = 0;  // after shrinking, at least half the asked size
    int lines = 0;         // lines shown
    bool cut = false;      // lines or height that did not fit were cut off
};
// Wraps within the width, shrinks in twentieths down to half, then cuts.
Fit fit(const QString& text, double pointSize, int lineLimit, QSizeF room);

struct Line {
    QString text;      // the characters drawn, without line breaks or other controls
    QPointF baseline;  // left end of the baseline, local space
    double width = 0;  // advance of the drawn text, points
};

struct Layout {
    Fit fit;
    QFont font;             // at the fitted size
    double size = 0;        // em in page points
    QString family;         // the family the font resolved to
    int weight = 600;       // its weight, CSS scale
    double capHeight = 0;   // page points
    QRectF room;            // local space
    std::vector<Line> lines;
    // Some ink may reach past the room (one word wider than it, a first line
    // taller): drawings clip to the room.
    bool overflows = false;
    // What the artboard draws: lines 0 … shownLines − 1 of `laid`, whose
    // units are 1 / unitsPerPoint of a page point, from `origin` (local).
    std::shared_ptr<QTextLayout> laid;
    double unitsPerPoint = 1;
    QPointF origin;
    int shownLines = 0;
};
// Laid out once per text, size and room on each thread, then shared.
std::shared_ptr<const Layout> layout(const VectorObject& o);

// Local frame → the page layer (y down, origin at the page's top-left):
// centred at (x + w/2, H − y − h/2) from the raw size, turned counter-clockwise
// on screen for a positive angle.
QTransform localToLayer(const VectorObject& o, double pageHeight);
// Local frame → page points (y up), turned; unturned when `turn` is false.
QTransform localToPage(const VectorObject& o, bool turn = true);

// The glyph outlines the page draws, in page points (y up), turned, cut to the
// room where ink reaches past it.
QPainterPath outline(const VectorObject& o);

}  // namespace PageText
