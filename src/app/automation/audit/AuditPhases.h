#pragma once
// The self-audit's phases, in run order.

#include "app/automation/audit/AuditRun.h"

#include <QPointF>
#include <QSizeF>

namespace UIAuditRunner {

// The sample's open, the module walk and the editor category walk.
void openingAndWalks(AuditRun& run, AuditRun::Next next);
// Each of the 42 studio tools driven once without the pointer.
void studioToolProbes(AuditRun& run, AuditRun::Next next);
// Where the tool probe of tool `index` acts, in image pixels.
QPointF toolProbePoint(int index, QSizeF imageSize);
// One dab per editor brush, then a continuous paint stroke.
void brushProbes(AuditRun& run, AuditRun::Next next);
// The twelve points of the paint stroke, in image pixels, both ends included.
std::vector<QPointF> paintStrokePoints(QSizeF imageSize);
// The filter presets, then every photo frame but none.
void filterAndFrameProbes(AuditRun& run, AuditRun::Next next);
// Colour sliders, Magic Color, HDR, film looks and light settings.
void colourFilmAndLightProbes(AuditRun& run, AuditRun::Next next);
// The values the light probe `index` (0…11) writes.
struct LightSetting {
    double exposure, highlights, temperature;
};
LightSetting lightSetting(int index);
// Phases whose probes this build does not have: one failing row each, with the reason.
void unavailablePhases(AuditRun& run, AuditRun::Next next);

// Every phase, in run order.
const std::vector<AuditRun::Phase>& phases();

}  // namespace UIAuditRunner
