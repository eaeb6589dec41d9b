/*
 * Hooks the layers into the canvas through the registrar: an overlay for image layers on the
 * image-layers row, one for text layers on the text-layers row, and LayerContextMenu::fill as the
 * filler of the layer context menu.
 */
#include "app/editor/layers/LayerCanvasRegistrations.h"

#include "app/editor/session/EditorScreen.h"
#include "app/editor/canvas/CanvasRegistrations.h"
#include "app/editor/layers/ImageLayerOverlay.h"
#include "app/editor/layers/LayerContextMenu.h"
#include "app/editor/text/TextLayerOverlay.h"
#include "app/editor/session/ImageEditorViewModel.h"

namespace LayerCanvasRegistrations {

// Each overlay is given as a factory, so every canvas that runs it gets its own overlay instance,
// built against that canvas.
void registerAll(CanvasRegistrar& registrar) {
    registrar.overlay(CanvasLayerRow::imageLayers,
                      [](ImageCanvasView& canvas) { return std::make_unique<ImageLayerOverlay>(canvas); });
    registrar.menu(ContextMenuRegistry::Menu::layer, &LayerContextMenu::fill);
    registrar.overlay(CanvasLayerRow::textLayers,
                      [](ImageCanvasView& canvas) { return std::make_unique<TextLayerOverlay>(canvas); });
}

}  // namespace LayerCanvasRegistrations
