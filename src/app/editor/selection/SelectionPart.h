#pragma once
#include "app/editor/session/EditorPart.h"
#include "app/core/AppModule.h"

#include <QPointF>
#include <QRectF>
#include <optional>

// The editor's part for the pixel selection, the quick mask and the magic wand.
class SelectionPart : public EditorPart {
public:
    // Normalized (top-left origin) bounds of the selection; none = no selection.
    Published<std::optional<QRectF>> selectionNormalized{this, std::nullopt};
    Published<MarqueeSelectionShape> selectionShape{this, MarqueeSelectionShape::rectangular};
    Published<double> selectionFeather{this, 0.0};
    Published<OptionalImage> selectionMaskCIImage{this};
    Published<bool> isQuickMaskMode{this, false};
    Published<std::optional<QPointF>> marqueeDragStartNorm{this, std::nullopt};
    Published<double> magicWandTolerance{this, 50.0};
    Published<bool> magicWandContiguous{this, true};
    Published<bool> magicWandAntiAlias{this, true};

public:
    void resetForNewPhoto(PhotoChange change) override;
};
