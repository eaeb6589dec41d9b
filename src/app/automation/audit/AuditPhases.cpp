#include "app/automation/audit/AuditPhases.h"

namespace UIAuditRunner {

void unavailablePhases(AuditRun& run, AuditRun::Next next) {
    struct Missing {
        const char* id;
        const char* category;
        const char* name;
    };
    static const Missing missing[] = {
        {"phase.transforms", "Edit", "Edit transform probes"},
        {"phase.text", "Text", "Text layer probes"},
        {"phase.stickers", "Stickers", "Sticker layer probes"},
        {"phase.modules", "Modules", "Cut-out, collage, combine, GIF and batch probes"},
        {"phase.history", "History", "History, view, menu and file probes"},
        {"phase.design", "Design", "Blank canvas and design page probes"},
        {"phase.circuits", "Circuits", "Circuit workbench probes"},
        {"phase.studio3D", "3D", "3D studio probes"},
        {"phase.formats", "Formats", "Formats and print probes"},
    };
    for (const Missing& m : missing)
        run.recordUnavailable(QString::fromLatin1(m.id), QString::fromLatin1(m.category), QString::fromLatin1(m.name),
                              QStringLiteral("Not available in this build \u00B7 the probes of this phase are not built yet"));
    next();
}

const std::vector<AuditRun::Phase>& phases() {
    static const std::vector<AuditRun::Phase> list = {&openingAndWalks, &studioToolProbes, &brushProbes, &filterAndFrameProbes, &colourFilmAndLightProbes, &unavailablePhases};
    return list;
}

}  // namespace UIAuditRunner
