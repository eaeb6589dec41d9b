#pragma once
#include <QString>

struct AutomationTarget;

// The scripted demonstration of every module ("--demo-delivery"). It writes
// its outputs and "DELIVERY-REPORT.txt" into the output folder and returns
// whether the demonstration passed; it never quits the program.
namespace DeliveryDemoRunner {

inline constexpr char reportFileName[] = "DELIVERY-REPORT.txt";

bool run(const AutomationTarget& app, const QString& outputDir);

}  // namespace DeliveryDemoRunner
