/*
 * Registers the four standard overlays, each present only while the editor shows a photo: the
 * adjustment mask, the quick mask, a brush-size ring and the pixel rulers. A mask overlay reads
 * its picture through a bridge getter given as a member pointer. It stretches the picture over the
 * photo's display rect and samples only the part inside the canvas. The adjustment mask blends at
 * 55% opacity. The quick mask adds a faded copy at 45%, kept until the mask picture changes.
 */
#include "app/editor/canvas/CanvasStandardOverlays.h"

#include "app/editor/session/EditorScreen.h"
#include "app/editor/canvas/CanvasEditorBridge.h"
#include "app/editor/canvas/CanvasRegistrations.h"
#include "app/editor/canvas/CanvasRulers.h"
#include "app/editor/canvas/ImageCanvasView.h"

#include <QPainter>
#include <QPen>

#include <cmath>

namespace CanvasStandardOverlays {
namespace {

// Everything here draws over a photo the editor shows.
bool showsPhoto(const CanvasContext& ctx) { return !ctx.displayImage.isNull() && ctx.editor && ctx.appModel; }

// A mask stretched over the display frame of the photo, not drawn at its own size.
class MaskOverlay final : public CanvasOverlay {
public:
    MaskOverlay(QImage (CanvasEditorBridge::*mask)() const, double opacity, bool plusLighter)
        : mask_(mask), opacity_(opacity), plusLighter_(plusLighter) {}

    bool isPresent(const CanvasContext& ctx) const override { return showsPhoto(ctx); }

    void paint(QPainter& p, const CanvasContext& ctx) override {
        // Called through the member pointer fixed at construction, so one class serves both masks.
        QImage mask = (ctx.editor->*mask_)();
        const QRectF r = ctx.geometry.displayRect();
        if (mask.isNull() || r.isEmpty() || !ctx.canvas) return;
        if (plusLighter_) {
            // Plus-lighter adds the faded layer: Qt's own opacity would fade
            // the clamped sum instead, so the fading is done beforehand.
            mask = faded(mask);
            p.setCompositionMode(QPainter::CompositionMode_Plus);
        } else {
            p.setOpacity(opacity_);
        }
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        // The canvas's rect is mapped back through the painter's transform into the display rect's
        // coordinates, so only the visible part is drawn.
        const QRectF visible = r.intersected(p.transform().inverted().mapRect(QRectF(ctx.canvas->rect())));
        if (visible.isEmpty()) return;
        const double sx = mask.width() / r.width(), sy = mask.height() / r.height();
        // With a mask 2000 pixels wide over a rect 1000 points wide, sx is 2, so a visible part
        // starting 100 points in reads from mask x 200.
        const QRectF src((visible.x() - r.x()) * sx, (visible.y() - r.y()) * sy, visible.width() * sx,
                         visible.height() * sy);
        p.drawImage(visible, mask, src);
    }

private:
    // The mask at the overlay's opacity, made once per new mask picture.
    const QImage& faded(const QImage& mask) {
        // cacheKey identifies the picture, so a repeated mask reuses the faded copy. The null
        // check covers the first call, when nothing has been faded yet.
        if (mask.cacheKey() == fadedFrom_ && !faded_.isNull()) return faded_;
        faded_ = QImage(mask.size(), QImage::Format_RGBA8888_Premultiplied);
        faded_.fill(Qt::transparent);
        QPainter fade(&faded_);
        // Source mode writes the faded pixels as they are instead of blending them onto the
        // transparent fill.
        fade.setCompositionMode(QPainter::CompositionMode_Source);
        fade.setOpacity(opacity_);
        fade.drawImage(0, 0, mask);
        fade.end();
        fadedFrom_ = mask.cacheKey();
        return faded_;
    }

    QImage (CanvasEditorBridge::*mask_)() const;
    double opacity_;
    bool plusLighter_;
    QImage faded_;
    qint64 fadedFrom_ = 0;
};

// The brush size as a ring centred on the canvas: it shows the size, not the position.
class BrushRingOverlay final : public CanvasOverlay {
public:
    bool isPresent(const CanvasContext& ctx) const override {
        return showsPhoto(ctx) && ctx.interactiveBrush && ctx.editor->showBrushMask();
    }

    void paint(QPainter& p, const CanvasContext& ctx) override {
        // The ring's diameter is twice the brush radius times the live scale times 0.15; for
        // example, radius 100 at scale 1 gives 30 points.
        const double side = 2 * ctx.editor->brushRadius() * ctx.geometry.liveScale() * 0.15;
        if (!(side > 0) || !std::isfinite(side) || !ctx.canvas) return;
        const QRectF frame(ctx.canvas->width() / 2.0 - side / 2, ctx.canvas->height() / 2.0 - side / 2, side, side);
        // Dropping the transform puts the ring at the widget's centre whatever the photo's pan and
        // zoom.
        p.resetTransform();
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor::fromRgbF(0, 1, 1, 0.85f), 2.0));
        p.drawEllipse(frame.adjusted(1, 1, -1, -1));  // the stroke stays inside the frame
    }
};

class RulersOverlay final : public CanvasOverlay {
public:
    bool isPresent(const CanvasContext& ctx) const override {
        return showsPhoto(ctx) && ctx.appModel->showCanvasRulers();
    }

    void paint(QPainter& p, const CanvasContext& ctx) override {
        CanvasRulers::paint(p, ctx.geometry.displayRect(), ctx.editor->imagePixelSize());
    }
};

}  // namespace

void registerOverlays(CanvasRegistrar& registrar) {
    registrar.overlay(CanvasLayerRow::adjustmentMask, [](ImageCanvasView&) {
        return std::make_unique<MaskOverlay>(&CanvasEditorBridge::adjustmentMaskOverlayImage, 0.55, false);
    });
    registrar.overlay(CanvasLayerRow::quickMask, [](ImageCanvasView&) {
        return std::make_unique<MaskOverlay>(&CanvasEditorBridge::quickMaskOverlayImage, 0.45, true);
    });
    registrar.overlay(CanvasLayerRow::brushRing, [](ImageCanvasView&) { return std::make_unique<BrushRingOverlay>(); });
    registrar.overlay(CanvasLayerRow::rulers, [](ImageCanvasView&) { return std::make_unique<RulersOverlay>(); });
}

}  // namespace CanvasStandardOverlays
