#include "app/editor/text/TextLayerPainter.h"

#include "app/editor/frames/FrameTextRenderer.h"
#include "app/editor/text/StyledTextLayer.h"

#include <QPainter>

#include <cmath>

namespace TextLayerPainter {
namespace {

// Screen blend modes QPainter has; the others show as plain text over the photo.
QPainter::CompositionMode compositionFor(PaintBlendMode mode) {
    switch (mode) {
    case PaintBlendMode::multiply: return QPainter::CompositionMode_Multiply;
    case PaintBlendMode::screen: return QPainter::CompositionMode_Screen;
    case PaintBlendMode::overlay: return QPainter::CompositionMode_Overlay;
    case PaintBlendMode::darken: return QPainter::CompositionMode_Darken;
    case PaintBlendMode::lighten: return QPainter::CompositionMode_Lighten;
    case PaintBlendMode::colorDodge: return QPainter::CompositionMode_ColorDodge;
    case PaintBlendMode::colorBurn: return QPainter::CompositionMode_ColorBurn;
    case PaintBlendMode::hardLight: return QPainter::CompositionMode_HardLight;
    case PaintBlendMode::softLight: return QPainter::CompositionMode_SoftLight;
    case PaintBlendMode::difference: return QPainter::CompositionMode_Difference;
    case PaintBlendMode::exclusion: return QPainter::CompositionMode_Exclusion;
    default: return QPainter::CompositionMode_SourceOver;
    }
}

}  // namespace

const Picture* Cache::picture(const QUuid& id, const Request& r, const FrameTextRenderer& renderer, bool make) {
    auto it = entries_.find(id);
    if (it != entries_.end() && it->style == r.style && it->width == r.width && it->height == r.height &&
        it->scale == r.scale && it->clip.contains(r.needed))
        return &it->picture;
    if (!make) return nullptr;
    Entry e;
    e.style = r.style;
    e.width = r.width;
    e.height = r.height;
    e.scale = r.scale;
    // Half as much again on every side, so a small pan draws nothing anew.
    e.clip = r.needed.adjusted(-r.needed.width() / 2, -r.needed.height() / 2, r.needed.width() / 2,
                               r.needed.height() / 2);
    const StyledText::Layer layer = StyledText::draw(renderer, r.style, r.width, r.height, r.scale, e.clip);
    e.picture.blendMode = layer.blendMode;
    if (!layer.isEmpty() && renderer.context()->renderToARGB32(layer.image, layer.covered, e.picture.image)) {
        const imaging::Rect c = layer.covered;
        e.picture.rect = QRectF(c.x / r.scale, c.y / r.scale, c.width / r.scale, c.height / r.scale);
    } else {
        e.picture.image = QImage();
    }
    it = entries_.insert(id, std::move(e));
    return &it->picture;
}

void Cache::retain(const QSet<QUuid>& ids) {
    for (auto it = entries_.begin(); it != entries_.end();) it = ids.contains(it.key()) ? std::next(it) : entries_.erase(it);
}

QTransform imageToCanvas(double width, double height, const QRectF& d) {
    const double kx = width > 0 ? d.width() / width : 1, ky = height > 0 ? d.height() / height : 1;
    return QTransform(kx, 0, 0, -ky, d.left(), d.top() + height * ky);
}

void paint(QPainter& p, const Picture& picture, const QTransform& imageToPainter) {
    if (picture.image.isNull() || picture.rect.isEmpty()) return;
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.setCompositionMode(compositionFor(picture.blendMode));
    // The bitmap's top row lies at the rectangle's top (its largest y).
    const QRectF r = picture.rect;
    const double dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    // Device pixels of the painter's own device, from its world transform.
    // Not deviceTransform(): that also holds where a widget lies in its
    // window's backing store, which the painter adds again to any transform
    // it is given, so the text would land that far off its place.
    const bool plainView = !p.viewTransformEnabled() || p.window() == p.viewport();
    const QTransform toDevice = QTransform(r.width() / picture.image.width(), 0, 0, -r.height() / picture.image.height(),
                                           r.left(), r.bottom()) *
                                imageToPainter * p.worldTransform() * QTransform::fromScale(dpr, dpr);
    const bool unscaled = plainView && (toDevice.type() <= QTransform::TxTranslate ||
                                        (std::fabs(toDevice.m11() - 1) < 1e-6 && std::fabs(toDevice.m22() - 1) < 1e-6 &&
                                         toDevice.m12() == 0 && toDevice.m21() == 0));
    if (unscaled) {
        // One bitmap pixel to one screen pixel: on whole pixels, as the photo under it is drawn.
        p.setWorldTransform(QTransform::fromScale(1 / dpr, 1 / dpr));
        p.drawImage(QPointF(std::round(toDevice.dx()), std::round(toDevice.dy())), picture.image);
    } else {
        p.setTransform(QTransform(r.width() / picture.image.width(), 0, 0, -r.height() / picture.image.height(),
                                  r.left(), r.bottom()) *
                           imageToPainter,
                       true);
        p.drawImage(QPointF(0, 0), picture.image);
    }
    p.restore();
}

}  // namespace TextLayerPainter
