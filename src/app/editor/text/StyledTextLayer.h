#pragma once
// The one drawing of a styled text: what a file gets burned into its pixels
// and what the canvas shows over the photo are both made here, the canvas
// merely asking for it at its own scale.

#include "app/editor/brush/BlendModeSupport.h"
#include "platform/imaging/Image.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

class FrameTextRenderer;
struct TextOverlaySettings;

namespace StyledText {

// The text alone (boxes, effects, its drop shadow), transparent around it, in
// the pixel space of a W x H image multiplied by `scale`: y up, origin at the
// image's corner. `covered` is the part it was drawn for.
struct Layer {
    imaging::Image image;
    imaging::Rect covered = imaging::Rect::null();
    PaintBlendMode blendMode = PaintBlendMode::normal;
    // Pixels of every bitmap painted to make it: what drawing it cost.
    double drawnPixels = 0;
    bool isEmpty() const { return covered.isEmpty(); }
};

// Where the measured text lies on a W x H image: its box (the wrapped lines,
// before the style's turn, skew and mirror), centred on the anchor (image
// pixels, y up).
struct Measure {
    QPointF anchor;
    QSizeF box;
};

Measure measure(const FrameTextRenderer& renderer, const TextOverlaySettings& settings, double W, double H);

// Draws only within `clip` (image pixels, y up); nothing is drawn beyond it.
Layer draw(const FrameTextRenderer& renderer, const TextOverlaySettings& settings, double W, double H, double scale,
           const QRectF& clip);

}  // namespace StyledText
