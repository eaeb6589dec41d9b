#pragma once
// The 3D studio's flattenings put onto the design page: each replaces the
// page with a generated one and reports in both status lines.

#include "app/design/export/LaserExportManager.h"

#include <QString>

class DesignViewModel;
class Studio3DViewModel;

namespace FlattenActions {

// The tray's laser cut sheet; the studio's last action becomes "flattenBattery".
void flattenBatteryLaserToDesign(Studio3DViewModel& studio, DesignViewModel& design);
// The top view of the scene with a 5 mm margin.
void flattenTopToDesign(Studio3DViewModel& studio, DesignViewModel& design);
// The tray box unfolded into its five panels and the cell holes.
void flattenUnfoldToDesign(Studio3DViewModel& studio, DesignViewModel& design);

// The tray's cut sheet written in a laser format; the design page stays as
// it is. Throws the writer's error, leaving the studio's status and action.
void exportBatteryLaser(Studio3DViewModel& studio, LaserExportManager::Format format, const QString& path);

}  // namespace FlattenActions
