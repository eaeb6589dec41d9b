// Hand, zoom and perspective crop: tools that move the view or the frame, not pixels.
#include "app/editor/tools/ToolFamilies.h"
#include "app/editor/tools/ToolOptionPanels.h"
#include "app/editor/tools/ToolRegistry.h"

#include "app/editor/session/ImageEditorViewModel.h"

namespace ToolFamilies {

namespace {
void perspectiveCrop(ImageEditorViewModel& editor) { editor.applyPerspectiveCropLite(); }
}  // namespace

void registerNavigationTools(ToolRegistry& r) {
    using T = StudioTool;
    using S = ToolStatusLine;
    using D = CanvasGestureRouter::Drag;

    r.add({.tool = T::handTool,
           .status = S::fixed("Hand \u2014 drag to pan the canvas"),
           .dab = ToolDab::none(),
           .gesture = D::pan,
           .optionsPanel = makeHandToolPanel});
    r.add({.tool = T::zoomTool,
           .status = S::fixed("Zoom \u2014 click to zoom in \u00B7 drag pinch / scroll also works"),
           .dab = ToolDab::none(),
           .gesture = D::zoomTool,
           .optionsPanel = makeZoomToolPanel});
    r.add({.tool = T::perspectiveCrop,
           .status = S::fixed("Perspective Crop \u2014 correcting\u2026"),
           .afterSelect = &perspectiveCrop,
           .dab = ToolDab::none(),
           .gesture = D::pan,
           .optionsPanel = makePerspectiveCropToolPanel,
           .settingsPart = ToolSettings::crop});
}

}  // namespace ToolFamilies
