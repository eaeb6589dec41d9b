#pragma once
#include <QString>

#include <functional>

struct AutomationTarget;
class Clock;

// The user-interface self-audit ("--ui-audit"). It opens the sample, walks
// the program through its own state objects, writes screenshots and
// "ui-audit-report.json" and "ui-audit-report.md" into the output folder,
// and then calls `done` with whether the run was clean; it never quits the
// program. The run goes on in the event loop after this returns.
namespace UIAuditRunner {

inline constexpr char jsonReportFileName[] = "ui-audit-report.json";
inline constexpr char markdownReportFileName[] = "ui-audit-report.md";

void run(const AutomationTarget& app, const QString& sampleImagePath, const QString& outputDir, Clock& clock,
         std::function<void(bool clean)> done);

}  // namespace UIAuditRunner
