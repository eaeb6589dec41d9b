/*
 * Keeps the canvas's reported size and pixel ratio on one object parented to the EditorScreen.
 * From those, plus the app's zoom, pan and view mode, it derives where a photo lands on screen,
 * its device-pixel scale and which fraction of it is visible. photoScale and visiblePart both go
 * through displayRect, so before a canvas reports a size they are both unknown.
 */
#include "app/editor/canvas/CanvasViewport.h"

#include "app/editor/session/EditorScreen.h"
#include "app/editor/canvas/CanvasGeometry.h"
#include "app/editor/canvas/CanvasScreenView.h"

#include <algorithm>

CanvasViewport* CanvasViewport::of(EditorScreen* app) {
    if (!app) return nullptr;
    // Only direct children are searched, so repeated calls find the one viewport parented to the
    // app rather than making another.
    if (auto* v = app->findChild<CanvasViewport*>(QString(), Qt::FindDirectChildrenOnly)) return v;
    return new CanvasViewport(app);
}

std::optional<QRectF> CanvasViewport::displayRect(const EditorScreen& app, QSizeF photo) const {
    const QSizeF container = containerSize();
    // A non-positive pixel ratio counts as 1, keeping the division below finite.
    const double dpr = devicePixelRatio() > 0 ? devicePixelRatio() : 1.0;
    if (container.isEmpty() || !(photo.width() > 0) || !(photo.height() > 0)) return std::nullopt;
    CanvasGeometry::Inputs in;
    in.container = container;
    // The layout size is in device-independent units: a 3000-pixel-wide photo at ratio 2 lays out
    // 1500 wide, while imagePixelSize keeps the full pixel count.
    in.imageSize = photo / dpr;
    in.viewMode = app.canvasViewMode();
    in.zoomScale = app.zoomScale();
    in.panOffset = app.canvasPanOffset();
    in.imagePixelSize = photo;
    return CanvasGeometry(in).displayRect();
}

double CanvasViewport::photoScale(const EditorScreen& app, QSizeF photo) const {
    const std::optional<QRectF> d = displayRect(app, photo);
    return d ? CanvasScreenView::photoScale(*d, photo, devicePixelRatio() > 0 ? devicePixelRatio() : 1.0) : 0.0;
}

std::optional<QRectF> CanvasViewport::visiblePart(const EditorScreen& app, QSizeF photo) const {
    const std::optional<QRectF> d = displayRect(app, photo);
    if (!d || d->isEmpty()) return std::nullopt;
    const QRectF shown = d->intersected(QRectF(QPointF(0, 0), containerSize()));
    // A photo panned wholly off the canvas is known but shows nothing: an empty rectangle, unlike
    // nullopt for unknown.
    if (shown.isEmpty()) return QRectF();
    // Example: a display rect starting at x -500 and 2000 wide, in a 1000-wide container, shows x
    // 0 to 1000. That gives left 500/2000 = 0.25 and width 1000/2000 = 0.5.
    return QRectF((shown.left() - d->left()) / d->width(), (shown.top() - d->top()) / d->height(),
                  shown.width() / d->width(), shown.height() / d->height());
}
