// The demonstration's steps in run order. Steps whose modules this build
// does not drive yet note their header and a FAIL line with the reason.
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

namespace {

template <const char* Header>
void unavailable(DeliveryRun& run, DeliveryRun::Next next) {
    run.note(QString::fromUtf8(Header));
    run.note(QStringLiteral("   FAIL not available in this build"));
    run.pause(30, next);
}

constexpr char painting[] = "1. Boat-on-ocean painting";
constexpr char toolsBrushes[] = "2. Every Tools brush (0)";
constexpr char editEffects[] = "3. EDIT effects batch";
constexpr char composite[] = "4. Photo + PNG overlays + stickers";
constexpr char cutOut[] = "5. Cut Out \u2192 paste onto photo + JPEG/PNG/GIF/TIFF/BMP/WEBP";
constexpr char taj[] = "6. Taj Mahal exterior + interior 3D";
constexpr char gif[] = "7. GIF Creator A\u2013Z";
constexpr char upscale[] = "7b. Upscale 4K + live image layers";
constexpr char menus[] = "8. COLOR \u00B7 FILM \u00B7 LIGHT \u00B7 FRAME \u00B7 INSERT \u00B7 TOOLS menus";
constexpr char curves[] = "8b. Curves \u00B7 Miniature \u00B7 Text long-shadow";
constexpr char draxel[] = "12g2. Draxel Design capabilities smoke";
constexpr char stamp[] = "12h. Circuit stamp + 3D\u2192Editor layer";
constexpr char tour[] = "Module tour";
constexpr char grab[] = "Grab Photos fixture";
constexpr char pixelmund[] = "Pixelmund-class: marquee fill + dodge stroke";

void invertSelection(DeliveryRun& run, DeliveryRun::Next next) {
    ImageEditorViewModel& e = *run.app.editorScreen.editor;
    e.selection().selectionNormalized = QRectF(0.2, 0.2, 0.3, 0.3);
    const std::optional<QRectF> before = e.selection().selectionNormalized();
    SelectionOps::invertPixelSelection(e);
    const std::optional<QRectF> after = e.selection().selectionNormalized();
    const bool changed = before != after;
    const bool ok = changed && SelectionOps::hasPixelSelection(e);
    run.note(ok ? QStringLiteral("   Invert selection OK") : QStringLiteral("   INVERT SELECTION FAIL"));
    const bool all = ok && run.pixelmundChecksPassed == 6;
    run.set(Area::pixelmund, all);
    run.note(all ? QStringLiteral("   pixelmundOK=true") : QStringLiteral("   pixelmundOK=false"));
    run.pause(30, next);
}

void projectRoundTrip(DeliveryRun& run, DeliveryRun::Next next) {
    run.note(QStringLiteral("12. Save Project + Open Project round-trip"));
    ImageEditorViewModel& e = *run.app.editorScreen.editor;
    const QUrl painting = QUrl::fromLocalFile(run.path(QStringLiteral("boat-ocean-painting.png")));
    auto afterOpen = [&run, next] {
        ImageEditorViewModel& e = *run.app.editorScreen.editor;
        run.app.shell.showModule(AppModule::editor);
        run.app.editorScreen.editorCategory = EditorCategory::text;
        TextOverlaySettings overlay = e.text().textOverlay();
        overlay.text = QStringLiteral("ProjectDemo");
        e.text().textOverlay = overlay;
        TextLayerOps::placeLiveTextLayer(e);
        if (std::optional<CanvasTextLayer> layer = e.text().activeTextLayer()) {
            layer->rotationDegrees = 15;
            LayerOps::updateActiveTextLayer(e, *layer);
        }
        if (const auto& preview = e.previewImage.get()) placeSticker(e, *preview, QPointF(0.3, 0.7));
        const std::size_t textBefore = e.text().textLayers().size();
        const std::size_t imageBefore = e.layers().imageLayers().size();
        const QUrl package = QUrl::fromLocalFile(run.path(QStringLiteral("demo-roundtrip.zantprj")));
        try {
            ProjectOps::saveProject(e, package);
        } catch (const std::exception& error) {
            run.note(QStringLiteral("   projectOK FAIL save error ") + QString::fromUtf8(error.what()));
            run.set(Area::project, false);
            return run.pause(30, next);
        }
        e.clearDocument();
        const bool open = ProjectOps::openProject(e, package);
        const std::size_t textNow = e.text().textLayers().size(), imageNow = e.layers().imageLayers().size();
        const bool ok = open && textNow == textBefore && textBefore >= 1 && imageBefore >= 1 && imageNow == imageBefore &&
                        e.hasImage();
        run.set(Area::project, ok);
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

}  // namespace

const std::vector<DeliveryRun::Step>& steps() {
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
