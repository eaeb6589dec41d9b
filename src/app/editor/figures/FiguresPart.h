#pragma once
#include "app/editor/session/EditorPart.h"
#include "app/core/RGBAColor.h"
#include "app/editor/brush/PaintToolModels.h"
#include "app/editor/figures/FigureStrokeModel.h"

#include <QUuid>
#include <optional>
#include <vector>

// The editor's part for the live figures and the figure tool.
class FiguresPart : public EditorPart {
public:
    // The live figures, drawn in list order (the last on top), and the selected one.
    Published<std::vector<CanvasFigureStroke>> figureStrokes{this, {}};
    Published<std::optional<QUuid>> activeFigureStrokeID{this, std::nullopt};
    Published<FigureDrawTool> figureTool{this, FigureDrawTool::select};
    // The figure being dragged out, drawn live by the canvas.
    Published<std::optional<CanvasFigureStroke>> previewFigure{this, std::nullopt};
    Published<RGBAColor> figureStrokeColor{this, RGBAColor{1, 1, 1, 1}};
    Published<double> figureStrokeWidth{this, 4.0};
    Published<double> figureOutlineWidth{this, 1.0};
    Published<bool> figureStrokeDash{this, false};

public:
    void resetForNewPhoto(PhotoChange change) override;
};
