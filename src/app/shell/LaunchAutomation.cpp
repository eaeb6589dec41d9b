#include "app/shell/LaunchAutomation.h"

#include "app/automation/AutomationTarget.h"
#include "app/automation/DeliveryDemoRunner.h"
#include "app/automation/UIAuditRunner.h"
#include "app/automation/UISmokeTest.h"
#include "app/shell/AppViewModel.h"
#include "app/gif/ops/GIFCreatorViewModel.h"
#include "app/design/ops/DesignViewModel.h"
#include "app/studio3d/ops/Studio3DViewModel.h"
#include "platform/codecs/ImageDecoder.h"
#include "platform/system/Folders.h"
#include "platform/system/SafeFileRead.h"
#include "platform/tasks/Clock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace LaunchAutomation {

namespace {

// What the runners drive: the modules' state objects and the registries.
AutomationTarget automationTarget(AppViewModel& app) {
    return {app.editorScreen(), app, app.registries(), *app.design, *app.studio3D, app.grok,
            [&app](const QUrl& url, qint64 index) { app.openGIFFrameInEditor(url, index); },
            [&app] { return app.returnEditedFrameToGIF(); },
            [&app](qint64 index) -> std::optional<QUrl> {
                // A frame handed back and not yet taken in (no GIF view runs in an automated run).
                if (app.pendingGIFFrameIndex.get() == index && app.pendingGIFFrameURL.get())
                    return app.pendingGIFFrameURL.get();
                const auto& frames = app.gifCreator->frames.get();
                if (index < 0 || index >= qint64(frames.size())) return std::nullopt;
                return frames[std::size_t(index)].url;
            },
            [&app](const QList<QUrl>& urls) { app.gifCreator->addFrames(urls); },
            [&app](qint64 index) {
                const auto& frames = app.gifCreator->frames.get();
                if (index < 0 || index >= qint64(frames.size())) return false;
                return !app.gifCreator->picture(frames[std::size_t(index)].url).isNull();
            },
            &app.batch()};
}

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
    const SafeFileRead::Result found = SafeFileRead::check(sample, codecs::kMaxImageFileBytes);
    switch (found.problem) {
    case SafeFileRead::Problem::none:
        break;
    case SafeFileRead::Problem::missing:
        return QStringLiteral("quilmar-studio: %1: sample image not found: %2").arg(QLatin1String(flag), sample);
    case SafeFileRead::Problem::unreadable:
        return QStringLiteral("quilmar-studio: %1: sample image not readable: %2 (%3)").arg(QLatin1String(flag), sample, found.reason);
    default:
        return QStringLiteral("quilmar-studio: %1: sample is %2: %3").arg(QLatin1String(flag), found.reason, sample);
    }
    if (::access(QFile::encodeName(sample).constData(), R_OK) != 0)
        return QStringLiteral("quilmar-studio: %1: sample image not readable: %2").arg(QLatin1String(flag), sample);
    return {};
}

// Whether the sample is something no run may touch at all: a pipe, a
// device, a folder, a file over the image limit. (A missing or unreadable
// sample still lets the smoke test report its open failure.)
bool sampleIsNoFile(const QString& sample) {
    const SafeFileRead::Problem problem = SafeFileRead::check(sample, codecs::kMaxImageFileBytes).problem;
    return problem == SafeFileRead::Problem::notAFile || problem == SafeFileRead::Problem::tooLarge;
}

// An output folder may be missing (the run makes it) but not something else.
QString outputProblem(const char* flag, const QString& folder) {
    struct stat st {};
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0 || S_ISDIR(st.st_mode)) return {};
    return QStringLiteral("quilmar-studio: %1: output is not a folder: %2").arg(QLatin1String(flag), folder);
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

QString usageProblem(const LaunchRequest& request) {
    switch (request.kind) {
    case RunKind::none:
        return {};
    case RunKind::usageError:
        return request.message;
    case RunKind::demoDelivery:
        return outputProblem(demoDeliveryFlag, request.outputDir);
    case RunKind::uiAudit:
        if (const QString problem = sampleProblem(uiAuditFlag, request.sample); !problem.isEmpty()) return problem;
        return outputProblem(uiAuditFlag, request.outputDir);
    case RunKind::uiSmoke:
        return sampleIsNoFile(request.sample) ? sampleProblem(uiSmokeFlag, request.sample) : QString();
    }
    return {};
}

QString ownSettingsFolder(const LaunchRequest& request) {
    // A run with an output folder keeps its settings there, beside what it
    // wrote; the smoke check has none and uses a folder in the private
    // temporary root, removed at exit. Either starts from the coded defaults.
    if (!request.outputDir.isEmpty()) {
        const QString folder = QDir(request.outputDir).filePath(QStringLiteral("settings"));
        if (QDir().mkpath(folder)) return folder;
    }
    return Folders::makeTemporaryFolder(QStringLiteral("automation-settings-"));
}

void useOwnSettingsLocation(const LaunchRequest& request) {
    // The store lives under the XDG config folder, so nothing of the run
    // reaches the settings of whoever runs it.
    const QString folder = ownSettingsFolder(request);
    if (!folder.isEmpty()) qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder));
}

int run(const LaunchRequest& request, AppViewModel& appModel) {
    if (request.kind == RunKind::none) return -1;
    // Usage errors end before the run starts, with nothing written.
    if (const QString problem = usageProblem(request); !problem.isEmpty()) {
        printLine(problem);
        return finish(exitUsage);
    }
    switch (request.kind) {
    case RunKind::none:
    case RunKind::usageError:
        return -1;
    case RunKind::demoDelivery: {
        printLine(QStringLiteral("DELIVERY_BIN %1").arg(QCoreApplication::applicationFilePath()));
        DeliveryDemoRunner::run(automationTarget(appModel), request.outputDir, Clock::system(),
                                [](bool passed) { finish(passed ? exitPass : exitFail); });
        return auditRunning;
    }
    case RunKind::uiAudit: {
        // The audit goes on in the event loop; it ends the loop when its reports are written.
        UIAuditRunner::run(automationTarget(appModel), request.sample, request.outputDir, Clock::system(),
                           [](bool clean) { finish(clean ? exitPass : exitFail); });
        return auditRunning;
    }
    case RunKind::uiSmoke: {
        // A missing or unreadable sample still gets the open-failure line.
        const QString problem = sampleProblem(uiSmokeFlag, request.sample);
        const UISmokeTest::Result result = UISmokeTest::run(automationTarget(appModel), request.sample);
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
