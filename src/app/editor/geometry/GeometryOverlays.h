#pragma once

class CanvasRegistrar;

// The crop frame and the perspective and warp handles, in the canvas rows
// `crop` and `transform`.
namespace GeometryOverlays {

void registerOverlays(CanvasRegistrar& registrar);

}  // namespace GeometryOverlays
