#pragma once
#include "app/automation/delivery/DeliveryRun.h"

namespace DeliveryDemoRunner {

// Every step, in run order.
const std::vector<DeliveryRun::Step>& steps();

}  // namespace DeliveryDemoRunner
