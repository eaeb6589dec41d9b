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
    const QString trimmed = live.text.trimmed();
    layer.text = trimmed.isEmpty() ? QStringLiteral("Text") : trimmed;
    layer.fontName = live.fontName;
    layer.fontSize = live.fontSize;
    layer.positionX = live.positionX;
    layer.positionY = live.positionY;
    layer.rotationDegrees = live.angle;
    layer.flipH = live.flipH;
    layer.flipV = live.flipV;
    layer.colorRed = live.colorRed;
    layer.colorGreen = live.colorGreen;
    layer.colorBlue = live.colorBlue;
    layer.opacity = live.opacity;
    layer.bold = live.bold;
    layer.italic = live.italic;
    layer.underline = live.underline;
    layer.strikethrough = live.strikethrough;
    layer.outline = live.shadow;  // the layer's outline follows the live text's shadow switch
    layer.outlineRed = live.outlineRed;
    layer.outlineGreen = live.outlineGreen;
    layer.outlineBlue = live.outlineBlue;
    layer.useGradient = live.useGradient;
    activeTextLayer = layer;  // written back into textLayers by its change effect
}
