#pragma once
// The launch flags: "--demo-delivery [output folder]", "--ui-audit <sample>
// [output folder]" and "--ui-smoke <sample>". Each replaces normal use by an
// unattended run that writes its findings and ends the program with a verdict
// in the exit status.

#include <QString>
#include <QStringList>

class AppViewModel;

namespace LaunchAutomation {

inline constexpr char demoDeliveryFlag[] = "--demo-delivery";
inline constexpr char uiAuditFlag[] = "--ui-audit";
inline constexpr char uiSmokeFlag[] = "--ui-smoke";

// Exit statuses of an automated run.
inline constexpr int exitPass = 0;
inline constexpr int exitFail = 1;
inline constexpr int exitUsage = 2;  // a flag without its sample, a missing sample file

enum class RunKind { none, demoDelivery, uiAudit, uiSmoke, usageError };

struct LaunchRequest {
    RunKind kind = RunKind::none;
    QString sample;     // absolute path: uiAudit, uiSmoke
    QString outputDir;  // absolute path: demoDelivery, uiAudit
    QString message;    // usageError: one line for the terminal

    bool operator==(const LaunchRequest&) const = default;
};

// Reads the process arguments (program path first). A flag is a whole,
// case-sensitive argument; its operands are the arguments right after it,
// whatever they look like. "--demo-delivery" anywhere wins; else "--ui-audit"
// with a sample; else "--ui-smoke" with a sample. Only a flag's first
// occurrence counts. A flag left without its sample (and no other run) is a
// usage error, so an unattended start never waits on a window nobody closes.
// Relative paths resolve against workingDir.
LaunchRequest parse(const QStringList& arguments, const QString& homeDir, const QString& workingDir);

// Where the demonstration writes when no folder is given.
QString defaultDemoOutputDir(const QString& homeDir);

// True when the arguments hold any launch flag (position and operands aside).
bool hasLaunchFlag(const QStringList& arguments);

// The one line for the terminal when a request cannot run at all, or empty:
// a flag without its sample, a sample that is a pipe, device, folder or
// over-large file (for "--ui-audit" also a missing or unreadable one), an
// output that exists but is no folder. Checked before the program starts,
// so a usage error writes nothing anywhere. A missing or unreadable smoke
// sample is no usage error here: the smoke test reports its open failure.
QString usageProblem(const LaunchRequest& request);

// The settings folder of an automated run: "settings" in its output folder,
// else a fresh temporary one; empty when neither can be made.
QString ownSettingsFolder(const LaunchRequest& request);
// Points the settings store of this process at that folder, so an automated
// run starts from the coded defaults and never writes the user's settings.
// Call before anything reads a setting.
void useOwnSettingsLocation(const LaunchRequest& request);

// Runs what the launch flags of this process ask for, then ends the event
// loop with the run's exit status. Returns at once when no flag is present.
void runIfNeeded(AppViewModel& appModel);

// The value run returns while the audit or the demonstration goes on in the event loop.
inline constexpr int auditRunning = -2;

// Same, for a request already parsed; returns the exit status it ended the
// event loop with (-1 when nothing ran, auditRunning while the audit runs).
int run(const LaunchRequest& request, AppViewModel& appModel);

}  // namespace LaunchAutomation
