#pragma once

class CanvasRegistrar;

// The image layers' part of the canvas: their overlay and the layer menu's image-layer items.
namespace LayerCanvasRegistrations {
void registerAll(CanvasRegistrar& registrar);
}
