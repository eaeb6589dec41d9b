#pragma once
// Where the layers and figures sat, and for a merge or a revert the layers
// themselves: kept with that commit's undo step, so stepping over it puts
// them back with the pixels.

#include "app/editor/layers/StudioLayers.h"
#include "app/editor/text/TextLayerActions.h"

#include <QPointF>
#include <QSet>
#include <QUuid>

#include <optional>
#include <vector>

class FiguresPart;
class LayersPart;
class TextPart;

// The image and text layers themselves, with what was active and selected:
// kept with a merge's or a revert's undo step, so stepping over it brings
// back the layers it took (their pixels are shared tiles, nothing is copied).
struct LayerStack {
    std::vector<CanvasImageLayer> imageLayers;
    std::optional<QUuid> activeImageLayerID;
    QSet<QUuid> selectedLayerIDs;
    std::vector<CanvasTextLayer> textLayers;
    std::optional<CanvasTextLayer> activeTextLayer;
    bool textLayerSelected = false;

    static LayerStack capture(const LayersPart& layers, const TextPart& text);
    void apply(LayersPart& layers, TextPart& text) const;
};

struct LayerPlacement {
    struct ImagePlace {
        QUuid id;
        double positionX = 0, positionY = 0, scaleX = 0, scaleY = 0;
    };
    struct TextPlace {
        QUuid id;
        double positionX = 0, positionY = 0;
    };
    struct FigurePlace {
        QUuid id;
        std::vector<QPointF> points;
    };
    std::vector<ImagePlace> images;
    std::vector<TextPlace> texts;
    std::optional<TextPlace> activeText;
    std::vector<FigurePlace> figures;
    // The layer lists themselves, for a step that took layers (a merge, a revert).
    std::optional<LayerStack> stack;

    static LayerPlacement capture(const LayersPart& layers, const TextPart& text, const FiguresPart& figures);
    // The places and the layer lists.
    static LayerPlacement captureWithLayers(const LayersPart& layers, const TextPart& text, const FiguresPart& figures);
    // The layer lists first, when kept; then layers and figures still present
    // (by id) get their places back; others are left alone.
    void apply(LayersPart& layers, TextPart& text, FiguresPart& figures) const;
};

