#pragma once

class CanvasRegistrar;

// The editor's own layers over the photo: the adjustment mask, the quick
// mask, the brush-size ring and the pixel rulers, each in its row.
namespace CanvasStandardOverlays {

void registerOverlays(CanvasRegistrar& registrar);

}  // namespace CanvasStandardOverlays
