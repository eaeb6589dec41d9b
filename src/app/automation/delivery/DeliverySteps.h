#pragma once
#include "app/automation/delivery/DeliveryRun.h"

namespace DeliveryDemoRunner {

// Every step, in run order.
const std::vector<DeliveryRun::Step>& steps();

// The closing checks: an inverted selection (with the retouch checks' count,
// the pixelmund flag) and a project saved and opened again.
void invertSelection(DeliveryRun& run, DeliveryRun::Next next);
void projectRoundTrip(DeliveryRun& run, DeliveryRun::Next next);

}  // namespace DeliveryDemoRunner
