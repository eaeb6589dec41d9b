#pragma once
#include "app/editor/session/EditorPart.h"
#include "app/editor/layers/StudioLayers.h"

#include <QSet>
#include <QUuid>
#include <optional>
#include <vector>

// An image layer's pixels as they were before a brush stroke on it. It shares
// its tiles with the layer, so it holds only what the stroke replaced.
struct LayerBrushSnapshot {
    QUuid id;
    imaging::TiledImage pixels;
    friend bool operator==(const LayerBrushSnapshot&, const LayerBrushSnapshot&) = default;
};

// The editor's part for image layers floating over the photo and the layer selection.
class LayersPart : public EditorPart {
public:
    Published<std::vector<CanvasImageLayer>> imageLayers{this, {}};
    Published<std::optional<QUuid>> activeImageLayerID{this, std::nullopt};
    Published<QSet<QUuid>> selectedLayerIDs{this, {}};
    // Snapshot of the image layer painted by the current or last stroke; undone first.
    Published<std::optional<LayerBrushSnapshot>> layerBrushUndo{this, std::nullopt};

    // The one way a layer's pixels are replaced: the layer with that id shows
    // `pixels` and its contentVersion grows by one. False, and nothing
    // changes, when no layer has that id.
    bool commitImageLayerPixels(const imaging::TiledImage& pixels, const QUuid& layerID);

public:
    void resetForNewPhoto(PhotoChange change) override;
};
