#pragma once
#include <QString>

#include <functional>

struct AutomationTarget;
class Clock;

// The scripted demonstration of every module ("--demo-delivery"). It writes
// its outputs and "DELIVERY-REPORT.txt" into the output folder and then
// calls `done` with whether the demonstration passed; it never quits the
// program. The run goes on in the event loop after this returns.
namespace DeliveryDemoRunner {

inline constexpr char reportFileName[] = "DELIVERY-REPORT.txt";

void run(const AutomationTarget& app, const QString& outputDir, Clock& clock, std::function<void(bool passed)> done);

}  // namespace DeliveryDemoRunner
