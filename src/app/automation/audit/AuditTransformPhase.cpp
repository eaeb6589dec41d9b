// The five whole-image edits, each on a fresh copy of the sample, judged by
// the picture's size or by the preview.
#include "app/automation/audit/AuditCapture.h"
#include "app/automation/audit/AuditPhases.h"

#include "app/editor/geometry/CropPart.h"
#include "app/editor/geometry/GeometryOperations.h"
#include "app/editor/session/EditorScreen.h"
#include "app/editor/session/ImageEditorViewModel.h"

#include <algorithm>
#include <cmath>

namespace UIAuditRunner {

namespace {

// Writes the size as "W x H → W x H", each dimension passed through whole(); a 1200 by 800 photo
// turned right reads "1200x800 → 800x1200".
QString sizeText(QSizeF before, QSizeF after) {
    return whole(before.width()) + QLatin1Char('x') + whole(before.height()) + QStringLiteral(" \u2192 ") +
           whole(after.width()) + QLatin1Char('x') + whole(after.height());
}

// Takes the screenshot, records one pass or fail row under "Edit", and only then reopens a clean
// copy of the sample before `next`. Because of this, each edit in the chain starts from the
// untouched picture rather than from the previous edit's result.
void finish(AuditRun& run, const char* shot, const char* id, const QString& name, bool pass, const QString& detail,
            AuditRun::Next next) {
    const auto path = run.snap(QString::fromLatin1(shot));
    run.record({QString::fromLatin1(id), QStringLiteral("Edit"), name, pass ? QStringLiteral("pass") : QStringLiteral("fail"),
                detail, path});
    run.reopenClean(std::move(next));
}

// Fingerprints the preview, runs the given flip at once, and judges it 250 ms later. The row
// passes only when the fingerprint differs from the one taken before the flip.
void flip(AuditRun& run, void (*op)(ImageEditorViewModel&), const char* shot, const char* id, const char* name,
          AuditRun::Next next) {
    const QString before = editorPreviewPrint(editorOf(run));
    op(editorOf(run));
    run.settle(250, [&run, before, shot, id, name, next] {
        const bool changed = editorPreviewPrint(editorOf(run)) != before;
        finish(run, shot, id, QString::fromLatin1(name), changed, QStringLiteral("pixelsChanged"), next);
    });
}

// The crop keeps 55% by 60% of the picture, starting at 20% across and 15% down; a 1000 by 800
// image should come out near 550 by 480.
void crop(AuditRun& run, AuditRun::Next next) {
    const QSizeF before = editorOf(run).imagePixelSize();
    GeometryOps::beginInteractiveCrop(editorOf(run));
    editorOf(run).crop().cropNormalized = QRectF(0.2, 0.15, 0.55, 0.6);
    GeometryOps::applyInteractiveCrop(editorOf(run));
    run.settle(250, [&run, before, next] {
        const QSizeF after = editorOf(run).imagePixelSize();
        // A shrink counts only beyond one pixel on either side, and the status text must also
        // mention "crop" in any letter case.
        const bool shrank = after.height() < before.height() - 1 || after.width() < before.width() - 1;
        const bool pass = editorOf(run).statusText.get().toLower().contains(QStringLiteral("crop")) && shrank;
        finish(run, "50-crop", "edit.crop", QStringLiteral("Crop tile"), pass, sizeText(before, after), next);
    });
}

void resize(AuditRun& run, AuditRun::Next next) {
    const QSizeF before = editorOf(run).imagePixelSize();
    const double target = resizeProbeTarget(before);
    const bool resized = GeometryOps::resizeLongEdge(editorOf(run), target);
    run.settle(250, [&run, before, target, resized, next] {
        const QSizeF after = editorOf(run).imagePixelSize();
        // Passes only if the resize call reported success and the new long edge lands within two
        // pixels of the target.
        const bool pass = resized && std::abs(std::max(after.width(), after.height()) - target) < 2;
        finish(run, "50-resize", "edit.resize", QStringLiteral("Resize tile"), pass, sizeText(before, after),
               [&run, next] { crop(run, next); });
    });
}

}  // namespace

// Aims for 55% of the long edge, but never below 64. A 1200 by 800 photo gives 660; a 100 by 80
// one gives 64, because 55 is under the floor.
double resizeProbeTarget(QSizeF size) { return std::max(64.0, 0.55 * std::max(size.width(), size.height())); }

// Runs rotate, flip horizontal, flip vertical, resize, then crop. Each step waits for the previous
// row to be recorded and a clean copy to be reopened.
void editTransformProbes(AuditRun& run, AuditRun::Next next) {
    const QSizeF before = editorOf(run).imagePixelSize();
    GeometryOps::rotateRight(editorOf(run));
    run.settle(250, [&run, before, next] {
        const QSizeF after = editorOf(run).imagePixelSize();
        // Only the widths: a square photo fails although it turned.
        finish(run, "50-rotate", "edit.rotateRight", QStringLiteral("Rotate 90\u00B0 CW"), after.width() != before.width(),
               sizeText(before, after), [&run, next] {
                   flip(run, &GeometryOps::flipHorizontal, "50-flipH", "edit.flipH", "Flip Horizontal", [&run, next] {
                       flip(run, &GeometryOps::flipVertical, "50-flipV", "edit.flipV", "Flip Vertical",
                            [&run, next] { resize(run, next); });
                   });
               });
    });
}

}  // namespace UIAuditRunner
