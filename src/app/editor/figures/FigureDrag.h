#pragma once
#include "app/editor/canvas/CanvasOverlay.h"
#include "app/editor/figures/FigureStrokeModel.h"

#include <optional>

// The canvas's own figure-drag state, shared with the figure overlay.
struct FigureDragState {
    std::optional<QPointF> figureStartNorm;
    std::optional<CanvasFigureStroke> preview;
};

// The figure tools' drag on the photo: a straight, dimmed preview while
// dragging; on release a new figure (or, with the select tool, the figure
// nearest the release becomes the selected one).
class FigureDragHandler final : public CanvasDragHandler {
public:
    void changed(const CanvasDragEvent& e, const CanvasContext& ctx) override;
    void ended(const CanvasDragEvent& e, const CanvasContext& ctx) override;
    void cancelled(const CanvasContext& ctx) override;
};
