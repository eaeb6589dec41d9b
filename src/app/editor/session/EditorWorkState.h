#pragma once
// What background work and writes remember of the open photo's state.

#include "app/editor/adjustments/ColorAdjustments.h"
#include "app/editor/figures/FigureStrokeModel.h"
#include "app/editor/layers/StudioLayers.h"
#include "app/editor/session/EditorFields.h"
#include "app/editor/text/TextLayerActions.h"

#include <QUuid>

#include <vector>

// Identifies the photo state an asynchronous job started from. Results of
// jobs whose token is no longer current must be dropped.
struct EditorWorkToken {
    QUuid documentID;
    quint64 documentGeneration = 0;
    quint64 pixelGeneration = 0;
};

// What a write holds: the open photo's state when the write started.
struct EditorSavedState {
    QUuid documentID;
    quint64 pixelGeneration = 0;
    ColorAdjustments adjustments;
    OptionalImage filmMask;
    OptionalImage colorMask;
    std::vector<CanvasImageLayer> imageLayers;
    std::vector<CanvasTextLayer> textLayers;
    std::vector<CanvasFigureStroke> figureStrokes;
    friend bool operator==(const EditorSavedState&, const EditorSavedState&) = default;
};
