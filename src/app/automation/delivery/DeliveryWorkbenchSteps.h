#pragma once
// The circuit workbench, the circuit and 3D pictures handed to the photo as
// layers, the 3D studio's own features and three editor checks.

#include "app/automation/delivery/DeliveryRun.h"

#include <QString>
#include <QUuid>

#include <optional>

namespace DeliveryDemoRunner {

// "12h" with "12h0" inside it; sets the ohv flag, clears layers or figures
// when their checks here fail.
void circuitStampAnd3D(DeliveryRun& run, DeliveryRun::Next next);

// The thresholds of the checks.
inline bool pcbFilesPass(qint64 dxf, qint64 svg, qint64 gtl) { return dxf > 80 && svg > 80 && gtl > 40; }
inline bool usdzPasses(qint64 bytes) { return bytes > 200; }
inline bool cameraPresetPasses(const QString& action, double distance) {
    return action.startsWith(QLatin1String("cameraPreset")) && distance < 120;
}
// A hit that leaves anything but the sphere selected; two absent ids are equal.
inline bool pickPasses(bool hit, const QString& action, const std::optional<QUuid>& selected,
                       const std::optional<QUuid>& sphere) {
    return hit && action == QLatin1String("pick3d") && selected != sphere;
}
QString workbenchLine(bool dc, bool scope, bool pcb);
struct LayerCounts {
    int s0 = 0, s1 = 0, t0 = 0, t1 = 0;
};
bool layerVerdict(bool stamp, bool send3D, bool xform, bool usdz, const LayerCounts& n);
QString layerLine(bool stamp, bool send3D, bool xform, bool usdz, const LayerCounts& n);

}  // namespace DeliveryDemoRunner
