#include "app/automation/audit/AuditPhases.h"

namespace UIAuditRunner {

void unavailablePhases(AuditRun& run, AuditRun::Next next) {
    struct Missing {
        const char* id;
        const char* category;
        const char* name;
    };
    static const Missing missing[] = {
        {"phase.studio3D", "3D", "3D studio probes"},
    };
    for (const Missing& m : missing)
        run.recordUnavailable(QString::fromLatin1(m.id), QString::fromLatin1(m.category), QString::fromLatin1(m.name),
                              QStringLiteral("Not available in this build \u00B7 the probes of this phase are not built yet"));
    next();
}

const std::vector<AuditRun::Phase>& phases() {
    static const std::vector<AuditRun::Phase> list = {
        &openingAndWalks,
        &studioToolProbes,
        &brushProbes,
        &filterAndFrameProbes,
        &colourFilmAndLightProbes,
        &editTransformProbes,
        &textLayerProbes,
        &stickerLayerProbes,
        &moduleEngineProbes,
        &historyViewMenuAndFileProbes,
        &blankCanvasAndDesignProbes,
        &circuitWorkbenchProbes,
        &unavailablePhases,
        &formatsAndPrintProbes,
    };
    return list;
}

}  // namespace UIAuditRunner
