/*
 * Fills the canvas's gesture table from the tool registry. The brush stroke goes in first, then
 * each descriptor's canvas gesture. Each distinct overlay gets one overlay row, however many
 * descriptors share it.
 */
#include "app/editor/canvas/CanvasToolDrags.h"

#include "app/editor/canvas/CanvasRegistrations.h"
#include "app/editor/tools/ToolGestures.h"
#include "app/editor/tools/ToolRegistry.h"

#include <algorithm>
#include <vector>

namespace CanvasToolDrags {

void registerDrags(CanvasRegistrar& registrar) {
    registrar.drag(ToolGestures::brushStroke(), ToolGestures::brushStroke().make);
    std::vector<const ToolOverlay*> overlays;
    for (const ToolDescriptor& d : ToolRegistry::shared().descriptors()) {
        const ToolGesture& gesture = d.canvasGesture();
        registrar.drag(gesture, gesture.make);
        // Overlays are compared by pointer, so descriptors sharing one overlay object add a single
        // row; descriptors without an overlay add none.
        if (!d.overlay || std::find(overlays.begin(), overlays.end(), d.overlay) != overlays.end()) continue;
        overlays.push_back(d.overlay);
        registrar.overlay(d.overlay->row, d.overlay->make);
    }
}

}  // namespace CanvasToolDrags
