#pragma once
// What each photo frame draws besides the photo: its background colour, the
// decoration under the photo, the hairline around it and the decoration over
// it (with the film strip's sprockets and the polaroid's caption). Everything
// is drawn with a QPainter whose coordinates are the framed canvas's, in
// pixels with y up (PainterPatch sets that up).

#include "app/editor/frames/FrameGeometry.h"

#include <QColor>
#include <QFont>

#include <optional>

class QPainter;
class TextFontResolver;

namespace FrameDecorations {

QColor backgroundColor(PhotoFrameStyle style);
// The colour of the one-pixel line around the photo; none for the bracket styles.
std::optional<QColor> hairlineColor(PhotoFrameStyle style);

// Layers in drawing order; the photo goes between under() and over().
void drawUnder(QPainter& p, PhotoFrameStyle style, const FrameLayout& layout);
void drawOver(QPainter& p, PhotoFrameStyle style, const FrameLayout& layout, const TextFontResolver& fonts);

// How far inside the photo rectangle any decoration (or the rounded clip)
// reaches, in canvas pixels; beyond that only the photo and the background show.
double reachIntoPhoto(PhotoFrameStyle style, const FrameLayout& layout);
// True when the decoration over the photo covers part of it (the brackets).
bool overCoversPhoto(PhotoFrameStyle style);

// Decorations under the photo that run across the whole canvas, so they also
// show through a transparent photo. Each is the same in every row (grain
// bars) or in every column (ruled lines, weave, sheen), so a one-pixel strip
// of it repeats into the whole.
enum class Texture { none, sameInEveryRow, sameInEveryColumn };
Texture texture(PhotoFrameStyle style);
// Where the texture repeats (canvas pixels): every row of it, or every column.
imaging::Rect textureSpan(PhotoFrameStyle style, const FrameLayout& layout);

// The polaroid caption, measured with its font.
struct Caption {
    QFont font;
    double width = 0;
    bool isFallbackFont = false;
};
Caption caption(const FrameLayout& layout, const TextFontResolver& fonts);

}  // namespace FrameDecorations
