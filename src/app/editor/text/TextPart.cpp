#include "app/editor/text/TextPart.h"

void TextPart::resetForNewPhoto(PhotoChange change) {
    textLayers = {};
    activeTextLayer = {};
    textLayerSelected = {};
}

void TextPart::onActiveTextLayerChanged(const std::optional<CanvasTextLayer>& newValue) {
    if (!newValue) return;
    const auto& layers = textLayers.get();
    for (std::size_t i = 0; i < layers.size(); ++i) {
        if (layers[i].id != newValue->id) continue;
        if (layers[i] == *newValue) return;
        textLayers.mutate([&](std::vector<CanvasTextLayer>& list) { list[i] = *newValue; });
        return;
    }
}

void TextPart::syncLiveTextFromOverlay() {
    if (!activeTextLayer->has_value()) return;
    const TextOverlaySettings& live = textOverlay.get();
    CanvasTextLayer layer = *activeTextLayer.get();
    // The shared style comes across except the layer's own blend mode; the
    // layer's outline follows the live text's shadow switch. The layer keeps
    // its place (a drag sets it on the layer alone) unless the live text's
    // own place was changed since it last reached a layer (Reset, a template).
    const QString blendModeName = layer.blendModeName;
    const QPointF place(layer.positionX, layer.positionY);
    const QPointF livePlace(live.positionX, live.positionY);
    const bool placeChanged = livePlace != livePlaceGiven_;
    livePlaceGiven_ = livePlace;
    static_cast<TextStyleRecord&>(layer) = live;
    if (!placeChanged) {
        layer.positionX = place.x();
        layer.positionY = place.y();
    }
    const QString trimmed = live.text.trimmed();
    layer.text = trimmed.isEmpty() ? QStringLiteral("Text") : trimmed;
    layer.outline = live.shadow;
    layer.blendModeName = blendModeName;
    layer.rotationDegrees = live.angle;
    activeTextLayer = layer;  // written back into textLayers by its change effect
}

void TextPart::livePlaceGivenToLayer() {
    livePlaceGiven_ = QPointF(textOverlay->positionX, textOverlay->positionY);
}
