#pragma once
// How a text layer looks on the canvas: the very drawing a file gets (the
// layer's style over the live text's, at the photo's own pixel scale), made
// at the canvas's scale and placed over the photo. Pictures are kept per
// layer, so a repaint that changes nothing draws nothing again.

#include "app/editor/brush/BlendModeSupport.h"
#include "app/editor/text/TextOverlaySettings.h"

#include <QHash>
#include <QImage>
#include <QRectF>
#include <QSet>
#include <QSizeF>
#include <QTransform>
#include <QUuid>

class FrameTextRenderer;
class QPainter;

namespace TextLayerPainter {

// Room around the text's box for the selection chrome, in canvas points.
constexpr double kPadding = 12;

// The drawn text of one layer: a bitmap lying at `rect` (image pixels, y up).
struct Picture {
    QImage image;
    QRectF rect;
    PaintBlendMode blendMode = PaintBlendMode::normal;
};

// What a picture is drawn for: the style, the photo's pixel size, device
// pixels per photo pixel, and the part of the photo (pixels, y up) it must
// cover at least.
struct Request {
    TextOverlaySettings style;
    double width = 0, height = 0;
    double scale = 1;
    QRectF needed;
};

class Cache {
public:
    // The layer's picture, drawn again only when its style, the photo's size
    // or the scale changed or it does not cover what is needed; null when it
    // would have to be drawn and `make` is false.
    const Picture* picture(const QUuid& id, const Request& request, const FrameTextRenderer& renderer, bool make);
    void retain(const QSet<QUuid>& ids);

private:
    struct Entry {
        TextOverlaySettings style;
        double width = 0, height = 0, scale = 0;
        QRectF clip;
        Picture picture;
    };
    QHash<QUuid, Entry> entries_;
};

// Photo pixels (y up) of a width x height photo to the canvas rectangle it is shown in.
QTransform imageToCanvas(double width, double height, const QRectF& displayRect);

// Paints the picture with the transform from photo pixels to the painter's space.
void paint(QPainter& p, const Picture& picture, const QTransform& imageToPainter);

}  // namespace TextLayerPainter
