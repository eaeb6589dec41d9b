// The gestures several families share: the brush stroke and the pan.
#include "app/editor/tools/ToolGestures.h"
#include "app/editor/brush/BrushOperations.h"

#include "app/editor/canvas/CanvasBrushStroke.h"
#include "app/editor/canvas/CanvasEditorBridge.h"
#include "app/editor/canvas/CanvasOverlay.h"
#include "app/editor/canvas/CanvasStrokePatches.h"
#include "app/editor/session/ImageEditorViewModel.h"

namespace ToolGestures {
namespace {

class BrushStrokeDrag final : public CanvasDragHandler {
public:
    explicit BrushStrokeDrag(StrokeOps ops) : ops_(ops) {}

    void changed(const CanvasDragEvent& e, const CanvasContext& ctx) override {
        if (!ctx.editor) return;
        const auto px = ctx.geometry.imagePoint(e.location);
        if (!px) return;  // off the photo: keep the last dab and resume from it
        const auto step = stroke_.moveTo(*px, ctx.editor->brushRadius());
        if (step.begins) {
            ops_.begin(ctx);
            open_ = true;
        }
        for (const QPointF& dab : step.dabs) ops_.dab(ctx, dab);
        CanvasStrokePatches::afterDabs(ctx);
    }
    void ended(const CanvasDragEvent& e, const CanvasContext& ctx) override {
        const auto px = ctx.geometry.imagePoint(e.location);
        const auto last = stroke_.finish(px);
        if (!ctx.editor) {
            open_ = false;
            return;
        }
        // A release on the photo with no stroke open still makes one stroke.
        if (!open_ && px) {
            ops_.begin(ctx);
            open_ = true;
        }
        for (const QPointF& dab : last) ops_.dab(ctx, dab);
        CanvasStrokePatches::afterDabs(ctx);
        // Nothing was painted: no stroke to close and nothing to report.
        if (!open_) return;
        open_ = false;
        ops_.end(ctx);
    }
    void cancelled(const CanvasContext& ctx) override {
        stroke_.reset();
        if (!open_) return;
        open_ = false;
        // Close the stroke so the next one records its own undo step.
        if (ctx.editor) ops_.end(ctx);
    }

private:
    StrokeOps ops_;
    CanvasBrushStroke stroke_;
    bool open_ = false;
};

}  // namespace

const ToolGesture& pan() {
    static const ToolGesture gesture{{}, 10, true};
    return gesture;
}

ToolGesture brushStroke(StrokeOps ops) {
    return {[ops](ImageCanvasView&) { return std::make_unique<BrushStrokeDrag>(ops); }, 0, true};
}

const ToolGesture& brushStroke() {
    static const ToolGesture gesture = brushStroke(StrokeOps{
        [](const CanvasContext& ctx) {
            if (ImageEditorViewModel* e = editorOf(ctx)) BrushOps::beginBrushStroke(*e);
        },
        [](const CanvasContext& ctx, QPointF at) {
            if (ImageEditorViewModel* e = editorOf(ctx)) BrushOps::applyBrush(*e, at);
        },
        [](const CanvasContext& ctx) {
            if (ImageEditorViewModel* e = editorOf(ctx)) BrushOps::endBrushStroke(*e);
        },
    });
    return gesture;
}

}  // namespace ToolGestures
