#pragma once
// How a text layer looks on the canvas: its glyphs in the font the burn also
// resolves (the "Impact" stand-in, else the system font), filled plainly or
// with the three-stop gradient, over a halo made of the blurred glyph alpha,
// mirrored about its centre. Sizes are logical pixels. The halo bitmap is
// cached per look, so a drag repaints without blurring again.

#include "app/editor/text/TextLayerActions.h"

#include <QFont>
#include <QHash>
#include <QImage>
#include <QPainterPath>
#include <QSizeF>

class QPainter;
class TextFontResolver;

namespace TextLayerPainter {

constexpr double kPadding = 12;
constexpr double kMinimumPointSize = 28;
// Font sizes from a file beyond this are drawn at this.
constexpr double kMaxFontSize = 4000;

// max(28, min(0.9 × fontSize × z, 0.2 × H × z)); H the displayed height before zoom.
double displayPointSize(double fontSize, double zoom, double displayedHeight);
// The layer's font at `size`: the named font, else the system font, black when
// bold and semibold otherwise; italic when asked.
QFont displayFont(const CanvasTextLayer& layer, double size, const TextFontResolver& fonts);

struct Shape {
    QPainterPath glyphs;  // centred on the origin, decorations included
    QSizeF box;           // the padded box
};
Shape shape(const CanvasTextLayer& layer, const QFont& font);

// Halo colour and blur radius: the outline colour at radius 4, else black 0.45 at radius 2.
QColor haloColor(const CanvasTextLayer& layer);
double haloRadius(const CanvasTextLayer& layer);

class Cache {
public:
    // The halo as an image centred on the origin (null when there are no glyphs).
    const QImage& halo(const CanvasTextLayer& layer, const Shape& shape, double size);
    void retain(const QSet<QUuid>& ids);

private:
    struct Entry {
        QString key;
        QImage image;
    };
    QHash<QUuid, Entry> entries_;
};

// Paints the text (halo, fill, mirrored) centred on the painter's origin.
void paint(QPainter& p, const CanvasTextLayer& layer, const Shape& shape, double size, Cache& cache);

}  // namespace TextLayerPainter
