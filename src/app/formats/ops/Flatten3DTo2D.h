#pragma once
// Flat design pages made from the 3D studio's work: the battery tray's laser
// cut sheet, the top view of a scene and the unfolded tray box. Each returns
// a new page in millimetres with its objects in page points.

#include "app/design/model/VectorDocument.h"
#include "app/studio3d/model/Studio3DDocument.h"

namespace Flatten3DTo2D {

VectorDocument batteryTrayCutPaths(const BatteryTraySpec& tray);
VectorDocument orthographicTop(const Studio3DDocument& scene, double pageMarginMM);
VectorDocument unfoldTrayBox(const BatteryTraySpec& tray);

// "Laser tray cut · 40.700×40.700 mm · 6 paths · kerf 0.150 mm"
QString cutSheetStatus(const BatteryTraySpec& tray, const VectorDocument& sheet);

}  // namespace Flatten3DTo2D
