/*
 * Builds the style a canvas text layer is drawn with by laying the layer's own stored fields over
 * a copy of the live text settings.
 */
#include "app/editor/text/TextLayerStyle.h"

TextOverlaySettings textLayerStyle(const TextOverlaySettings& live, const CanvasTextLayer& layer) {
    TextOverlaySettings s = live;
    static_cast<TextStyleRecord&>(s) = static_cast<const TextStyleRecord&>(layer);
    s.shadow = layer.outline;
    s.outline = live.outline;
    s.blendModeName = layer.blendModeName.isEmpty() ? live.blendModeName : layer.blendModeName;
    // A zero rotation is kept as plain 0 rather than negated.
    s.angle = layer.rotationDegrees == 0 ? 0 : -layer.rotationDegrees;
    return s;
}
