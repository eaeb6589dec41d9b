#pragma once
// What a brush stroke has painted, shown at once: between two preview renders
// the canvas draws the freshly painted areas of the photo over the preview,
// each rendered at the preview's scale, and repaints only those areas.

struct CanvasContext;
class CanvasRegistrar;

namespace CanvasStrokePatches {

void registerOverlays(CanvasRegistrar& registrar);

// After the drag's dabs: takes what they changed and schedules its repaint.
void afterDabs(const CanvasContext& ctx);

}  // namespace CanvasStrokePatches
