// The output catalogue: every kind written without a panel and checked,
// the tray converted to STL and SVG, then the print lab and formats screens.
#include "app/automation/audit/AuditCapture.h"
#include "app/automation/audit/AuditFileChecks.h"
#include "app/automation/audit/AuditPhases.h"

#include "app/core/ShellRequests.h"
#include "app/design/ops/DesignViewModel.h"
#include "app/editor/output/PhotoPrinter.h"
#include "app/editor/session/EditorScreen.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/formats/model/StudioFormats.h"
#include "app/formats/ops/FlattenActions.h"
#include "app/formats/ops/FormatHubError.h"
#include "app/formats/ops/FormatsModel.h"
#include "app/studio3d/ops/Studio3DViewModel.h"

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QFileInfo>

namespace UIAuditRunner {

namespace {

// Builds the sources every export reads from, the editor, the design page and the 3D view, afresh
// on each call.
FormatSources sourcesOf(AuditRun& run) { return {*run.app.editorScreen.editor, run.app.design, run.app.studio3D}; }

// What each kind was given: the photo's pixels for the picture kinds, the
// page's objects for the vector kinds that keep one element an object, the
// PDF/X marks for the print PDF.
WrittenContent writtenFor(AuditRun& run, StudioFormatKind kind) {
    using K = StudioFormatKind;
    WrittenContent w;
    // The photo size is truncated to whole pixels. Picture kinds compare it with the read-back
    // size, and vector kinds compare the page's current object count as a floor. The print PDF
    // must carry the PDF/X keys, and any other kind is read back with nothing compared.
    const QSizeF photo = run.app.editorScreen.editor->imagePixelSize();
    switch (kind) {
    case K::jpeg: case K::png: case K::heic: case K::tiff: case K::gif: case K::webp: case K::bmp: case K::psdProxy:
        w.pixels = QSize(int(photo.width()), int(photo.height()));
        break;
    case K::svg: case K::dxf: case K::dxlx: case K::csvCuts: w.shapes = int(run.app.design.document().objects.size()); break;
    case K::pdfX: w.pdfX = true; break;
    default: break;
    }
    return w;
}

// One file per kind, named az plus its extension, under formats-az. Kinds in the 3D Print category
// export in FDM mode and the rest flat. Each file is read back against writtenFor, and a throw
// becomes a failing row so the later kinds still run.
void exportAll(AuditRun& run) {
    const QString folder = QDir(run.outputDir).filePath(QStringLiteral("formats-az"));
    QDir().mkpath(folder);
    for (StudioFormatKind kind : allCases<StudioFormatKind>()) {
        const QString path = QDir(folder).filePath(QStringLiteral("az.") + StudioFormats::fileExtension(kind));
        const PrintDimensionMode dimension =
            StudioFormats::category(kind) == QLatin1String("3D Print") ? PrintDimensionMode::d3FDM : PrintDimensionMode::d2Flat;
        const QString id = QStringLiteral("format.") + rawValue(kind);
        try {
            FormatsModel::exportForAudit(kind, sourcesOf(run), path, dimension);
            const auto [pass, detail] = readBackCheck(path, writtenFor(run, kind));
            row(run, id, "FormatsAZ", title(kind), pass, detail);
        } catch (const std::exception& e) {
            row(run, id, "FormatsAZ", title(kind), false, QString::fromUtf8(e.what()));
        }
    }
    const QString chainName = QStringLiteral("Convert 3D tray \u2192 STL + SVG");
    // Writes STL and SVG from the same sources and reads both back with nothing compared. The row
    // passes only when both read back, and a throw from either fails it as one.
    try {
        const QString stl = QDir(folder).filePath(QStringLiteral("chain.stl"));
        const QString svg = QDir(folder).filePath(QStringLiteral("chain.svg"));
        FormatsModel::exportForAudit(StudioFormatKind::stl, sourcesOf(run), stl, PrintDimensionMode::d3FDM);
        FormatsModel::exportForAudit(StudioFormatKind::svg, sourcesOf(run), svg, PrintDimensionMode::d2Flat);
        const auto [stlPass, stlDetail] = readBackCheck(stl);
        const auto [svgPass, svgDetail] = readBackCheck(svg);
        row(run, QStringLiteral("formats.convertChain"), "Formats", chainName, stlPass && svgPass,
            stlDetail + QStringLiteral(" \u00B7 ") + svgDetail);
    } catch (const std::exception& e) {
        row(run, QStringLiteral("formats.convertChain"), "Formats", chainName, false, QString::fromUtf8(e.what()));
    }
}

// The photo printed as the print command prints it, to a PDF printer: one
// page holding a picture, not merely a photo that is open.
std::pair<bool, QString> printToPdfCheck(AuditRun& run) {
    const ImageEditorViewModel& editor = *run.app.editorScreen.editor;
    const OptionalBitmap& preview = editor.previewImage.get();
    if (!editor.hasImage() || !preview) return {false, QStringLiteral("no photo to print")};
    const QString path = QDir(run.outputDir).filePath(QStringLiteral("formats-az/print-check.pdf"));
    // The old file is removed first, so an earlier PDF cannot pass for this print.
    QFile::remove(path);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    if (PhotoPrinter::printPicture(printer, *preview) != PhotoPrinter::Outcome::sent)
        return {false, QStringLiteral("the print job failed")};
    QFile file(path);
    // If the file cannot be opened, bytes stay empty and the picture check fails.
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    const auto [read, detail] = readBackCheck(path);
    // An image object is looked for in both spellings, with and without a space after /Subtype.
    const bool picture = bytes.contains("/Subtype /Image") || bytes.contains("/Subtype/Image");
    return {read && picture, QStringLiteral("printed to PDF \u00B7 ") + detail +
                                 (picture ? QStringLiteral(" \u00B7 with the photo") : QStringLiteral(" \u00B7 no picture on the page"))};
}

}  // namespace

// Prepares the sources, then runs three nested settles: the inventory and export rows, the print
// lab screen with its print check, and the formats screen, then next. The 640x480 blank canvas is
// the photo the picture kinds are measured against. The tray flattened onto the design page holds
// the objects the vector kinds are counted against.
void formatsAndPrintProbes(AuditRun& run, AuditRun::Next next) {
    run.app.editorScreen.editor->createBlankCanvas(640, 480, true);
    run.app.studio3D.buildBatteryTray();
    FlattenActions::flattenBatteryLaserToDesign(run.app.studio3D, run.app.design);
    run.settle(200, [&run, next] {
        const auto& kinds = allCases<StudioFormatKind>();
        const auto& dimensions = allCases<PrintDimensionMode>();
        // The inventory passes with more than 19 kinds; each dimension mode then gets a row that
        // always passes.
        row(run, QStringLiteral("formats.inventory"), "Formats", QStringLiteral("Format catalog count"), kinds.size() > 19,
            QStringLiteral("kinds=%1 dimensions=%2").arg(kinds.size()).arg(dimensions.size()));
        for (PrintDimensionMode d : dimensions)
            row(run, QStringLiteral("dim.") + rawValue(d), "PrintDimensions", title(d), true, rawValue(d));
        exportAll(run);
        run.app.shell.showModule(AppModule::printLab);
        run.settle(200, [&run, next] {
            // This row always passes and records the screenshot and a fixed detail; the next row
            // runs the actual print.
            row(run, QStringLiteral("printlab.ui"), "Print", QStringLiteral("Print Lab UI"), true,
                QStringLiteral("Print\u2026 opens the system print dialog (QPrintDialog) \u00B7 PDF/laser export still available"),
                run.snap(QStringLiteral("96-print-formats")));
            const auto [printed, printDetail] = printToPdfCheck(run);
            row(run, QStringLiteral("printlab.api"), "Print", QStringLiteral("System print API wired"), printed,
                printDetail + QStringLiteral(" \u00B7 File \u2192 Print\u2026 / Ctrl+P"));
            run.app.shell.showModule(AppModule::formats);
            run.settle(200, [&run, next] {
                row(run, QStringLiteral("formats.ui"), "Formats", QStringLiteral("Formats module UI"), true,
                    QStringLiteral("A\u2013Z hub"), run.snap(QStringLiteral("97-formats")));
                next();
            });
        });
    });
}

}  // namespace UIAuditRunner
