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
// Phases whose probes this build does not have: one failing row each, with the reason.
void unavailablePhases(AuditRun& run, AuditRun::Next next);

// Every phase, in run order.
const std::vector<AuditRun::Phase>& phases();

}  // namespace UIAuditRunner
