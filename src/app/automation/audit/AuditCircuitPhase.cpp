// The circuit workbench on a fresh page: the empty simulation, the DC and
// AC demonstrations, a wired resistor moved, every part placed and the
// compact board written.
#include "app/automation/audit/AuditCapture.h"
#include "app/automation/audit/AuditPhases.h"

#include "app/core/ShellRequests.h"
#include "app/design/circuit/CircuitKindFacts.h"
#include "app/design/circuit/CircuitRecords.h"
#include "app/design/ops/DesignViewModel.h"

#include <QDir>
#include <QFile>

#include <cmath>

namespace UIAuditRunner {

namespace {

// Returns the first object of that kind in document order, or null when there is none.
const VectorObject* firstOfKind(const DesignViewModel& design, CircuitKind kind) {
    for (const VectorObject& o : design.document().objects)
        if (o.circuitKind == kind) return &o;
    return nullptr;
}

}  // namespace

// True when the part moved and at least one wire point moved by the same shift, within 0.01 on
// each axis. For a part moved from (100, 50) to (130, 70) the shift is (30, 20), so a wire end
// going from (110, 60) to (140, 80) counts. It is false when the part has no frame afterwards, the
// wire had no points or changed its point count, or the part did not move.
bool rubberBandFollowed(const QRectF& partBefore, const QRectF& partAfter, const QList<QPointF>& wireBefore,
                        const QList<QPointF>& wireAfter) {
    if (partAfter.isNull() || wireBefore.empty() || wireAfter.size() != wireBefore.size()) return false;
    const QPointF shift = partAfter.topLeft() - partBefore.topLeft();
    if (shift.isNull()) return false;
    // Some end of the wire moved by the part's own shift.
    for (qsizetype i = 0; i < wireBefore.size(); ++i) {
        const QPointF d = wireAfter[i] - wireBefore[i];
        if (std::abs(d.x() - shift.x()) < 0.01 && std::abs(d.y() - shift.y()) < 0.01) return true;
    }
    return false;
}

namespace {

// Selects the first resistor and drags it 30 right and 20 down with the pick tool, using the
// begin, update and end calls in order. It then finds the part again by its id, and the wire again
// by kind, to read their positions after the drag. Without a resistor it records a failed row and
// stops.
void rubberBand(AuditRun& run) {
    DesignViewModel& design = run.app.design;
    const VectorObject* resistor = firstOfKind(design, CircuitKind::resistor);
    if (!resistor) {
        row(run, "ohv.rubberBand", "Workbench", "Wire rubber-band on move", false, QStringLiteral("no resistor"));
        return;
    }
    const VectorObject* wire = firstOfKind(design, CircuitKind::wire);
    // The wire's points are copied before the drag, since the check compares them with the points
    // afterwards.
    const QList<QPointF> wireBefore = wire ? wire->points : QList<QPointF>();
    const QRectF partBefore = resistor->frame();
    const QUuid partID = resistor->id;
    design.selection().selectedIDs = QSet<QUuid>{partID};
    design.selectTool(DraxelToolboxTool::pick);
    const QPointF grab = partBefore.center();
    design.beginDrag(grab);
    design.updateDrag(grab + QPointF(30, 20));
    design.endDrag(grab + QPointF(30, 20));
    // The part moved and the wire's points followed it.
    QRectF partAfter;
    for (const VectorObject& o : design.document().objects)
        if (o.id == partID) partAfter = o.frame();
    const VectorObject* after = firstOfKind(design, CircuitKind::wire);
    const bool moved = !partAfter.isNull() && partAfter.topLeft() != partBefore.topLeft();
    const bool followed = rubberBandFollowed(partBefore, partAfter, wireBefore,
                                             after ? after->points : QList<QPointF>());
    const QString detail = after && !after->points.empty()
                               ? QStringLiteral("end=") + whole(after->points.front().x()) + QLatin1Char(',') +
                                     whole(after->points.front().y()) + QStringLiteral(" moved=") + truth(moved) +
                                     QStringLiteral(" followed=") + truth(followed)
                               : QStringLiteral("no wire");
    row(run, "ohv.rubberBand", "Workbench", "Wire rubber-band on move", followed, detail);
}

// Reads the whole file; returns false when it cannot be opened.
bool fileLongerThan(const QString& path, qint64 bytes) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.readAll().size() > bytes;
}

}  // namespace

// Places parts on a grid of eight columns, 30 apart, starting at (40, 40); n = 10 gives (100, 70).
QPointF workbenchPartPosition(int n) { return QPointF(40 + 30 * (n % 8), 40 + 30 * (n / 8)); }

// Runs the workbench checks in a fixed order on a fresh laser page: the empty simulation, the DC
// demo, the rubber-band drag, the AC demo, placing every part, then the board export. The
// rubber-band drag relies on the resistor and wire placed by the DC demo. After 150 ms it records
// the workbench shot, switches to the 3D studio and waits 350 ms before `next`.
void circuitWorkbenchProbes(AuditRun& run, AuditRun::Next next) {
    DesignViewModel& design = run.app.design;
    row(run, "design.ui", "Design", "Design module UI", true, QStringLiteral("Toolbox + artboard + inspector"),
        run.snap(QStringLiteral("92-design")));

    run.app.shell.showModule(AppModule::design);
    design.newBlankPage(DesignPagePreset::laser300x200);
    design.runCircuitSimulation();
    {
        const auto result = design.tools().lastSimResult.get();
        // An empty page passes only when the simulation gives a result that reports failure, not
        // when it gives no result.
        row(run, "ohv.emptySimSafe", "Workbench", "Empty circuit sim safe", result && !result->ok,
            result ? result->message : QStringLiteral("nil"));
    }

    design.placeWorkbenchRCDemo(false);
    {
        const auto result = design.tools().lastSimResult.get();
        row(run, "ohv.dcDMM", "Workbench", "DC RC + multimeter", result && result->ok && !result->probes.empty(),
            design.statusText.get());
    }

    rubberBand(run);

    design.placeWorkbenchRCDemo(true);
    {
        const auto result = design.tools().lastSimResult.get();
        row(run, "ohv.acScope", "Workbench", "AC transient oscilloscope", result && result->ok && !result->scope.empty(),
            design.statusText.get());
    }

    // Wires are skipped and n advances only for the other kinds, so the parts fill the grid
    // without gaps.
    int fails = 0, n = 0;
    for (CircuitKind kind : workbenchCases()) {
        if (kind == CircuitKind::wire) continue;
        const std::size_t before = design.document().objects.size();
        design.placeCircuitComponent(kind, workbenchPartPosition(n++));
        // A placement counts as failed when the object count did not grow.
        if (design.document().objects.size() <= before) ++fails;
    }
    row(run, "ohv.placeAllParts", "Workbench", "Place all workbench components", fails == 0,
        QStringLiteral("fails=%1 totalObjects=%2").arg(fails).arg(design.document().objects.size()));

    try {
        // The export may throw; the exception's text then becomes the failed row's detail.
        const auto files = design.exportPCBForAudit(QDir(run.outputDir).filePath(QStringLiteral("ohv-pcb")));
        // Each file must be longer than its minimum: 80 bytes for DXF and SVG, 40 bytes for the
        // Gerber top layer.
        const bool ok = fileLongerThan(files.dxf, 80) && fileLongerThan(files.svg, 80) && fileLongerThan(files.gtl, 40);
        row(run, "ohv.pcbExport", "Workbench", "Compact PCB DXF/SVG/Gerber", ok, QStringLiteral("dxf/svg/gtl"));
    } catch (const std::exception& e) {
        row(run, "ohv.pcbExport", "Workbench", "Compact PCB DXF/SVG/Gerber", false, QString::fromUtf8(e.what()));
    }

    run.settle(150, [&run, next] {
        row(run, "ohv.ui", "Workbench", "Workbench inspector UI", true, QStringLiteral("DMM + scope + PCB"),
            run.snap(QStringLiteral("92b-ohv")));
        run.app.shell.showModule(AppModule::studio3D);
        run.settle(350, next);
    });
}

}  // namespace UIAuditRunner
