#pragma once
#include "app/editor/canvas/CanvasGeometry.h"
#include "app/editor/canvas/CanvasGestureRouter.h"

#include <QImage>
#include <QPointF>

class EditorScreen;
class CanvasEditorBridge;
class CanvasSharedState;
class ImageCanvasView;
class QContextMenuEvent;
class QMenu;
class QMouseEvent;
class QPainter;

// The rows of the canvas, bottom to top. Everything the canvas shows stands
// in this one order; equal rows keep the order they were registered in.
enum class CanvasLayerRow {
    photo = 1,
    adjustmentMask,
    quickMask,
    brushRing,
    figures,        // stored figures, then the one being drawn
    imageLayers,    // drawn with z 40: above every z-0 row
    textLayers,     // drawn with z 50: above the image layers
    ocrHighlights,
    lassoDraft,
    marquee,
    crop,
    transform,
    rulers,
    emptyState,
    histogram,
    ocrReplaceBar,
};

// What every overlay is handed each time it draws or takes input.
struct CanvasContext {
    EditorScreen* appModel = nullptr;
    CanvasEditorBridge* editor = nullptr;  // the editor, as the canvas reaches it
    ImageCanvasView* canvas = nullptr;
    CanvasSharedState* shared = nullptr;  // the canvas's state its drags and overlays share
    QImage displayImage;  // null while there is nothing to show
    CanvasGeometry geometry{CanvasGeometry::Inputs{}};
    bool interactiveBrush = false;
    bool interactiveFigure = false;
};

// A layer of the canvas contributed by another part of the editor. Overlays
// keep their points in normalized photo space and map them through the
// context's geometry each time, so they follow zoom, pan and pinch.
class CanvasOverlay {
public:
    virtual ~CanvasOverlay() = default;

    virtual bool isPresent(const CanvasContext& ctx) const = 0;
    virtual void paint(QPainter& p, const CanvasContext& ctx) = 0;
    // Stacking among rows: 0 for most, 40 image layers, 50 text layers.
    virtual int zIndex() const { return 0; }

    // Pointer input: answer true to take this press; the overlay then gets
    // the moves and the release (or a cancel) of that press alone.
    virtual bool mousePress(QMouseEvent* e, const CanvasContext& ctx) { return false; }
    virtual void mouseMove(QMouseEvent* e, const CanvasContext& ctx) {}
    virtual void mouseRelease(QMouseEvent* e, const CanvasContext& ctx) {}
    // A double click; answer true when the overlay handled it.
    virtual bool mouseDoubleClick(QMouseEvent* e, const CanvasContext& ctx) { return false; }
    // A right click on the overlay's own area; true when it showed its menu.
    virtual bool contextMenu(QContextMenuEvent* e, const CanvasContext& ctx) { return false; }
    // The press it took will get no release (hidden, photo replaced, focus lost).
    virtual void cancelInteraction(const CanvasContext& ctx) {}
};

// One drag on the photo, as routed by CanvasGestureRouter.
struct CanvasDragEvent {
    QPointF start;        // canvas point of the press
    QPointF location;     // current canvas point
    QPointF translation;  // location − start
    Qt::KeyboardModifiers modifiers;
};

class CanvasDragHandler {
public:
    virtual ~CanvasDragHandler() = default;
    virtual void changed(const CanvasDragEvent& e, const CanvasContext& ctx) {}
    virtual void ended(const CanvasDragEvent& e, const CanvasContext& ctx) {}
    // The drag stopped without a release: undo-relevant state must still close.
    virtual void cancelled(const CanvasContext& ctx) {}
};
