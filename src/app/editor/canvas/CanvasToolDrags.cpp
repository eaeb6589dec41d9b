#include "app/editor/canvas/CanvasToolDrags.h"

#include "app/editor/session/EditorScreen.h"
#include "app/editor/canvas/CanvasBrushStroke.h"
#include "app/editor/canvas/CanvasEditorBridge.h"
#include "app/editor/canvas/CanvasRegistrations.h"
#include "app/editor/canvas/CanvasStrokePatches.h"
#include "app/editor/canvas/CanvasZoom.h"
#include "app/editor/canvas/ImageCanvasView.h"

namespace CanvasToolDrags {
namespace {

using Drag = CanvasGestureRouter::Drag;

CanvasEditorBridge* editorOf(const CanvasContext& ctx) { return ctx.editor; }

// One drag becomes one undoable stroke: opened at the first position on the
// photo, dabs laid by distance, closed on release or when interrupted.
class BrushDrag final : public CanvasDragHandler {
public:
    void changed(const CanvasDragEvent& e, const CanvasContext& ctx) override {
        CanvasEditorBridge* ed = editorOf(ctx);
        if (!ed) return;
        const auto px = ctx.geometry.imagePoint(e.location);
        if (!px) return;  // off the photo: keep the last dab and resume from it
        const auto step = stroke_.moveTo(*px, ed->brushRadius());
        if (step.begins) {
            ed->beginBrushStroke();
            open_ = true;
        }
        for (const QPointF& dab : step.dabs) ed->applyBrush(dab);
        CanvasStrokePatches::afterDabs(ctx);
    }
    void ended(const CanvasDragEvent& e, const CanvasContext& ctx) override {
        CanvasEditorBridge* ed = editorOf(ctx);
        const auto px = ctx.geometry.imagePoint(e.location);
        const auto last = stroke_.finish(px);
        if (!ed) {
            open_ = false;
            return;
        }
        // A release on the photo with no stroke open still makes one stroke.
        if (!open_ && px) {
            ed->beginBrushStroke();
            open_ = true;
        }
        for (const QPointF& dab : last) ed->applyBrush(dab);
        CanvasStrokePatches::afterDabs(ctx);
        // Nothing was painted: no stroke to close and nothing to report.
        if (!open_) return;
        open_ = false;
        ed->endBrushStroke();
    }
    void cancelled(const CanvasContext& ctx) override {
        stroke_.reset();
        if (!open_) return;
        open_ = false;
        // Close the stroke so the next one records its own undo step.
        if (CanvasEditorBridge* ed = editorOf(ctx)) ed->endBrushStroke();
    }

private:
    CanvasBrushStroke stroke_;
    bool open_ = false;
};

class EyedropperDrag final : public CanvasDragHandler {
public:
    void ended(const CanvasDragEvent& e, const CanvasContext& ctx) override {
        CanvasEditorBridge* ed = editorOf(ctx);
        if (!ed) return;
        if (const auto px = ctx.geometry.imagePoint(e.location)) ed->samplePaintColor(*px);
    }
};

class ContentAwareMoveDrag final : public CanvasDragHandler {
public:
    void ended(const CanvasDragEvent& e, const CanvasContext& ctx) override {
        CanvasEditorBridge* ed = editorOf(ctx);
        if (!ed) return;
        const QPointF s = ctx.geometry.normalizedPoint(e.start);
        const QPointF t = ctx.geometry.normalizedPoint(e.location);
        ed->contentAwareMoveSelection(t.x() - s.x(), t.y() - s.y());
    }
};

class ObjectSelectDrag final : public CanvasDragHandler {
public:
    void ended(const CanvasDragEvent&, const CanvasContext& ctx) override {
        // The editor runs the detection off the main thread and reports back.
        if (CanvasEditorBridge* ed = editorOf(ctx)) ed->selectSubjectObject();
    }
};

class GradientFillDrag final : public CanvasDragHandler {
public:
    void changed(const CanvasDragEvent& e, const CanvasContext& ctx) override {
        CanvasEditorBridge* ed = editorOf(ctx);
        if (!ed) return;
        const auto s = ctx.geometry.imagePoint(e.start);
        const auto t = ctx.geometry.imagePoint(e.location);
        if (!s || !t) return;
        ed->setGradientDrag(s, t);
    }
    void ended(const CanvasDragEvent& e, const CanvasContext& ctx) override {
        CanvasEditorBridge* ed = editorOf(ctx);
        if (!ed) return;
        std::optional<QPointF> s = ed->gradientDragStartPixel();
        if (!s) s = ctx.geometry.imagePoint(e.start);
        const auto t = ctx.geometry.imagePoint(e.location);
        if (s && t) {
            ed->applyGradientFill(*s, *t, ed->gradientFillStyle());
        } else {
            clear(*ed);
        }
    }
    void cancelled(const CanvasContext& ctx) override {
        if (CanvasEditorBridge* ed = editorOf(ctx)) clear(*ed);
    }

private:
    static void clear(CanvasEditorBridge& ed) { ed.setGradientDrag(std::nullopt, std::nullopt); }
};

class ZoomToolDrag final : public CanvasDragHandler {
public:
    void ended(const CanvasDragEvent& e, const CanvasContext& ctx) override {
        EditorScreen* app = ctx.appModel;
        if (!app) return;
        const bool alt = e.modifiers.testFlag(Qt::AltModifier);
        app->zoomScale = CanvasZoom::zoomToolResult(app->zoomScale(), e.translation, alt);
        if (CanvasEditorBridge* ed = editorOf(ctx)) ed->setStatusText(CanvasZoom::zoomToolStatus(app->zoomScale()));
    }
};

}  // namespace

void registerDrags(CanvasRegistrar& registrar) {
    registrar.drag(Drag::brush, [](ImageCanvasView&) { return std::make_unique<BrushDrag>(); });
    registrar.drag(Drag::eyedropper, [](ImageCanvasView&) { return std::make_unique<EyedropperDrag>(); });
    registrar.drag(Drag::contentAwareMove, [](ImageCanvasView&) { return std::make_unique<ContentAwareMoveDrag>(); });
    registrar.drag(Drag::objectSelect, [](ImageCanvasView&) { return std::make_unique<ObjectSelectDrag>(); });
    registrar.drag(Drag::gradientFill, [](ImageCanvasView&) { return std::make_unique<GradientFillDrag>(); });
    registrar.drag(Drag::zoomTool, [](ImageCanvasView&) { return std::make_unique<ZoomToolDrag>(); });
}

}  // namespace CanvasToolDrags
