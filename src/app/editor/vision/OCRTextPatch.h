#pragma once
// Covering a recognised line of text and writing new text in its place.
#include "platform/imaging/Image.h"

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>

namespace imaging {
class RenderContext;
}

namespace OCRTextPatch {

// Opaque mean colour of the pixels sampled on a grid inside a ring around
// `box` (image pixels, top-left origin): the box grown by max(0.35 × its
// height, minimumGrow), clipped to the image, the box grown by 1 left out;
// the grid steps by max(1, ⌊min(ring width, ring height) / 24⌋). Grey when
// nothing is sampled.
QColor sampleBackgroundColor(const imaging::Image& image, const QRectF& box, double minimumGrow,
                             const imaging::RenderContext& context);

// White on a background of luminance 0.55 or less, black above.
QColor textColorFor(const QColor& background);

// The padded box: `line` grown by max(0.18 × its height, minimumPad) and clipped to `bounds`.
QRectF paddedBox(const QRectF& line, double minimumPad, const QRectF& bounds);

struct Drawing {
    QRectF box;               // the padded box, image pixels, top-left origin
    double blurRadius = 4;    // of the patch over the box
    double fontPixels = 8;
    QString text;             // already trimmed; empty draws none
};

// The patch over the image: the box filled with the sampled colour, a
// blurred copy of the image at 0.55, the colour again at 0.65 and the text
// centred on the box. Lies over the image (extent: the box, widened where
// the text reaches beyond it, inside the image). The empty image when the
// patch cannot be drawn.
imaging::Image patch(const imaging::Image& image, const Drawing& drawing, const imaging::RenderContext& context);

}  // namespace OCRTextPatch
