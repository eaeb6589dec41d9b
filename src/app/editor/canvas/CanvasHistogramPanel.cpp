/*
 * Draws the RGB histogram panel as an overlay in the histogram row, and takes the clicks that fall
 * on it. The overlay is present only with an app model, a canvas and the histogram flag on. Its
 * frame is recomputed from the canvas size on each call. pressedClose_ carries the press on the
 * close mark through to the release and is cleared by a cancel.
 */
#include "app/editor/canvas/CanvasHistogramPanel.h"

#include "app/editor/session/EditorScreen.h"
#include "app/editor/canvas/CanvasRegistrations.h"
#include "app/editor/canvas/ImageCanvasView.h"
#include "app/editor/canvas/RGBHistogramView.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>

namespace CanvasHistogramPanel {

QRectF frame(const QSizeF& canvas) {
    const QSize size = RGBHistogramView::panelSize();
    // On a canvas 600 tall with a panel 100 tall, the top is at 600 − 12 − 100 = 488.
    return QRectF(12, canvas.height() - 12 - size.height(), size.width(), size.height());
}

namespace {

class HistogramOverlay final : public CanvasOverlay {
public:
    bool isPresent(const CanvasContext& ctx) const override {
        return ctx.appModel && ctx.canvas && ctx.appModel->showHistogram();
    }

    void paint(QPainter& p, const CanvasContext& ctx) override {
        p.resetTransform();  // fixed to the canvas corner, whatever the photo does
        RGBHistogramView::paintPanel(p, panel(ctx), ctx.displayImage);
    }

    bool mousePress(QMouseEvent* e, const CanvasContext& ctx) override {
        // Only a left press inside the panel is taken; taking it keeps it from the photo and
        // routes the release here.
        if (e->button() != Qt::LeftButton || !panel(ctx).contains(e->position())) return false;
        pressedClose_ = RGBHistogramView::closeButtonRect(panel(ctx)).contains(e->position());
        return true;
    }

    void mouseRelease(QMouseEvent* e, const CanvasContext& ctx) override {
        // The flag turns off only when both the press and the release land on the close mark.
        const bool close = pressedClose_ && RGBHistogramView::closeButtonRect(panel(ctx)).contains(e->position());
        pressedClose_ = false;
        if (close && ctx.appModel) ctx.appModel->showHistogram = false;
    }

    bool mouseDoubleClick(QMouseEvent* e, const CanvasContext& ctx) override {
        // Double clicks inside the panel count as handled, so they do nothing beneath it.
        return panel(ctx).contains(e->position());
    }

    bool contextMenu(QContextMenuEvent* e, const CanvasContext& ctx) override {
        return panel(ctx).contains(QPointF(e->pos()));
    }

    void cancelInteraction(const CanvasContext&) override { pressedClose_ = false; }

private:
    // This needs ctx.canvas to be set, which isPresent requires.
    static QRectF panel(const CanvasContext& ctx) { return frame(QSizeF(ctx.canvas->size())); }

    bool pressedClose_ = false;
};

}  // namespace

void registerOverlays(CanvasRegistrar& registrar) {
    // The factory ignores the view and makes a new overlay on every call.
    registrar.overlay(CanvasLayerRow::histogram, [](ImageCanvasView&) { return std::make_unique<HistogramOverlay>(); });
}

}  // namespace CanvasHistogramPanel
