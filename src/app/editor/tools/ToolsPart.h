#pragma once
#include "app/editor/session/EditorPart.h"
#include "app/core/AppModule.h"

#include <QPointF>
#include <optional>

// The editor's part for settings of the tools that are neither brushes nor selections: gradient drags and the magnifier.
class ToolsPart : public EditorPart {
public:
    Published<std::optional<QPointF>> gradientDragStartPixel{this, std::nullopt};
    Published<std::optional<QPointF>> gradientDragEndPixel{this, std::nullopt};
    Published<GradientFillStyle> gradientFillStyle{this, GradientFillStyle::linear};
    Published<double> magnifierZoom{this, 2.0};
    Published<double> magnifierDiameter{this, 220.0};

public:
    void resetForNewPhoto(PhotoChange change) override;
};
