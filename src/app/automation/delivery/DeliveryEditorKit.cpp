/*
 * Provides the shared helpers of the editor steps, mostly by handing off to UIAuditRunner,
 * BrushOps and DemoArtFactory. Each wait hands control on through a callback instead of returning:
 * settle chains the run's pause into an idle wait on the editor, openAndSettle opens a file and
 * then settles, and reopenPainting does this for the step-1 painting. The preview helpers read the
 * editor's current preview bitmap.
 */
#include "app/automation/delivery/DeliveryEditorKit.h"

#include "app/automation/art/DemoArtFactory.h"
#include "app/automation/audit/AuditCapture.h"
#include "app/editor/brush/BrushOperations.h"
#include "app/editor/session/EditorScreen.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "platform/tasks/JobQueue.h"

#include <QUrl>

#include <memory>

namespace DeliveryDemoRunner {

ImageEditorViewModel& editorOf(DeliveryRun& run) { return *run.app.editorScreen.editor; }

bool editorBusy(const ImageEditorViewModel& e) { return UIAuditRunner::editorBusy(e); }

void settle(DeliveryRun& run, qint64 ms, DeliveryRun::Next then) {
    // run is captured by reference, so it must outlive the pause and the idle wait. then is moved
    // into the wait, so the wait alone owns it.
    run.pause(ms, [&run, then = std::move(then)]() mutable {
        UIAuditRunner::whenEditorIdle(editorOf(run), &run, 30000, std::move(then));
    });
}

void openAndSettle(DeliveryRun& run, const QString& path, qint64 ms, DeliveryRun::Next then) {
    // settle runs only from openThen's callback, so the pause is counted from when the open
    // finishes, not from when it starts.
    UIAuditRunner::openThen(editorOf(run), QUrl::fromLocalFile(path),
                            [&run, ms, then = std::move(then)] { settle(run, ms, then); });
}

void reopenPainting(DeliveryRun& run, qint64 ms, DeliveryRun::Next then) {
    openAndSettle(run, paintingPath(run), ms, std::move(then));
}

QString previewPrint(const ImageEditorViewModel& editor) {
    const OptionalBitmap preview = editor.previewImage.get();
    return preview ? pixelFingerprint(*preview) : QString();
}

void savePreview(DeliveryRun& run, const QString& name) {
    const OptionalBitmap preview = editorOf(run).previewImage.get();
    if (!preview) return;
    // Only std::exception is caught. A failed save skips the file and adds no note to the run.
    try {
        DemoArtFactory::savePNG(*preview, run.path(name));
    } catch (const std::exception&) {
        // A demonstration file that cannot be written only leaves it out.
    }
}

void stroke(ImageEditorViewModel& editor, const std::vector<QPointF>& points) {
    BrushOps::beginBrushStroke(editor);
    for (const QPointF& p : points) BrushOps::applyBrush(editor, p);
    BrushOps::endBrushStroke(editor);
}

void forEachIndex(int count, std::function<void(int, DeliveryRun::Next)> body, DeliveryRun::Next done) {
    UIAuditRunner::forEachInTurn(count, std::move(body), std::move(done));
}

QString truthText(bool value) { return UIAuditRunner::truth(value); }

}  // namespace DeliveryDemoRunner
