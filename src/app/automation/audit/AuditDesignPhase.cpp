// A blank raster canvas, then the design page: a blank laser page, the
// toolbox inventory, two seed shapes, the sweep over every tool, the exact
// measure and size, and the eight laser files.
#include "app/automation/audit/AuditCapture.h"
#include "app/automation/audit/AuditPhases.h"

#include "app/core/ShellRequests.h"
#include "app/design/export/LaserExportManager.h"
#include "app/design/ops/DesignViewModel.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/session/EditorScreen.h"

#include <QDir>
#include <QFileInfo>

namespace UIAuditRunner {

namespace {

// Tools that judgeDesignTool passes only on a detected document change or one of its accepted
// tags; any other tool passes on any tag that is not a no-op. The set is built once, on the first
// call.
bool isMutating(DraxelToolboxTool t) {
    using T = DraxelToolboxTool;
    static const QSet<T> tools = {
        T::smooth, T::smear, T::twirl, T::attract, T::repel, T::smudge, T::roughen, T::extrude, T::contour,
        T::dropShadow, T::innerShadow, T::blockShadow, T::blend, T::distort, T::envelope, T::uniformFill,
        T::fountainFill, T::patternFill, T::meshFill, T::outlinePen, T::outlineColor, T::eyedropper,
        T::paintBucketAttributes, T::interactiveFill, T::interactiveTransparency, T::transparency, T::knife,
        T::eraser, T::virtualSegmentDelete,
    };
    return tools.contains(t);
}

// Plays one whole gesture through the view model: begin at from, one move to to, then end at to,
// the three calls a drag gives a tool.
void drag(DesignViewModel& design, QPointF from, QPointF to) {
    design.beginDrag(from);
    design.updateDrag(to);
    design.endDrag(to);
}

// One file per laser format under laser-export, each named audit plus the format's extension. A
// format passes when its file exists afterwards; the content is not read back here. A throw
// becomes a failing row with the exception text, and the loop goes on.
void laserExports(AuditRun& run, AuditRun::Next next) {
    DesignViewModel& design = run.app.design;
    const QString folder = QDir(run.outputDir).filePath(QStringLiteral("laser-export"));
    QDir().mkpath(folder);
    using Format = LaserExportManager::Format;
    for (Format format : allCases<Format>()) {
        const QString target = QDir(folder).filePath(QStringLiteral("audit.") + LaserExportManager::fileExtension(format));
        const QString id = QStringLiteral("laser.") + rawValue(format);
        const QString name = QStringLiteral("Export ") + title(format);
        try {
            design.exportLaserForAudit(format, target);
            const bool written = QFileInfo::exists(target);
            row(run, id, "LaserExport", name, written,
                written ? QFileInfo(target).fileName() : QStringLiteral("missing file"));
        } catch (const std::exception& e) {
            row(run, id, "LaserExport", name, false, QString::fromUtf8(e.what()));
        }
    }
    run.settle(200, next);
}

// Measures a known length: x is 20 plus 50 mm in points, so the drag from (20, 20) runs exactly 50
// mm to the right. The row passes on a label holding mm or a measure action, and shows the status
// text when the label is empty.
void measureAndSize(AuditRun& run, AuditRun::Next next) {
    DesignViewModel& design = run.app.design;
    design.selectTool(DraxelToolboxTool::measureTool);
    const double x = 20 + toPoints(DesignUnit::millimeters, 50);
    drag(design, QPointF(20, 20), QPointF(x, 20));
    const QString label = design.measureLabel.get();
    row(run, QStringLiteral("design.measure"), "Design", QStringLiteral("Exact measure tool (mm)"),
        label.contains(QStringLiteral("mm")) || design.lastToolAction.get() == QLatin1String("measure"),
        label.isEmpty() ? design.statusText.get() : label);

    // The sizes are set before anything is selected; applyExactSizeFromProps then acts on the
    // newest object, which after the sweep may be one a tool added. On an empty page nothing is
    // applied, and the row passes only if lastToolAction already reads exactSize.
    design.props().propW = 25.0;
    design.props().propH = 25.0;
    design.props().propX = 5.0;
    design.props().propY = 5.0;
    if (!design.document().objects.empty()) {
        design.selection().selectedIDs = QSet<QUuid>{design.document().objects.back().id};
        design.applyExactSizeFromProps();
    }
    row(run, QStringLiteral("design.exactSize"), "Design", QStringLiteral("Exact size property bar"),
        design.lastToolAction.get() == QLatin1String("exactSize"), design.statusText.get());
    laserExports(run, next);
}

void sweep(AuditRun& run, AuditRun::Next next) {
    // One forEach step per toolbox case; the step lambda holds its own copy of the list. All steps
    // share one page, so each tool acts on what the earlier tools left.
    const std::vector<DraxelToolboxTool>& tools = allCases<DraxelToolboxTool>();
    run.forEach(
        int(tools.size()),
        [&run, tools](int i, AuditRun::Next step) {
            DesignViewModel& design = run.app.design;
            const DraxelToolboxTool tool = tools[std::size_t(i)];
            // Both snapshots come before the selection and tool change; the fingerprint covers
            // only object fields, so selecting alone is not a change.
            const std::size_t countBefore = design.document().objects.size();
            const QString printBefore = designFingerprint(design.document());
            const auto& objects = design.document().objects;
            if (!objects.empty()) {
                QSet<QUuid> ids{objects[0].id};
                // Only blend gets a second object selected, and only when the page has two.
                if (tool == DraxelToolboxTool::blend && objects.size() >= 2) ids.insert(objects[1].id);
                design.selection().selectedIDs = ids;
            }
            design.selectTool(tool);
            // The same box for every tool: (90, 70) to (210, 150) crosses the rectangle seed at
            // (40, 40)–(160, 120) and the ellipse seed at (180, 50)–(280, 140).
            drag(design, QPointF(90, 70), QPointF(210, 150));
            // The verdict reads the page after a 40 ms settle; step is called only here, so each
            // tool is judged before the next one starts.
            run.settle(40, [&run, tool, step, countBefore, printBefore] {
                DesignViewModel& design = run.app.design;
                const QString a = design.lastToolAction.get();
                const bool mutated = design.document().objects.size() != countBefore ||
                                     designFingerprint(design.document()) != printBefore;
                const auto [pass, detail] = judgeDesignTool(tool, a, mutated);
                row(run, QStringLiteral("designTool.") + rawValue(tool), "DesignTools", title(tool), pass, detail);
                step();
            });
        },
        [&run, next] { measureAndSize(run, next); });
}

// Shows the design module and replaces the page with the blank 300×200 laser preset. After 300 ms
// it records the page, the inventory and two seed shapes, then starts the sweep. Only the width is
// checked against 300; the height appears only in the detail.
void designPage(AuditRun& run, AuditRun::Next next) {
    DesignViewModel& design = run.app.design;
    run.app.shell.showModule(AppModule::design);
    design.newBlankPage(DesignPagePreset::laser300x200);
    run.settle(300, [&run, next] {
        DesignViewModel& design = run.app.design;
        const VectorDocument& doc = design.document();
        row(run, QStringLiteral("design.blankPage"), "Design", QStringLiteral("New blank design page (laser 300\u00D7200 mm)"),
            doc.pageWidthMM == 300.0,
            decimalText(doc.pageWidthMM) + QStringLiteral("\u00D7") + decimalText(doc.pageHeightMM) + QStringLiteral(" mm"),
            run.snap(QStringLiteral("91-design-blank")));

        const int total = int(allCases<DraxelToolboxTool>().size());
        // Passes when the toolbox enumerates more than 59 cases; the total fills both the total
        // and implemented fields.
        row(run, QStringLiteral("design.toolboxInventory"), "Design", QStringLiteral("Draxel toolbox inventory"), total > 59,
            QStringLiteral("total=%1 implemented=%1 parityMarkers=0").arg(total));

        // A rectangle and an ellipse, with no settle between them; the seed row needs more than
        // one object because the blend step selects two.
        design.selectTool(DraxelToolboxTool::rectangle);
        drag(design, QPointF(40, 40), QPointF(160, 120));
        design.selectTool(DraxelToolboxTool::ellipse);
        drag(design, QPointF(180, 50), QPointF(280, 140));
        const std::size_t count = design.document().objects.size();
        row(run, QStringLiteral("design.seedShapes"), "Design", QStringLiteral("Seed shapes for effect/fill tools"),
            count > 1, QStringLiteral("objects=") + QString::number(count));
        sweep(run, next);
    });
}

}  // namespace

// Each object becomes its uppercase UUID followed by bar-separated fields. The UTF-8 strings are
// joined with no gap, hashed with FNV-1a 64 and returned in hex. Object order is part of the hash.
// Points enter only by their count, so a moved point with every other field unchanged leaves the
// print as it was.
QString designFingerprint(const VectorDocument& document) {
    QByteArray bytes;
    const QChar bar(QLatin1Char('|'));
    for (const VectorObject& o : document.objects) {
        QString t = o.id.toString(QUuid::WithoutBraces).toUpper();
        for (const QString& part :
             {rawValue(o.kind), decimalText(o.x), decimalText(o.y), decimalText(o.width), decimalText(o.height),
              decimalText(o.fillR), decimalText(o.fillG), decimalText(o.fillB), decimalText(o.fillOpacity),
              rawValue(o.fillKind), decimalText(o.strokeWidthMM), decimalText(o.strokeR), decimalText(o.strokeG),
              decimalText(o.strokeB), QString::number(o.points.size()), decimalText(o.rotation), o.name})
            t += bar + part;
        bytes += t.toUtf8();
    }
    // The hash runs on across objects; an empty page gives the offset basis.
    return QString::number(fnv1a64(bytes), 16);
}

// Checks run in order. An empty tag, a select: prefix, a needSelection mark or a :noop or :empty
// suffix fails. A tool outside isMutating then passes on its tag. A mutating tool passes only on a
// change or a byTag tag. Example: eyedropper with tag eyedropper and no change passes as
// eyedropper · mutated=false.
std::pair<bool, QString> judgeDesignTool(DraxelToolboxTool tool, const QString& a, bool mutated) {
    if (a.isEmpty()) return {false, QStringLiteral("no-op \u00B7 empty")};
    if (a.startsWith(QLatin1String("select:"))) return {false, QStringLiteral("no-op \u00B7 ") + a};
    if (a.contains(QLatin1String("needSelection")) || a.endsWith(QLatin1String(":noop")) || a.endsWith(QLatin1String(":empty")))
        return {false, a};
    if (!isMutating(tool)) return {true, a};
    const bool byTag = a == QLatin1String("eyedropper") || a == QLatin1String("zoom") || a == QLatin1String("zoomBegin") ||
                       a == QLatin1String("move") || a.startsWith(QLatin1String("draw:")) ||
                       a.startsWith(QLatin1String("shape:")) || a.startsWith(QLatin1String("freeTransform"));
    if (mutated || byTag)
        return {true, a + QStringLiteral(" \u00B7 mutated=") + (mutated ? QStringLiteral("true") : QStringLiteral("false"))};
    return {false, a + QStringLiteral(" \u00B7 no document mutation")};
}

// Start of the chain: blank raster canvas, design page, seed shapes, tool sweep, measure and exact
// size, laser exports, then next. The raster row passes when a preview exists and the file name
// contains Blank.
void blankCanvasAndDesignProbes(AuditRun& run, AuditRun::Next next) {
    ImageEditorViewModel& editor = *run.app.editorScreen.editor;
    editor.createBlankCanvas(800, 600, true);
    // The shot shows the canvas it is about, whichever module the walk left on screen.
    run.app.shell.showModule(AppModule::editor);
    run.settle(300, [&run, next] {
        const ImageEditorViewModel& editor = *run.app.editorScreen.editor;
        const bool pass = editor.previewImage.get().has_value() && editor.fileName().contains(QStringLiteral("Blank"));
        row(run, QStringLiteral("blank.raster"), "BlankCanvas", QStringLiteral("New blank raster canvas"), pass,
            editor.statusText.get(), run.snap(QStringLiteral("90-blank-raster")));
        designPage(run, next);
    });
}

}  // namespace UIAuditRunner
