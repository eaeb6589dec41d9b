#include "app/automation/DeliveryDemoRunner.h"

#include "app/automation/delivery/DeliveryRun.h"
#include "app/automation/delivery/DeliverySteps.h"

namespace DeliveryDemoRunner {

void run(const AutomationTarget& app, const QString& outputDir, Clock& clock, std::function<void(bool passed)> done) {
    auto* demo = new DeliveryRun(app, outputDir, clock, steps());
    // The run owns itself until its report is written.
    demo->start([demo, done = std::move(done)](bool passed) {
        demo->deleteLater();
        if (done) done(passed);
    });
}

}  // namespace DeliveryDemoRunner
