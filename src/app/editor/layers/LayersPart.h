#pragma once
#include "app/editor/session/EditorPart.h"
#include "app/editor/layers/StudioLayers.h"

#include <QByteArray>
#include <QSet>
#include <QUuid>
#include <optional>
#include <vector>

// The bytes of an image layer's PNG file taken before a brush stroke on it.
struct LayerBrushSnapshot {
    QUuid id;
    QByteArray data;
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

public:
    void resetForNewPhoto(PhotoChange change) override;
};
