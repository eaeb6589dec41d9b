/*
 * Handles a figure drag across its three callbacks. The start point and preview stroke live in a
 * FigureDragState held in the canvas's shared state, where the overlay can read them. changed
 * records the normalised start once and rebuilds the preview from the current figure settings,
 * mirroring it into the editor's previewFigure. ended clears both previews and the start, then
 * either places a new figure or, with the select tool, selects the figure nearest the release.
 * cancelled only clears.
 */
#include "app/editor/figures/FigureDrag.h"

#include "app/editor/canvas/CanvasEditorBridge.h"
#include "app/editor/canvas/CanvasSharedState.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/figures/FigureOperations.h"
#include "app/editor/figures/FiguresPart.h"

#include <cmath>

namespace {

// Clears both the canvas's own preview and the editor's copy, so neither is left showing.
void clearPreviews(FigureDragState& state, ImageEditorViewModel& e) {
    state.preview.reset();
    e.figures().previewFigure = std::nullopt;
}
}  // namespace

void FigureDragHandler::changed(const CanvasDragEvent& ev, const CanvasContext& ctx) {
    ImageEditorViewModel* e = editorOf(ctx);
    if (!e || !ctx.shared) return;
    FigureDragState& state = ctx.shared->get<FigureDragState>();
    // Set on the first change only, so later events of the same drag keep the original start.
    if (!state.figureStartNorm) state.figureStartNorm = ctx.geometry.normalizedPoint(ev.start);
    const FigureDrawTool tool = e->figures().figureTool.get();
    // The select tool draws no preview; it acts only on release.
    if (tool == FigureDrawTool::select) {
        clearPreviews(state, *e);
        return;
    }
    const CanvasFigureStroke preview = CanvasFigureStroke::preview(
        tool, *state.figureStartNorm, ctx.geometry.normalizedPoint(ev.location), e->figures().figureStrokeWidth.get(),
        e->figures().figureStrokeColor.get(), e->figures().figureStrokeDash.get(), e->figures().figureOutlineWidth.get());
    state.preview = preview;
    e->figures().previewFigure = preview;
}

void FigureDragHandler::ended(const CanvasDragEvent& ev, const CanvasContext& ctx) {
    ImageEditorViewModel* e = editorOf(ctx);
    if (!e || !ctx.shared) return;
    FigureDragState& state = ctx.shared->get<FigureDragState>();
    // Without a recorded start, changed never ran for this drag, and the release does nothing.
    if (!state.figureStartNorm) return;
    const QPointF s = *state.figureStartNorm;
    const QPointF end = ctx.geometry.normalizedPoint(ev.location);
    clearPreviews(state, *e);
    state.figureStartNorm.reset();
    if (e->figures().figureTool.get() != FigureDrawTool::select) {
        // Uses the same threshold as beginFigureStroke: drags shorter than 0.012 in normalised
        // units place nothing, and the status text is left as it was.
        if (std::hypot(end.x() - s.x(), end.y() - s.y()) < 0.012 - 1e-12) return;
        if (e->hasDocument())
            FigureOps::beginFigureStroke(*e, s, end);
        else
            e->statusText = QStringLiteral("Open a photo first");
        return;
    }
    // The release point picks the nearest figure line; when none is found, the selection is
    // cleared.
    if (const std::optional<QUuid> id = CanvasGestureRouter::nearestFigureStroke(ctx.editor->figureLines(), end)) {
        e->figures().activeFigureStrokeID = *id;
        e->statusText = QStringLiteral("Figure selected — drag bend dots · double-click to add bend");
    } else {
        e->figures().activeFigureStrokeID = std::nullopt;
        e->statusText = QStringLiteral("No figure at click — SELECT only");
    }
}

void FigureDragHandler::cancelled(const CanvasContext& ctx) {
    ImageEditorViewModel* e = editorOf(ctx);
    if (!e || !ctx.shared) return;
    FigureDragState& state = ctx.shared->get<FigureDragState>();
    clearPreviews(state, *e);
    state.figureStartNorm.reset();
}
