// Hand, zoom and perspective crop: tools that move the view or the frame, not pixels.
#include "app/editor/tools/ToolFamilies.h"
#include "app/editor/vision/VisionOperations.h"
#include "app/editor/tools/ToolGestures.h"
#include "app/editor/tools/ToolOptionPanels.h"
#include "app/editor/tools/ToolRegistry.h"

#include "app/editor/canvas/CanvasEditorBridge.h"
#include "app/editor/canvas/CanvasOverlay.h"
#include "app/editor/canvas/CanvasZoom.h"
#include "app/editor/canvas/CanvasViewport.h"
#include "app/editor/session/EditorScreen.h"
#include "app/editor/session/ImageEditorViewModel.h"

namespace ToolGestures {
namespace {

// A click zooms in (with Alt, out); a vertical drag scales with its length.
class ZoomToolDrag final : public CanvasDragHandler {
public:
    // Acts only on release: the new zoom comes from the current scale, the drag translation and
    // Alt. With no app nothing changes; with no ctx.editor the zoom changes but no status is set.
    void ended(const CanvasDragEvent& e, const CanvasContext& ctx) override {
        EditorScreen* app = ctx.appModel;
        if (!app) return;
        const bool alt = e.modifiers.testFlag(Qt::AltModifier);
        app->zoomScale = CanvasZoom::zoomToolResult(app->zoomScale(), e.translation, alt);
        if (!ctx.editor) return;
        // The status speaks as the zoom label does: photo pixels per screen pixel.
        QSizeF photo = app->editor ? app->editor->imagePixelSize() : QSizeF();
        // With an editor but no positive image size, such as 0 by 0, the first-sight size is used;
        // with no editor the size stays empty.
        if (app->editor && !(photo.width() > 0 && photo.height() > 0)) photo = QSizeF(app->editor->firstSightPixelSize());
        const double photoScale = CanvasViewport::of(app)->photoScale(*app, photo);
        ctx.editor->setStatusText(CanvasZoom::zoomToolStatus(app->zoomScale(), photoScale));
    }
};

}  // namespace

const ToolGesture& zoomTool() {
    // One gesture shared by all calls, built on the first; each drag gets a new ZoomToolDrag from
    // the factory.
    static const ToolGesture gesture{[](ImageCanvasView&) { return std::make_unique<ZoomToolDrag>(); }, 0, false};
    return gesture;
}

}  // namespace ToolGestures

namespace ToolFamilies {

namespace {
// Gives afterSelect a plain function, so selecting the tool runs the lite correction once.
void perspectiveCrop(ImageEditorViewModel& editor) { VisionOps::applyPerspectiveCropLite(editor); }
}  // namespace

// None of the three tools has a dab. Hand and Perspective Crop share the pan gesture, so a drag in
// Perspective Crop pans; only Perspective Crop runs code on selection and has a settings part.
void registerNavigationTools(ToolRegistry& r) {
    using T = StudioTool;
    using S = ToolStatusLine;

    r.add({.tool = T::handTool,
           .status = S::fixed("Hand \u2014 drag to pan the canvas"),
           .dab = ToolDab::none(),
           .gesture = &ToolGestures::pan(),
           .optionsPanel = makeHandToolPanel});
    r.add({.tool = T::zoomTool,
           .status = S::fixed("Zoom \u2014 click to zoom in \u00B7 drag pinch / scroll also works"),
           .dab = ToolDab::none(),
           .gesture = &ToolGestures::zoomTool(),
           .optionsPanel = makeZoomToolPanel});
    // The fixed status says "correcting" because afterSelect applies the correction as soon as the
    // tool is chosen.
    r.add({.tool = T::perspectiveCrop,
           .status = S::fixed("Perspective Crop \u2014 correcting\u2026"),
           .afterSelect = &perspectiveCrop,
           .dab = ToolDab::none(),
           .gesture = &ToolGestures::pan(),
           .optionsPanel = makePerspectiveCropToolPanel,
           .settingsPart = ToolSettings::crop});
}

}  // namespace ToolFamilies
