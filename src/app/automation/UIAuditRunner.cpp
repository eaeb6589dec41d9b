#include "app/automation/UIAuditRunner.h"

#include "app/automation/audit/AuditPhases.h"
#include "app/automation/audit/AuditRun.h"

namespace UIAuditRunner {

void run(const AutomationTarget& app, const QString& sampleImagePath, const QString& outputDir, Clock& clock,
         std::function<void(bool clean)> done) {
    auto* audit = new AuditRun(app, sampleImagePath, outputDir, clock, phases(), {});
    // The run owns itself until its reports are written.
    audit->setDone([audit, done = std::move(done)](bool clean) {
        audit->deleteLater();
        if (done) done(clean);
    });
    audit->start();
}

}  // namespace UIAuditRunner
