#include "app/shell/LaunchAutomation.h"

#include "app/shell/automation/DeliveryDemoRunner.h"
#include "app/shell/automation/UIAuditRunner.h"
#include "app/shell/automation/UISmokeTest.h"
#include "platform/system/Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace LaunchAutomation {

namespace {

QString absolutePath(const QString& operand, const QString& workingDir) {
    return QDir::cleanPath(QDir(workingDir).absoluteFilePath(operand));
}

qsizetype firstIndex(const QStringList& arguments, const char* flag) {
    return arguments.indexOf(QString::fromLatin1(flag));
}

void printLine(const QString& line) {
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
}

int finish(int status) {
    // Ends the event loop the delegate's launch task runs in; without a
    // running loop (a direct call) this does nothing and the status is returned.
    QCoreApplication::exit(status);
    return status;
}

// A sample must be a readable file; anything else is the caller's mistake,
// told in one line rather than found out deep inside a run.
QString sampleProblem(const char* flag, const QString& sample) {
    const QFileInfo info(sample);
    if (!info.exists()) return QStringLiteral("quilmar-studio: %1: sample image not found: %2").arg(QLatin1String(flag), sample);
    if (!info.isFile()) return QStringLiteral("quilmar-studio: %1: sample is not a file: %2").arg(QLatin1String(flag), sample);
    if (!info.isReadable()) return QStringLiteral("quilmar-studio: %1: sample image not readable: %2").arg(QLatin1String(flag), sample);
    return {};
}

}  // namespace

QString defaultDemoOutputDir(const QString& homeDir) {
    return QDir::cleanPath(QDir(homeDir).filePath(QStringLiteral("Sync/Projects/QuilmarEditor/UIAuditFixtures/delivery-live")));
}

bool hasLaunchFlag(const QStringList& arguments) {
    for (const char* flag : {demoDeliveryFlag, uiAuditFlag, uiSmokeFlag})
        if (firstIndex(arguments, flag) >= 0) return true;
    return false;
}

LaunchRequest parse(const QStringList& arguments, const QString& homeDir, const QString& workingDir) {
    LaunchRequest request;
    // The program path is not an argument: a program that happens to be
    // called like a flag does not start a run.
    const QStringList args = arguments.mid(1);

    if (const qsizetype i = firstIndex(args, demoDeliveryFlag); i >= 0) {
        request.kind = RunKind::demoDelivery;
        request.outputDir = i + 1 < args.size() ? absolutePath(args[i + 1], workingDir) : defaultDemoOutputDir(homeDir);
        return request;
    }
    const qsizetype audit = firstIndex(args, uiAuditFlag);
    if (audit >= 0 && audit + 1 < args.size()) {
        request.kind = RunKind::uiAudit;
        request.sample = absolutePath(args[audit + 1], workingDir);
        request.outputDir = audit + 2 < args.size()
                                ? absolutePath(args[audit + 2], workingDir)
                                : QDir::cleanPath(QFileInfo(request.sample).dir().filePath(QStringLiteral("ui-audit-out")));
        return request;
    }
    const qsizetype smoke = firstIndex(args, uiSmokeFlag);
    if (smoke >= 0 && smoke + 1 < args.size()) {
        request.kind = RunKind::uiSmoke;
        request.sample = absolutePath(args[smoke + 1], workingDir);
        return request;
    }
    // A flag is present but nothing can run: its sample is missing.
    const char* missing = smoke >= 0 ? uiSmokeFlag : (audit >= 0 ? uiAuditFlag : nullptr);
    if (missing) {
        request.kind = RunKind::usageError;
        request.message = QStringLiteral("quilmar-studio: %1 needs a sample image (usage: %1 <image>%2)")
                              .arg(QLatin1String(missing), missing == uiAuditFlag ? QStringLiteral(" [output folder]") : QString());
    }
    return request;
}

void useOwnSettingsLocation() {
    // The settings store lives under the XDG config folder; a folder in the
    // private temporary root starts empty (the coded defaults) and is removed
    // at exit, so nothing of the run reaches the user's settings.
    const QString folder = Folders::makeTemporaryFolder(QStringLiteral("automation-settings-"));
    if (!folder.isEmpty()) qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder));
}

int run(const LaunchRequest& request, AppViewModel& appModel) {
    switch (request.kind) {
    case RunKind::none:
        return -1;
    case RunKind::usageError:
        printLine(request.message);
        return finish(exitUsage);
    case RunKind::demoDelivery: {
        printLine(QStringLiteral("DELIVERY_BIN %1").arg(QCoreApplication::applicationFilePath()));
        const bool passed = DeliveryDemoRunner::run(appModel, request.outputDir);
        return finish(passed ? exitPass : exitFail);
    }
    case RunKind::uiAudit: {
        if (const QString problem = sampleProblem(uiAuditFlag, request.sample); !problem.isEmpty()) {
            printLine(problem);
            return finish(exitUsage);
        }
        const bool passed = UIAuditRunner::run(appModel, request.sample, request.outputDir);
        return finish(passed ? exitPass : exitFail);
    }
    case RunKind::uiSmoke: {
        const QString problem = sampleProblem(uiSmokeFlag, request.sample);
        const UISmokeTest::Result result = UISmokeTest::run(appModel, request.sample);
        if (!problem.isEmpty()) {
            printLine(problem);
            return finish(exitUsage);
        }
        return finish(result.passed ? exitPass : exitFail);
    }
    }
    return -1;
}

void runIfNeeded(AppViewModel& appModel) {
    const LaunchRequest request = parse(QCoreApplication::arguments(), QDir::homePath(), QDir::currentPath());
    run(request, appModel);
}

}  // namespace LaunchAutomation
