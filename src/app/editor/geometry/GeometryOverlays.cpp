/*
 * Registers the two geometry overlays with the canvas. For each of the rows crop and transform, it
 * adds a factory that builds that overlay for a given canvas view.
 */
#include "app/editor/geometry/GeometryOverlays.h"

#include "app/editor/canvas/CanvasRegistrations.h"
#include "app/editor/geometry/CropOverlay.h"
#include "app/editor/geometry/TransformOverlay.h"

namespace GeometryOverlays {

void registerOverlays(CanvasRegistrar& registrar) {
    registrar.overlay(CanvasLayerRow::crop, [](ImageCanvasView& canvas) { return std::make_unique<CropOverlay>(canvas); });
    registrar.overlay(CanvasLayerRow::transform,
                      [](ImageCanvasView& canvas) { return std::make_unique<TransformOverlay>(canvas); });
}

}  // namespace GeometryOverlays
