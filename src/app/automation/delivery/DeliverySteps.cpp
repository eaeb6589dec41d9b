// The demonstration's steps in run order, and its two closing checks.
#include "app/automation/delivery/DeliveryEditorKit.h"
#include "app/automation/delivery/DeliverySteps.h"

#include "app/automation/delivery/DeliveryEditorChecks.h"
#include "app/automation/delivery/DeliveryPaintingSteps.h"
#include "app/automation/delivery/DeliveryStudioSteps.h"

#include "app/automation/audit/AuditCapture.h"
#include "app/automation/delivery/DeliveryDesignSteps.h"
#include "app/automation/delivery/DeliveryTourSteps.h"
#include "app/automation/delivery/DeliveryWorkbenchSteps.h"

#include "app/core/ShellRequests.h"
#include "app/editor/layers/LayerOperations.h"
#include "app/editor/layers/LayersPart.h"
#include "app/editor/layers/PlacementOperations.h"
#include "app/editor/project/ProjectOperations.h"
#include "app/editor/selection/SelectionOperations.h"
#include "app/editor/selection/SelectionPart.h"
#include "app/editor/session/EditorScreen.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/text/TextLayerOperations.h"
#include "app/editor/text/TextPart.h"

#include <QUrl>


#include <exception>

namespace DeliveryDemoRunner {

// Starts from a known selection, inverts it and requires both a changed rectangle and a pixel
// selection. That result, together with the count left by the Pixelmund-class checks, decides the
// pixelmund flag.
void invertSelection(DeliveryRun& run, DeliveryRun::Next next) {
    ImageEditorViewModel& e = *run.app.editorScreen.editor;
    // A 0.3 × 0.3 rectangle at (0.2, 0.2) in normalized coordinates, so before is a fixed value
    // rather than whatever an earlier step left.
    e.selection().selectionNormalized = QRectF(0.2, 0.2, 0.3, 0.3);
    const std::optional<QRectF> before = e.selection().selectionNormalized();
    SelectionOps::invertPixelSelection(e);
    const std::optional<QRectF> after = e.selection().selectionNormalized();
    const bool changed = before != after;
    const bool ok = changed && SelectionOps::hasPixelSelection(e);
    run.note(ok ? QStringLiteral("   Invert selection OK") : QStringLiteral("   INVERT SELECTION FAIL"));
    // Needs exactly six passed checks, so this step has to run after pixelmundChecks; a count of 5
    // or 7 both leave the flag false.
    const bool all = ok && run.pixelmundChecksPassed == 6;
    run.set(Area::pixelmund, all);
    run.note(all ? QStringLiteral("   pixelmundOK=true") : QStringLiteral("   pixelmundOK=false"));
    run.pause(30, next);
}

// Opens the painting, adds a rotated live text layer and a sticker, and saves a project package.
// It then clears the editor, opens the package again and compares the text and image layer counts
// with those taken before the save.
void projectRoundTrip(DeliveryRun& run, DeliveryRun::Next next) {
    run.note(QStringLiteral("12. Save Project + Open Project round-trip"));
    ImageEditorViewModel& e = *run.app.editorScreen.editor;
    const QUrl painting = QUrl::fromLocalFile(paintingPath(run));
    // Captures run by reference, so the run must outlive the open; it looks the editor up again
    // when it fires.
    auto afterOpen = [&run, next] {
        ImageEditorViewModel& e = *run.app.editorScreen.editor;
        run.app.shell.showModule(AppModule::editor);
        run.app.editorScreen.editorCategory = EditorCategory::text;
        TextOverlaySettings overlay = e.text().textOverlay();
        overlay.text = QStringLiteral("ProjectDemo");
        e.text().textOverlay = overlay;
        TextLayerOps::placeLiveTextLayer(e);
        // The optional holds a copy of the active layer, so the rotation only takes effect through
        // updateActiveTextLayer.
        if (std::optional<CanvasTextLayer> layer = e.text().activeTextLayer()) {
            layer->rotationDegrees = 15;
            LayerOps::updateActiveTextLayer(e, *layer);
        }
        // With no preview image no sticker is placed, and the imageBefore >= 1 test below then
        // decides the result.
        if (const auto& preview = e.previewImage.get()) placeSticker(e, *preview, QPointF(0.3, 0.7));
        const std::size_t textBefore = e.text().textLayers().size();
        const std::size_t imageBefore = e.layers().imageLayers().size();
        const QUrl package = QUrl::fromLocalFile(run.path(QStringLiteral("demo-roundtrip.zantprj")));
        try {
            ProjectOps::saveProject(e, package);
        } catch (const std::exception& error) {
            run.note(QStringLiteral("   projectOK FAIL save error ") + QString::fromUtf8(error.what()));
            run.set(Area::project, false);
            // A failed save sets the flag false and moves on to the next step instead of stopping
            // the run.
            return run.pause(30, next);
        }
        // Clearing first means the counts read after the open can only come from the package.
        e.clearDocument();
        const bool open = ProjectOps::openProject(e, package);
        const std::size_t textNow = e.text().textLayers().size(), imageNow = e.layers().imageLayers().size();
        // Both counts must match their values before the save and be at least 1; e.g. text 1/1,
        // image 1/1 with open true and an image present passes.
        const bool ok = open && textNow == textBefore && textBefore >= 1 && imageBefore >= 1 && imageNow == imageBefore &&
                        e.hasImage();
        run.set(Area::project, ok);
        // On failure each pair reads after/before, e.g. "text=0/1 image=1/1 open=true".
        run.note(ok ? QStringLiteral("   projectOK text=%1 image=%2").arg(textNow).arg(imageNow)
                    : QStringLiteral("   projectOK FAIL text=%1/%2 image=%3/%4 open=%5")
                          .arg(textNow)
                          .arg(textBefore)
                          .arg(imageNow)
                          .arg(imageBefore)
                          .arg(open ? QStringLiteral("true") : QStringLiteral("false")));
        run.pause(30, next);
    };
    UIAuditRunner::openThen(e, painting, std::move(afterOpen));
}

const std::vector<DeliveryRun::Step>& steps() {
    // Run order matters: invertSelection reads the count pixelmundChecks leaves, and the
    // projectRoundTrip closes the 17 steps.
    static const std::vector<DeliveryRun::Step> list = {
        &paintingStep,          &everyToolStep,             &editEffectsStep,          &compositeStep,
        &cutOutStep,            &tajMahalStep,              &gifCreatorStep,           &upscaleAndLiveLayersStep,
        &menusStep,             &curvesAndPhotoChecksStep,  &draxelCapabilities,       &circuitStampAnd3D,
        &moduleTour,            &grabFixture,               &pixelmundChecks,          &invertSelection,
        &projectRoundTrip,
    };
    return list;
}

}  // namespace DeliveryDemoRunner
