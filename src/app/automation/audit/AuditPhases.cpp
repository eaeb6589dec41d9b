/*
 * Builds the fixed list of the audit's fourteen phase functions once, in run order. AuditRun's
 * runPhase calls the phases it is given by index, and each phase passes control on through its
 * Next.
 */
#include "app/automation/audit/AuditPhases.h"

namespace UIAuditRunner {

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
        &studio3DProbes,
        &formatsAndPrintProbes,
    };
    return list;
}

}  // namespace UIAuditRunner
