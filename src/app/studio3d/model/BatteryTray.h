#pragma once
// The 3D preview of the laser-cut battery tray: floor, four walls and one
// translucent cell body per pocket, centred on the origin, floor underside at y = 0.

#include "app/studio3d/model/Studio3DDocument.h"

namespace BatteryTray {

// Counts beyond what the screen offers and unusable sizes arrive from other
// callers (hub, print lab, automation); the builder never trusts them.
constexpr int kMaxCellsPerSide = 8;
// The longest length any tray field takes, in mm.
constexpr double kMaxLengthMM = 2000.0;
BatteryTraySpec clamped(const BatteryTraySpec& spec);

// The smallest value the tray's length field `member` takes, in mm.
double lowestLength(double BatteryTraySpec::*member);
// Why `value` cannot be a tray length (not a number, below the field's
// lowest or over kMaxLengthMM), naming the limits; empty when it can.
QString lengthProblem(double BatteryTraySpec::*member, double value);

// The objects of the tray, from an already clamped spec.
std::vector<Studio3DObject> build(const BatteryTraySpec& spec);

// "Battery tray AA 2x2 · outer 40.700×40.700 mm (40700000 nm) · kerf 0.150 mm"
QString statusText(const BatteryTraySpec& spec);

}  // namespace BatteryTray
