#pragma once
// One self-audit run: its result list, output folders and the waits,
// screenshots and clean reopenings every phase uses. The phases run one
// after another on the main thread; every wait goes back to the event loop.

#include "app/automation/AutomationTarget.h"
#include "app/automation/audit/AuditReport.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Clock;
class ImageEditorViewModel;
class MainTask;

namespace UIAuditRunner {

class AuditRun : public QObject {
public:
    using Next = std::function<void()>;
    using Phase = void (*)(AuditRun& run, Next next);

    AuditRun(const AutomationTarget& app, QString samplePath, QString outputDir, Clock& clock,
             std::vector<Phase> phases, std::function<void(bool clean)> done, QObject* parent = nullptr);
    ~AuditRun() override;

    // Prepares the folders and the setting, reopens the sample, runs the
    // phases and writes the reports; `done` gets the verdict.
    void start();
    void setDone(std::function<void(bool clean)> done) { done_ = std::move(done); }

    const AutomationTarget app;
    const QString samplePath;
    const QString outputDir;

    // Waits `ms` on the run's clock, then goes on.
    void settle(qint64 ms, Next then);
    // The window as "screenshots/<name>.png", or none when it could not be taken.
    std::optional<QString> snap(const QString& name);
    // Opens the sample again and clears what earlier steps left on the screen.
    void reopenClean(Next then);
    void record(ResultItem item);
    // A result for a check that could not run here: failing, with the reason.
    void recordUnavailable(const QString& id, const QString& category, const QString& name, const QString& reason);
    const std::vector<ResultItem>& results() const { return results_; }

    // body(i, next) for every i below count, one after another, then done.
    void forEach(int count, std::function<void(int index, Next next)> body, Next done);

private:
    void runPhase(std::size_t index);
    void finish();

    Clock& clock_;
    std::shared_ptr<MainTask> task_;
    std::vector<Phase> phases_;
    std::function<void(bool)> done_;
    std::vector<ResultItem> results_;
    QString startedAt_;
};

// Why the reports could not be written to `folder` (made when missing), or
// empty when they can.
QString outputFolderProblem(const QString& folder);

// One result row: "pass" or "fail", its detail and its screenshot.
void row(AuditRun& run, const QString& id, const QString& category, const QString& name, bool pass,
         const QString& detail, std::optional<QString> shot = std::nullopt);
// The photo editor the audit drives.
ImageEditorViewModel& editorOf(AuditRun& run);

}  // namespace UIAuditRunner
