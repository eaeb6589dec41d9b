#pragma once
#include <QString>

struct AutomationTarget;

// The user-interface self-audit ("--ui-audit"). It works through the program
// with the sample image, writes screenshots and "ui-audit-report.json" and
// "ui-audit-report.md" into the output folder, and returns whether the audit
// passed; it never quits the program.
namespace UIAuditRunner {

inline constexpr char jsonReportFileName[] = "ui-audit-report.json";
inline constexpr char markdownReportFileName[] = "ui-audit-report.md";

bool run(const AutomationTarget& app, const QString& sampleImagePath, const QString& outputDir);

}  // namespace UIAuditRunner
