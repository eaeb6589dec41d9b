#pragma once
// The whole style a text layer is drawn with, on the canvas and in every file:
// the layer's own fields over the live text's other settings.

#include "app/editor/text/TextLayerActions.h"
#include "app/editor/text/TextOverlaySettings.h"

// The layer's outline switch is the live text's shadow (the live outline
// stays); an empty blend mode keeps the live one. The layer turns clockwise
// as seen, as the canvas and its handles turn it; the drawing's angle turns
// the other way, so it is given negated.
TextOverlaySettings textLayerStyle(const TextOverlaySettings& live, const CanvasTextLayer& layer);
