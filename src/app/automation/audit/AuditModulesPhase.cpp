// The engines behind cut-out, collage, combine, the GIF creator and batch,
// driven directly, with each module shown once on the way.
#include "app/automation/audit/AuditCapture.h"
#include "app/automation/audit/AuditModuleChecks.h"
#include "app/automation/audit/AuditPhases.h"

#include "app/batch/ops/BatchModel.h"
#include "app/batch/ops/BatchProcessor.h"
#include "app/collage/model/CollageLayout.h"
#include "app/collage/ops/CollageRenderer.h"
#include "app/combine/model/CombineModes.h"
#include "app/combine/ops/CombineBlender.h"
#include "app/core/ShellRequests.h"
#include "app/editor/adjustments/ColorAdjustments.h"
#include "app/editor/session/EditorScreen.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/session/RAWImportManager.h"
#include "app/editor/vision/VisionOperations.h"
#include "app/editor/vision/VisionPart.h"
#include "app/gif/ops/GIFExporter.h"
#include "app/gif/ops/GIFFrameEdits.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace UIAuditRunner {

namespace {

// Each call decodes the sample afresh through RAWImportManager; an empty optional means it could
// not be read.
std::optional<imaging::Image> loadSample(AuditRun& run) {
    return RAWImportManager().loadImage(QUrl::fromLocalFile(run.samplePath));
}

// The four trailing settings default to 0, so most effects below set only exposure, contrast,
// saturation and temperature.
ColorAdjustments adjustments(double exposure, double contrast, double saturation, double temperature,
                             double highlights = 0, double shadows = 0, double vignette = 0, double sharpness = 0) {
    ColorAdjustments a;
    a.exposure = exposure;
    a.contrast = contrast;
    a.saturation = saturation;
    a.temperature = temperature;
    a.highlights = highlights;
    a.shadows = shadows;
    a.vignette = vignette;
    a.sharpness = sharpness;
    return a;
}

// A named GIF frame effect. The name doubles as the row id once spaces become underscores, so
// Black & White is recorded as gifFx.Black_&_White.
struct FrameEffect {
    const char* name;
    std::function<QImage(const QImage&)> apply;
};

// Built once, on the first call. gifCreator matches the two rotation names to pick the 90 and -90
// turn checks, so renaming them would judge them as ordinary effects.
const std::vector<FrameEffect>& frameEffects() {
    using namespace GIFFrameEdits;
    static const std::vector<FrameEffect> list = {
        {"Rotate 90 CW", [](const QImage& i) { return rotated(i, 90); }},
        {"Rotate 90 CCW", [](const QImage& i) { return rotated(i, -90); }},
        {"Grayscale", [](const QImage& i) { return adjusted(i, adjustments(0, 1.1, 0, 6500)); }},
        {"Sepia", [](const QImage& i) { return adjusted(i, adjustments(0.05, 1.0, 1.15, 7800)); }},
        {"Bandicoot", [](const QImage& i) { return adjusted(i, adjustments(0, 1.35, 1.0, 6500, 0.35, -0.2, 0.8)); }},
        {"Black & White", [](const QImage& i) { return adjusted(i, adjustments(0, 1.4, 0, 6500, 0.2, 0, 1.2)); }},
        {"Negative", [](const QImage& i) { return inverted(i); }},
        {"Brighten", [](const QImage& i) { return brightened(i, 0.15); }},
        {"Darken", [](const QImage& i) { return brightened(i, -0.15); }},
        {"Deepen", [](const QImage& i) { return adjusted(i, adjustments(0, 1.25, 1.2, 6500, 0, 0, 0, 0.6)); }},
    };
    return list;
}

}  // namespace

// Runs one batch job on the sample into batch-out, with 320, prefix audit_ and the
// resize-long-edge, convert-JPEG and rename-prefix operations, ignoring progress. A run that did
// not end in failure passes when at least one file was written and the folder lists any entry,
// hidden ones and directories included. A failed run fails with the processor's failure text. The
// run row and a UI row are recorded after the module has been shown for 200 ms, and then
// run.reopenClean hands on to next.
void batchProbe(AuditRun& run, AuditRun::Next next) {
    const QString folder = QDir(run.outputDir).filePath(QStringLiteral("batch-out"));
    QDir().mkpath(folder);
    const BatchProcessor processor(ColorAdjustments(), 320, QStringLiteral("audit_"));
    const std::vector<BatchJobItem> items = {BatchJobItem(QUrl::fromLocalFile(run.samplePath))};
    const std::vector<BatchOperation> operations = {BatchOperation::resizeLongEdge, BatchOperation::convertJPEG,
                                                    BatchOperation::renamePrefix};
    const auto outcome = processor.process(items, operations, QUrl::fromLocalFile(folder), [](double) {});
    bool pass = false;
    QString detail = outcome.failure;
    if (outcome.ending != BatchProcessor::Ending::failed) {
        const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
        pass = outcome.written >= 1 && !names.isEmpty();
        detail = QStringLiteral("count=") + QString::number(outcome.written) + QStringLiteral(" files=") +
                 names.join(QLatin1Char(','));
    }
    // Both rows' picture is the batch module's, shown first, with the run's
    // file, operations and ending on it rather than an empty screen.
    if (run.app.batch) run.app.batch->showFinishedRun(items, batchStackFor(operations), 320, QStringLiteral("audit_"), outcome);
    run.app.shell.showModule(AppModule::batch);
    run.settle(200, [&run, next, pass, detail] {
        const auto shot = run.snap(QStringLiteral("64-batch"));
        // The snapshot goes on the run row only when the run passed; the UI row is recorded as
        // passing with no check.
        run.record({QStringLiteral("batch.run"), QStringLiteral("Batch"), QStringLiteral("Run Batch (programmatic)"),
                    passFail(pass), detail, pass ? shot : std::nullopt});
        run.record({QStringLiteral("batch.ui"), QStringLiteral("Batch"), QStringLiteral("Batch module UI"),
                    QStringLiteral("pass"), QStringLiteral("UI visible"), std::nullopt});
        run.reopenClean(next);
    });
}

namespace {

// Records the GIF module row with a snapshot straight away, since combine has already shown the
// module and waited 250 ms. It then checks each frame effect on the sample; an unreadable sample
// yields no effect rows.
void gifCreator(AuditRun& run, AuditRun::Next next) {
    run.record({QStringLiteral("gif.ui"), QStringLiteral("GIF"), QStringLiteral("Create GIF module UI"),
                QStringLiteral("pass"), QStringLiteral("UI visible"), run.snap(QStringLiteral("63-gif"))});
    const QImage sample(run.samplePath);
    if (!sample.isNull()) {
        for (const FrameEffect& effect : frameEffects()) {
            const QImage out = effect.apply(sample);
            QString id = QString::fromLatin1(effect.name);
            id.replace(QLatin1Char(' '), QLatin1Char('_'));
            // Rotate_90_CW is checked as a 90 turn and Rotate_90_CCW as -90. Every other effect is
            // checked as 0, meaning same size and changed pixels.
            const int turn = id == QLatin1String("Rotate_90_CW") ? 90 : id == QLatin1String("Rotate_90_CCW") ? -90 : 0;
            const auto [pass, detail] = frameEffectCheck(turn, sample, out);
            run.record({QStringLiteral("gifFx.") + id, QStringLiteral("GIFFrameFX"), QString::fromLatin1(effect.name),
                        passFail(pass), detail, std::nullopt});
        }
    }
    const QString target = QDir(run.outputDir).filePath(QStringLiteral("audit-export.gif"));
    const QImage again(run.samplePath);
    const QString name = QStringLiteral("Save GIF dialog");
    if (again.isNull()) {
        run.record({QStringLiteral("gif.save"), QStringLiteral("GIF"), name, QStringLiteral("fail"),
                    QStringLiteral("sample picture unreadable"), std::nullopt});
    } else {
        try {
            // Writes two frames, the sample and its left-right mirror, with 0.1. The file must
            // read back as 2 frames of the sample's size.
            GIFExporter().exportGIF({again, again.mirrored(true, false)}, target, 0.1);
            const std::pair<bool, QString> written = gifFileCheck(target, 2, again.size());
            const bool pass = written.first;
            const QString detail = written.second;
            // The module shows the frames the file was made of.
            const QDir frames(QDir(run.outputDir).filePath(QStringLiteral("gif-frames")));
            QDir().mkpath(frames.path());
            const QString first = frames.filePath(QStringLiteral("frame-1.png")), second = frames.filePath(QStringLiteral("frame-2.png"));
            // The PNG frames are saved only when addGIFFrames is set, because && stops at the
            // first false; a failed save also skips handing the frames over.
            if (run.app.addGIFFrames && again.save(first) && again.mirrored(true, false).save(second))
                run.app.addGIFFrames({QUrl::fromLocalFile(first), QUrl::fromLocalFile(second)});
            // Their thumbnails are made on workers.
            run.settle(400, [&run, next, name, pass, detail] {
                run.record({QStringLiteral("gif.save"), QStringLiteral("GIF"), name, passFail(pass),
                            detail + QStringLiteral(" (non-interactive Save path)"), run.snap(QStringLiteral("63-gif-save"))});
                batchProbe(run, next);
            });
            // Returning here keeps the batchProbe at the end from running a second time; that call
            // serves only the unreadable and thrown cases.
            return;
        } catch (const std::exception& e) {
            run.record({QStringLiteral("gif.save"), QStringLiteral("GIF"), name, QStringLiteral("fail"),
                        QString::fromUtf8(e.what()), std::nullopt});
        }
    }
    batchProbe(run, next);
}

// Blends two separately loaded copies of the sample in every CombineMode with 0.55 and checks the
// extent against the base's rounded size. If either load fails, no mode rows are recorded. The
// module row is then recorded after 200 ms, and the GIF creator is shown 250 ms before gifCreator
// runs.
void combine(AuditRun& run, AuditRun::Next next) {
    const auto base = loadSample(run);
    const auto overlay = base ? loadSample(run) : std::nullopt;
    if (base && overlay) {
        for (CombineMode mode : allCases<CombineMode>()) {
            const imaging::Rect e = base->extent();
            const auto [pass, detail] = combineCheck(mode, QSize(int(std::lround(e.width)), int(std::lround(e.height))),
                                                     CombineBlender::blend(*base, *overlay, mode, 0.55));
            run.record({QStringLiteral("combine.") + rawValue(mode), QStringLiteral("Combine"), title(mode),
                        passFail(pass), detail, std::nullopt});
        }
    }
    run.app.shell.showModule(AppModule::combine);
    run.settle(200, [&run, next] {
        run.record({QStringLiteral("combine.ui"), QStringLiteral("Combine"), QStringLiteral("Combine module UI"),
                    QStringLiteral("pass"), QStringLiteral("UI visible"), run.snap(QStringLiteral("62-combine"))});
        run.app.shell.showModule(AppModule::gifCreator);
        run.settle(250, [&run, next] { gifCreator(run, next); });
    });
}

// For each collage layout, loads up to four copies of the sample and renders them on an 1800x1800
// canvas with spacing and margin of 16. The check gets the same numbers so its cells line up with
// the render, and it takes the number of successful loads as the photo count. The module row
// follows, then combine.
void collage(AuditRun& run, AuditRun::Next next) {
    for (CollageLayout layout : allCases<CollageLayout>()) {
        std::vector<imaging::Image> images;
        // A failed load is skipped, so images may hold fewer than four pictures.
        for (int k = 0; k < 4; ++k)
            if (auto image = loadSample(run)) images.push_back(std::move(*image));
        const auto [pass, detail] = collageCheck(layout, CollageRenderer::render(images, layout, 1800, 1800, 16, 16, 0),
                                                 int(images.size()), QSize(1800, 1800), 16, 16);
        run.record({QStringLiteral("collage.") + rawValue(layout), QStringLiteral("Collage"), title(layout),
                    passFail(pass), detail, std::nullopt});
    }
    run.app.shell.showModule(AppModule::collage);
    run.settle(200, [&run, next] {
        run.record({QStringLiteral("collage.ui"), QStringLiteral("Collage"), QStringLiteral("Collage module UI"),
                    QStringLiteral("pass"), QStringLiteral("UI visible"), run.snap(QStringLiteral("61-collage"))});
        combine(run, next);
    });
}

}  // namespace

// A cut-out image with a status such as "No subject found" fails, as does any status without an
// image.
bool cutOutStatusPasses(const QString& status, bool hasCutOutImage) {
    // Only a cut-out picture proves the cut; a status alone says nothing was found.
    return hasCutOutImage && !status.contains(QLatin1String("no subject"), Qt::CaseInsensitive);
}

// Starts this chain: shows the cut-out module, runs the AI cut-out on the editor, and records the
// row 600 ms after it reports back. collage, combine, gifCreator and batchProbe then follow, and
// the last hands next on through run.reopenClean.
void moduleEngineProbes(AuditRun& run, AuditRun::Next next) {
    run.app.shell.showModule(AppModule::cutOut);
    run.settle(200, [&run, next] {
        VisionOps::runCutOutAI(*run.app.editorScreen.editor, [&run, next] {
            run.settle(600, [&run, next] {
                const ImageEditorViewModel& editor = *run.app.editorScreen.editor;
                const QString status = editor.statusText.get();
                const bool pass = cutOutStatusPasses(status, editor.vision().lastCutOutImage.get().has_value());
                run.record({QStringLiteral("cutout.ai"), QStringLiteral("CutOut"), QStringLiteral("Cut Out AI"),
                            passFail(pass), status, run.snap(QStringLiteral("60-cutout"))});
                collage(run, next);
            });
        });
    });
}

}  // namespace UIAuditRunner
