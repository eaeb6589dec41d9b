#pragma once
// Waits of the demonstration for work the modules finish on workers: the
// step goes on once the condition holds or the time is up, whichever is first.

#include "app/automation/delivery/DeliveryRun.h"

#include <functional>
#include <memory>

namespace DeliveryDemoRunner {

// Calls then(true) as soon as `done` holds, checked every 30 ms, or then(false)
// after `limitMs` of real time.
void waitUntil(DeliveryRun& run, std::function<bool()> done, qint64 limitMs, std::function<void(bool)> then);
// Until the editor has no open, render or commit in flight (at most 20 s).
void waitForEditor(DeliveryRun& run, std::function<void()> then);

}  // namespace DeliveryDemoRunner
