#include "app/automation/DeliveryDemoRunner.h"

#include "platform/system/FileOps.h"

#include <QDir>

#include <cstdio>

namespace DeliveryDemoRunner {

bool run(const AutomationTarget& /*app*/, const QString& outputDir) {
    // The demonstration itself is not part of this build. The report says so
    // plainly and the run counts as failed, so no caller mistakes it for a pass.
    const QByteArray report =
        "DELIVERY_FAIL nothing ran\n"
        "The scripted demonstration is not available in this build of Quilmar Studio.\n"
        "No module was exercised and no output was written.\n";
    QString error;
    if (!QDir().mkpath(outputDir) ||
        !FileOps::writeFileAtomically(QDir(outputDir).filePath(QLatin1String(reportFileName)), report, &error))
        std::fprintf(stderr, "quilmar-studio: could not write %s in %s%s%s\n", reportFileName,
                     outputDir.toLocal8Bit().constData(), error.isEmpty() ? "" : ": ", error.toLocal8Bit().constData());
    std::fprintf(stderr, "DELIVERY_FAIL nothing ran: the demonstration is not available in this build\n");
    return false;
}

}  // namespace DeliveryDemoRunner
