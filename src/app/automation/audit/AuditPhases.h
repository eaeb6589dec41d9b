#pragma once
// The self-audit's phases, in run order.

#include "app/automation/audit/AuditRun.h"

namespace UIAuditRunner {

// The sample's open, the module walk and the editor category walk.
void openingAndWalks(AuditRun& run, AuditRun::Next next);
// Phases whose probes this build does not have: one failing row each, with the reason.
void unavailablePhases(AuditRun& run, AuditRun::Next next);

// Every phase, in run order.
const std::vector<AuditRun::Phase>& phases();

}  // namespace UIAuditRunner
