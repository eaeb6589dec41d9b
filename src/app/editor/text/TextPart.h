#pragma once
#include "app/editor/session/EditorPart.h"
#include "app/editor/text/TextLayerActions.h"
#include "app/editor/text/TextOverlaySettings.h"

#include <QPointF>

#include <optional>
#include <vector>

// The editor's part for the live text and the text layers.
class TextPart : public EditorPart {
public:
    Published<TextOverlaySettings> textOverlay{this, TextOverlaySettings{}};
    Published<std::vector<CanvasTextLayer>> textLayers{this, {}};
    // A copy of the text layer being edited; writes are kept in step with textLayers.
    PublishedWithEffect<std::optional<CanvasTextLayer>> activeTextLayer{
        this, std::nullopt,
        [this](const std::optional<CanvasTextLayer>&, const std::optional<CanvasTextLayer>& n) { onActiveTextLayerChanged(n); }};
    Published<bool> textLayerSelected{this, false};

    // Copies the live text (textOverlay) into the active text layer, when there
    // is one. Its place comes across only when the live place itself changed
    // since it last reached a layer: a style edit leaves a dragged layer where it is.
    void syncLiveTextFromOverlay();
    // A layer was just placed at the live text's place.
    void livePlaceGivenToLayer();

private:
    void onActiveTextLayerChanged(const std::optional<CanvasTextLayer>& newValue);
    QPointF livePlaceGiven_{TextOverlaySettings{}.positionX, TextOverlaySettings{}.positionY};

public:
    void resetForNewPhoto(PhotoChange change) override;
};
