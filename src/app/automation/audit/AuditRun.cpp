/*
 * Drives one audit on the main thread as a chain of callbacks. start checks the output folder,
 * turns off the flatten confirmation, reopens the sample cleanly and calls runPhase(0). Each phase
 * gets a Next that runs the following phase; after the last one, finish writes both reports and
 * passes the verdict to done. Every wait is a MainTask sleep followed by a wait for the editor to
 * go idle, so the event loop runs between steps. Phases add rows through record, row or
 * recordUnavailable, and finish copies them into the report in that order.
 */
#include "app/automation/audit/AuditRun.h"
#include "app/automation/AutomationPace.h"

#include "app/automation/audit/AuditCapture.h"
#include "app/core/AppSettings.h"
#include "app/core/ShellRequests.h"
#include "app/editor/brush/BrushPart.h"
#include "app/editor/looks/LookOperations.h"
#include "app/editor/session/EditorScreen.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/text/TextPart.h"
#include "platform/system/FileOps.h"
#include "platform/system/UserDefaults.h"
#include "platform/tasks/MainTask.h"

#include <QDir>
#include <QFile>
#include <QUrl>

#include <cstdio>

namespace UIAuditRunner {

namespace {

// Lines go to stderr with a trailing newline. Their UI_AUDIT_ prefixes mark the run's start, end
// and verdict.
void logLine(const QString& line) { std::fprintf(stderr, "%s\n", line.toUtf8().constData()); }

}  // namespace

AuditRun::AuditRun(const AutomationTarget& target, QString sample, QString output, Clock& clock,
                   std::vector<Phase> phases, std::function<void(bool clean)> done, QObject* parent)
    : QObject(parent),
      app(target),
      samplePath(std::move(sample)),
      outputDir(std::move(output)),
      clock_(clock),
      task_(MainTask::create(clock, this)),
      phases_(std::move(phases)),
      done_(std::move(done)) {}

// Cancels the task before the object goes, because the sleep callbacks queued on it capture this.
AuditRun::~AuditRun() { task_->cancel(); }

// mkpath also succeeds for folders that already exist, so only a failure to create the folder or
// its screenshots subfolder is reported. An empty return means both the folders and the probe
// write worked.
QString outputFolderProblem(const QString& folder) {
    const QDir dir(folder);
    if (!QDir().mkpath(folder) || !QDir().mkpath(dir.filePath(QStringLiteral("screenshots"))))
        return QStringLiteral("Cannot create the output folder ") + folder;
    // A file written and removed: a folder may exist and still refuse files.
    const QString probe = dir.filePath(QStringLiteral(".ui-audit-write-check"));
    QString reason;
    if (!FileOps::writeFileAtomically(probe, QByteArray("ok\n"), nullptr, &reason))
        return QStringLiteral("Cannot write to the output folder %1: %2").arg(folder, reason);
    // The result of removing the probe is not checked; only the write decides.
    QFile::remove(probe);
    return {};
}

// When the folder check fails, the problem is logged and shown as the editor's status, done
// receives false, and no phase runs.
void AuditRun::start() {
    // A folder the reports cannot reach is refused before minutes of work.
    if (const QString problem = outputFolderProblem(outputDir); !problem.isEmpty()) {
        logLine(QStringLiteral("UI_AUDIT_FAILED ") + problem);
        app.editorScreen.editor->statusText = problem;
        if (done_) done_(false);
        return;
    }
    // Written to the user defaults before any phase runs, so every phase sees the flatten
    // confirmation turned off.
    UserDefaults::standard().setBool(QString::fromLatin1(AppSettings::Key::confirmBeforeFlatten), false);
    logLine(QStringLiteral("UI_AUDIT_START sample=%1 out=%2").arg(samplePath, outputDir));
    // Cleared so that a second start does not mix in rows from an earlier run.
    results_.clear();
    startedAt_ = isoTimestampNow();
    raiseFrontWindow();
    // A 400 ms pause, then the clean reopen, and only after that does phase 0 begin.
    settle(400, [this] { reopenClean([this] { runPhase(0); }); });
}

// The pause passes through pacedWait first. The sleep's bool result is ignored, and the
// editor-idle wait is given 30000 ms.
void AuditRun::settle(qint64 ms, Next then) {
    // The fixed pause, then whatever the editor still has in flight: on a busy
    // machine a render can outlast the pause, and a check read before it lands
    // would judge the old pixels.
    task_->sleep(pacedWait(ms), [this, then = std::move(then)](bool) mutable {
        UIAuditRunner::whenEditorIdle(*app.editorScreen.editor, this, 30000, std::move(then));
    });
}

// For example, snap("01-open") writes <outputDir>/screenshots/01-open.png and returns
// "screenshots/01-open.png". When capture fails it returns none, and the row then has no
// screenshot key in the JSON.
std::optional<QString> AuditRun::snap(const QString& name) {
    const QString file = name + QStringLiteral(".png");
    if (!captureMainWindow(QDir(outputDir).filePath(QStringLiteral("screenshots/") + file))) return std::nullopt;
    return QStringLiteral("screenshots/") + file;
}

// The reset runs only after the open completes. It shows the editor on the edit category, clears
// the studio tool, palette, compare view, zoom, look adjustments, studio effect and all text
// layers, then settles for 200 ms before calling then.
void AuditRun::reopenClean(Next then) {
    ImageEditorViewModel& editor = *app.editorScreen.editor;
    auto afterOpen = [this, then = std::move(then)] {
        EditorScreen& screen = app.editorScreen;
        ImageEditorViewModel& e = *screen.editor;
        app.shell.showModule(AppModule::editor);
        screen.editorCategory = EditorCategory::edit;
        screen.activeStudioTool = std::nullopt;
        screen.showToolsPalette = false;
        screen.compareOriginal = false;
        screen.resetZoom();
        LookOps::resetAdjustments(e);
        e.brush().activeStudioEffect = std::nullopt;
        e.text().textLayers = std::vector<CanvasTextLayer>();
        e.text().activeTextLayer = std::nullopt;
        e.text().textLayerSelected = false;
        settle(200, then);
    };
    openThen(editor, QUrl::fromLocalFile(samplePath), std::move(afterOpen));
}

void AuditRun::record(ResultItem item) { results_.push_back(std::move(item)); }

// Counts as "fail" and has no screenshot, so any unavailable check makes isClean false.
void AuditRun::recordUnavailable(const QString& id, const QString& category, const QString& name,
                                 const QString& reason) {
    record({id, category, name, QStringLiteral("fail"), reason, std::nullopt});
}

void AuditRun::forEach(int count, std::function<void(int, Next)> body, Next done) {
    UIAuditRunner::forEachInTurn(count, std::move(body), std::move(done));
}

// Each phase must call its Next exactly once. Never calling it leaves the run unfinished with no
// report, and calling it twice would run the remaining phases twice.
void AuditRun::runPhase(std::size_t index) {
    if (index >= phases_.size()) return finish();
    phases_[index](*this, [this, index] { runPhase(index + 1); });
}

// The JSON is written first. Because of the && short-circuit, a failed JSON write means the
// Markdown is never attempted, and error holds the message from whichever write failed.
void AuditRun::finish() {
    Report report;
    report.startedAt = startedAt_;
    report.finishedAt = isoTimestampNow();
    report.summary = countStatuses(results_);
    report.sampleImage = samplePath;
    report.results = results_;
    const QDir dir(outputDir);
    QString error;
    const bool written =
        FileOps::writeFileAtomically(dir.filePath(QStringLiteral("ui-audit-report.json")), reportJSON(report), &error) &&
        FileOps::writeFileAtomically(dir.filePath(QStringLiteral("ui-audit-report.md")), reportMarkdown(report).toUtf8(),
                                     &error);
    const QString summary = summaryText(report.summary);
    // Logged before the write result is checked, so the summary appears in the log even when the
    // reports are missing.
    logLine(QStringLiteral("UI_AUDIT_DONE summary=%1").arg(summary));
    if (!written) {
        // The verdict is worth nothing when nobody can read its rows.
        logLine(QStringLiteral("UI_AUDIT_FAILED The report could not be written: ") + error);
        app.editorScreen.editor->statusText = QStringLiteral("The report could not be written: ") + error;
        if (done_) done_(false);
        return;
    }
    // The status text shows the counts only after both files are written.
    app.editorScreen.editor->statusText = statusLine(report.summary);
    const bool clean = isClean(report.summary);
    logLine(clean ? QStringLiteral("UI_AUDIT_PASS") : QStringLiteral("UI_AUDIT_NOT_CLEAN"));
    if (done_) done_(clean);
}

void row(AuditRun& run, const QString& id, const QString& category, const QString& name, bool pass,
         const QString& detail, std::optional<QString> shot) {
    run.record({id, category, name, passFail(pass), detail, std::move(shot)});
}

// Dereferences the editor pointer without a check.
ImageEditorViewModel& editorOf(AuditRun& run) { return *run.app.editorScreen.editor; }

}  // namespace UIAuditRunner
