#pragma once
// The painting and retouch tools judged by what their stroke did to the
// picture: the change lies under the stroke, is not one flat colour (unless
// the tool fills with the paint colour), and moves the pixels the way the
// tool's kind does: darker for burn, the paint colour for paint, copied from
// the source for the clone stamp… A tool that paints white over its stroke,
// or does nothing, fails. Points and radii are in pixels of the pictures.

#include "app/core/AppModule.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>
#include <utility>

namespace UIAuditRunner {

using StrokeVerdict = std::pair<bool, QString>;

// What a stroke does to the pixels it changes.
enum class StrokeKind {
    paints,         // towards the paint colour
    mixesPaint,     // part of the way towards the paint colour
    fills,          // a region of the paint colour, round the point
    fillsGradient,  // a gradient of colours over the stroke
    lightens,
    darkens,
    desaturates,
    sharpens,
    softens,
    tiles,          // square blocks of one colour each
    heals,          // the surroundings' colours and texture
    warps,          // the picture's own pixels, moved a little
    copies,         // the pixels at the clone source
    lessRed,
    recolours,      // towards the paint colour's hue, keeping light and dark
    restores,       // back from the stroke painted before
    stylises,       // strokes taken from the history
    clearsRegion,   // a region round the point cleared or painted white
    reshapes,       // the whole picture redrawn in a new shape
    moves,          // a part of the picture moved elsewhere
};

// The kind of an engine tool, or none for the tools judged otherwise.
std::optional<StrokeKind> strokeKindOf(StudioTool tool);

struct StrokeProbe {
    QImage before, after;
    QPointF at;            // the stroke's point, from the top-left
    double radius = 0;     // the brush radius
    QColor paint;          // the paint colour the probe set
    QPointF sourceOffset;  // copies: the source pixel is the dab's pixel plus this
    QColor painted;        // restores: the colour of the stroke painted before
    QRectF region;         // moves: the area moved, from the top-left
    QPointF shift;         // moves: by how much (its sign up or down is not known)
    QImage original;       // restores: the picture before the stroke painted before
};

StrokeVerdict strokeCheck(StrokeKind kind, const StrokeProbe& probe);

}  // namespace UIAuditRunner
