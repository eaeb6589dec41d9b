#pragma once
#include "app/editor/session/EditorPart.h"
#include "app/editor/text/TextLayerActions.h"
#include "app/editor/text/TextOverlaySettings.h"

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

    // Copies the live text (textOverlay) into the active text layer, when there is one.
    void syncLiveTextFromOverlay();

private:
    void onActiveTextLayerChanged(const std::optional<CanvasTextLayer>& newValue);

public:
    void resetForNewPhoto(PhotoChange change) override;
};
