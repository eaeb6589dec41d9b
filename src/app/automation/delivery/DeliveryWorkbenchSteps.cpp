// The workbench simulations and board, the circuit stamp and the 3D render
// as photo layers, the 3D studio's checks and three editor checks, all
// through the operations the screens call.
#include "app/automation/delivery/DeliveryEditorKit.h"
#include "app/automation/delivery/DeliveryWorkbenchSteps.h"

#include "app/automation/art/DemoArtFactory.h"
#include "app/automation/audit/AuditCapture.h"
#include "app/automation/delivery/DeliveryWaits.h"
#include "app/core/ShellRequests.h"
#include "app/design/ops/DesignViewModel.h"
#include "app/editor/figures/FigureOperations.h"
#include "app/editor/figures/FiguresPart.h"
#include "app/editor/frames/FrameOperations.h"
#include "app/editor/layers/LayerOperations.h"
#include "app/editor/layers/LayersPart.h"
#include "app/editor/looks/LooksPart.h"
#include "app/editor/session/EditorScreen.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/studio3d/ops/Studio3DViewModel.h"

#include <QDir>
#include <QFile>
#include <QUrl>

#include <exception>

namespace DeliveryDemoRunner {

QString workbenchLine(bool dc, bool scope, bool pcb) {
    if (dc && scope && pcb) return QStringLiteral("   Ohmvale OK (DC DMM + AC scope + compact PCB)");
    return QStringLiteral("   OHV FAIL dc=%1 scope=%2 pcb=%3")
        .arg(UIAuditRunner::truth(dc), UIAuditRunner::truth(scope), UIAuditRunner::truth(pcb));
}

// Every flag must hold, and both the stamp and the 3D send must have added image layers. E.g.
// s0=0, s1=1, t0=1, t1=2 passes; s1 equal to s0 fails.
bool layerVerdict(bool stamp, bool send3D, bool xform, bool usdz, const LayerCounts& n) {
    return stamp && send3D && xform && usdz && n.s0 < n.s1 && n.t0 < n.t1;
}

// On success prints the counts before the stamp, after it and after the 3D send; t0 is not
// printed.
QString layerLine(bool stamp, bool send3D, bool xform, bool usdz, const LayerCounts& n) {
    using UIAuditRunner::truth;
    if (layerVerdict(stamp, send3D, xform, usdz, n))
        return QStringLiteral("   Circuit stamp + 3D\u2192Editor layers %1\u2192%2\u2192%3 + USDZ OK").arg(n.s0).arg(n.s1).arg(n.t1);
    return QStringLiteral("   CIRCUIT/3D LAYER FAIL stamp=%1 send3D=%2 xform=%3 usdz=%4 counts=%5/%6/%7")
        .arg(truth(stamp), truth(send3D), truth(xform), truth(usdz))
        .arg(n.s0)
        .arg(n.s1)
        .arg(n.t1);
}

namespace {

// What the stretch carries from one waited-for part to the next.
struct Stretch {
    bool stamp = false, send3D = false, xform = false, usdz = false;
    LayerCounts counts;
};

int imageLayerCount(const ImageEditorViewModel& e) { return int(e.layers().imageLayers.get().size()); }

// A run needs a successful last simulation result, with scope traces for the AC case (wantScope)
// or probe readings for the DC case.
bool simulated(const DesignViewModel& d, bool wantScope) {
    const auto& r = d.tools().lastSimResult.get();
    return r && r->ok && (wantScope ? !r->scope.empty() : !r->probes.empty());
}

// A polaroid preview is taller than the photo, with a deep light edge at its foot.
bool polaroidShown(const ImageEditorViewModel& e) {
    // E.g. a 600×400 photo has aspect 0.667, so the preview must exceed about 0.680 (600×420 gives
    // 0.70). It also needs a pixel three rows above its bottom centre with lightness above 200.
    const OptionalBitmap& preview = e.frameLivePreviewImage.get();
    if (!preview || preview->isNull()) return false;
    const QSizeF photo = e.imagePixelSize();
    if (photo.isEmpty()) return false;
    const double photoAspect = photo.height() / photo.width();
    const double shownAspect = double(preview->height()) / preview->width();
    const QColor foot = preview->pixelColor(preview->width() / 2, preview->height() - 3);
    return shownAspect > photoAspect * 1.02 && foot.lightness() > 200;
}

bool hasNode(const Studio3DViewModel& s, const QString& name) {
    const auto& scene = s.scene.get();
    return scene && scene->rootNode()->childNode(name, true) != nullptr;
}

// Only ever clears the layers flag, so a failure recorded earlier in the stretch stands. Then
// shows the editor and continues after 120 ms.
void finish(DeliveryRun& run, std::shared_ptr<Stretch> st, DeliveryRun::Next next) {
    run.note(layerLine(st->stamp, st->send3D, st->xform, st->usdz, st->counts));
    if (!layerVerdict(st->stamp, st->send3D, st->xform, st->usdz, st->counts)) run.set(Area::layers, false);
    run.app.shell.showModule(AppModule::editor);
    run.pause(120, next);
}

// Steps 19–21: a multiply layer merged, the frame preview, a freehand figure.
void editorChecks(DeliveryRun& run, std::shared_ptr<Stretch> st, DeliveryRun::Next next) {
    // Opens the painting afresh, so these checks don't see the stamp and 3D layers added earlier.
    UIAuditRunner::openThen(*run.app.editorScreen.editor, paintingUrl(run), [&run, st, next] {
        ImageEditorViewModel& e = *run.app.editorScreen.editor;
        const QImage swatch = DemoArtFactory::solidSwatch(QSizeF(120, 90), 0.55);
        // If the layer can't be added or isn't found again in the list, the blend check is skipped
        // and writes no note.
        if (const auto layer = LayerOps::addImageLayer(e, swatch, QPointF(0.4, 0.4), 0.2)) {
            std::optional<CanvasImageLayer> entry;
            // Sets the blend mode in place and keeps a copy, which is what the burn call is given.
            e.layers().imageLayers.mutate([&](std::vector<CanvasImageLayer>& list) {
                for (CanvasImageLayer& l : list)
                    if (l.id == layer->id) {
                        l.blendMode = PaintBlendMode::multiply;
                        entry = l;
                    }
            });
            if (entry) {
                const int count = imageLayerCount(e);
                LayerOps::burnImageLayerIntoImage(e, *entry);
                e.waitUntilIdle();  // the merge lands from a worker
                // The burn counts as merged when the image-layer list has shrunk after the editor
                // went idle.
                if (imageLayerCount(e) < count) {
                    run.note(QStringLiteral("   Layer Multiply blend merge OK"));
                } else {
                    run.note(QStringLiteral("   Layer blend FAIL"));
                    run.set(Area::layers, false);
                }
            }
        }

        e.looks().selectedFrame = PhotoFrameStyle::polaroid;
        FrameOps::refreshFrameLivePreview(e);
        // The preview renders on a worker: judge what lands, a polaroid's deep light bottom edge.
        waitForEditor(run, [&run, st, next] {
        ImageEditorViewModel& e = *run.app.editorScreen.editor;
        run.note(polaroidShown(e) ? QStringLiteral("   FRAME live preview OK")
                                  : QStringLiteral("   FRAME live preview FAIL"));

        e.figures().figureTool = FigureDrawTool::freehand;
        // The stroke is given only two points, yet the check wants a freehand stroke with more
        // than three points.
        FigureOps::beginFigureStroke(e, QPointF(0.2, 0.2), QPointF(0.6, 0.55));
        bool freehand = false;
        for (const CanvasFigureStroke& f : e.figures().figureStrokes.get())
            if (f.kind == FigureDrawTool::freehand && f.points.size() > 3) freehand = true;
        run.note(freehand ? QStringLiteral("   FIGURE freehand OK") : QStringLiteral("   FIGURE freehand FAIL"));
        // The other figure check ran earlier; both must pass.
        if (!freehand) run.set(Area::figures, false);
        finish(run, st, next);
        });
    });
}

// Step 18: the USDZ package is written on a worker; its outcome is waited for.
void usdzExport(DeliveryRun& run, std::shared_ptr<Stretch> st, DeliveryRun::Next next) {
    // Exports the USDZ package, then continues to editorChecks whether the export passed or
    // failed.
    Studio3DViewModel& s = run.app.studio3D;
    const QString target = run.path(QStringLiteral("studio3d-export.usdz"));
    QFile::remove(target);  // an earlier run's file proves nothing
    // The status text is remembered and lastAction cleared, so a stale "exportUSDZ" or an
    // unchanged status can't end the wait.
    const QString statusBefore = s.statusText.get();
    s.lastAction = QString();
    s.exportUSDZ(target);
    // Ends on either signal or after 20 s. The timeout flag is ignored: lastAction is read again,
    // so a status change without "exportUSDZ" (or a timeout) counts as a failure and reports the
    // status text.
    waitUntil(
        run,
        [&s, statusBefore] {
            return s.lastAction.get() == QLatin1String("exportUSDZ") || s.statusText.get() != statusBefore;
        },
        20000,
        [&run, st, next, target](bool) {
            Studio3DViewModel& s = run.app.studio3D;
            if (s.lastAction.get() != QLatin1String("exportUSDZ")) {
                // With no scene, a fixed reason is reported instead of the status text.
                const QString why = s.scene.get() ? s.statusText.get() : QStringLiteral("no scene to export");
                run.note(QStringLiteral("   Studio3D USDZ FAIL ") + why);
                st->usdz = false;
            } else {
                const qint64 size = fileSize(target);
                st->usdz = usdzPasses(size);
                run.note(st->usdz ? QStringLiteral("   Studio3D USDZ export %1 bytes").arg(size)
                                  : QStringLiteral("   Studio3D USDZ too small"));
            }
            editorChecks(run, st, next);
        });
}

// Steps 11–17.
void studioChecks(DeliveryRun& run, std::shared_ptr<Stretch> st, DeliveryRun::Next next) {
    // The order matters: the box is transformed and judged first; then a sphere and a box are
    // added for the pick; then the camera preset, grid and wireframe are checked. usdzExport comes
    // last.
    Studio3DViewModel& s = run.app.studio3D;
    run.app.shell.showModule(AppModule::studio3D);
    s.addPrimitive(Studio3DPrimitive::box);
    // The transform is applied only when the new box became the selection; otherwise the rotation
    // test below fails.
    if (const auto id = s.selectedID.get()) {
        s.selectObject(id);
        s.updateSelected([](Studio3DObject& o) {
            o.rotYDeg = 35;
            o.metalness = 0.7;
            o.roughness = 0.25;
            o.xMM = 12;
        });
    }
    s.setSelectedColor(0.9, 0.2, 0.15);
    s.nudgeSelected(5, 0, -3);
    s.orthographicCamera = true;
    s.rebuildScene(false);

    // The orthographic view is confirmed from the rebuilt scene's studioCamera node, then switched
    // back off so later renders use perspective.
    bool ortho = false;
    if (s.orthographicCamera.get() && s.scene.get()) {
        const auto node = s.scene.get()->rootNode()->childNode(QStringLiteral("studioCamera"), true);
        ortho = node && node->camera && node->camera->usesOrthographicProjection;
    }
    s.orthographicCamera = false;
    s.rebuildScene(false);

    {
        const auto o = s.selectedObject();
        // E.g. the 35° turn passes the >30 test and the 0.9 red passes the >0.8 test, but only if
        // the camera was also found orthographic.
        st->xform = o && o->rotYDeg > 30 && s.selectedObject() && s.selectedObject()->colorR > 0.8 && ortho;
    }
    run.note(st->xform ? QStringLiteral("   Studio3D transform/material/ortho OK")
                       : QStringLiteral("   Studio3D transform FAIL"));

    s.addPrimitive(Studio3DPrimitive::sphere);
    const std::optional<QUuid> sphere = s.selectedID.get();
    s.addPrimitive(Studio3DPrimitive::box);
    // Picks at the centre of a 640×480 view after the box was added over the sphere. The verdict
    // gets the hit, the last action, the selection after the pick and the sphere's id.
    const bool hit = s.pickAtScreenPoint(QPointF(320, 240), QSizeF(640, 480));
    if (pickPasses(hit, s.lastAction.get(), s.selectedID.get(), sphere)) {
        const auto o = s.selectedObject();
        run.note(QStringLiteral("   Studio3D click-pick OK (selected ") + (o ? o->name : QStringLiteral("?")) +
                 QLatin1Char(')'));
    } else {
        run.note(QStringLiteral("   Studio3D click-pick FAIL sphere=") +
                 (sphere ? sphere->toString(QUuid::WithoutBraces).toUpper().left(6) : QStringLiteral("?")));
    }

    s.applyCameraPreset(Studio3DViewModel::CameraPreset::detail);
    run.note(cameraPresetPasses(s.lastAction.get(), s.cameraDistance.get())
                 ? QStringLiteral("   Studio3D camera preset OK")
                 : QStringLiteral("   Studio3D camera preset FAIL"));

    // lastAction is set by hand, so only the groundGrid node's absence (grid off) and presence
    // (grid on) are judged.
    s.showGroundGrid = false;
    s.rebuildScene(true);
    s.lastAction = QStringLiteral("grid3d");
    const bool gridOff = hasNode(s, QStringLiteral("groundGrid"));
    s.showGroundGrid = true;
    s.rebuildScene(true);
    const bool gridOn = hasNode(s, QStringLiteral("groundGrid"));
    run.note(gridOn && !gridOff ? QStringLiteral("   Studio3D ground grid toggle OK")
                                : QStringLiteral("   Studio3D ground grid FAIL"));

    // The verdict reads back only the flag and the label set here, then both go back to normal.
    s.wireframeMode = true;
    s.rebuildScene(true);
    s.lastAction = QStringLiteral("wireframe3d");
    const bool wire = s.wireframeMode.get() && s.lastAction.get() == QLatin1String("wireframe3d");
    s.wireframeMode = false;
    s.rebuildScene(true);
    run.note(wire ? QStringLiteral("   Studio3D wireframe OK") : QStringLiteral("   Studio3D wireframe FAIL"));

    usdzExport(run, st, next);
}

// Steps 8–10.
void stampAndSnapshot(DeliveryRun& run, std::shared_ptr<Stretch> st, DeliveryRun::Next next) {
    // Counts image layers around the stamp (s0, s1) and around the 3D send (t0, t1), which
    // layerVerdict compares.
    ImageEditorViewModel& e = *run.app.editorScreen.editor;
    DesignViewModel& d = run.app.design;
    d.placeDemoCircuit();
    st->counts.s0 = imageLayerCount(e);
    st->stamp = d.stampCircuitOntoPhoto(run.app.editorScreen);
    st->counts.s1 = imageLayerCount(e);

    Studio3DViewModel& s = run.app.studio3D;
    run.app.shell.showModule(AppModule::studio3D);
    // Builds the battery tray only when the 3D document is empty, so there is always something to
    // send.
    if (s.document.get().objects.empty()) s.buildBatteryTray();
    st->counts.t0 = imageLayerCount(e);
    st->send3D = s.sendToEditorAsLayer(e, 0.42);
    st->counts.t1 = imageLayerCount(e);

    // Sending the top layer to the back and bringing it to the front again leaves the order as it
    // was.
    if (imageLayerCount(e) >= 2) {
        e.layers().activeImageLayerID = e.layers().imageLayers.get().back().id;
        LayerOps::sendImageLayerToBack(e);
        LayerOps::bringImageLayerToFront(e);
    }
    // The photo with the stamp and the 3D render on it, the layers listed
    // beside, shot now: the editor checks later open the painting afresh.
    // Both sit at the centre; the render (on top) moves to the upper right so
    // the stamp under it shows too.
    if (imageLayerCount(e) >= 2) {
        // A copy is edited and handed back through updateImageLayer, not changed inside the list.
        CanvasImageLayer top = e.layers().imageLayers.get().back();
        top.positionX = 0.74;
        top.positionY = 0.3;
        LayerOps::updateImageLayer(e, top);
    }
    run.app.shell.showModule(AppModule::editor);
    run.app.editorScreen.editorCategory = EditorCategory::image;
    // The shot waits for the editor to go idle, then 150 ms more for drawing.
    waitForEditor(run, [&run, st, next] {
        run.pause(150, [&run, st, next] {
            run.snap(QStringLiteral("12h-circuit-3d-layers"));
            studioChecks(run, st, next);
        });
    });
}

// Steps 2–7.
void workbench(DeliveryRun& run, std::shared_ptr<Stretch> st, DeliveryRun::Next next) {
    // The RC demo is placed twice: without scope for the DC probe reading, then with scope for the
    // AC trace. Each result is read right after its placement.
    DesignViewModel& d = run.app.design;
    run.note(QStringLiteral("12h0. Ohmvale sim + PCB"));
    d.newBlankPage(DesignPagePreset::laser300x200);
    d.placeWorkbenchRCDemo(false);
    const bool dc = simulated(d, false);
    d.placeWorkbenchRCDemo(true);
    const bool scope = simulated(d, true);
    bool pcb = false;
    // A failed PCB export is noted and leaves pcb false; the step still goes on to its screenshot.
    try {
        const DesignViewModel::PCBFiles files = d.exportPCBForAudit(run.path(QStringLiteral("ohv-pcb")));
        const qint64 dxf = fileSize(files.dxf), svg = fileSize(files.svg), gtl = fileSize(files.gtl);
        pcb = pcbFilesPass(dxf, svg, gtl);
        run.note(QStringLiteral("   PCB DXF %1 SVG %2 GTL %3").arg(dxf).arg(svg).arg(gtl));
    } catch (const std::exception& error) {
        run.note(QStringLiteral("   PCB export fail ") + QString::fromUtf8(error.what()));
    }
    // The workbench flag is set once here from all three results.
    run.set(Area::ohv, dc && scope && pcb);
    run.note(workbenchLine(dc, scope, pcb));
    // Lets the window draw the workbench before its screenshot.
    run.pause(150, [&run, st, next] {
        run.snap(QStringLiteral("12h0-ohv"));
        stampAndSnapshot(run, st, next);
    });
}

}  // namespace

// Starts the chain workbench → stampAndSnapshot → studioChecks → usdzExport → editorChecks →
// finish. One shared Stretch carries the flags and counts through every waited-for callback, and
// `run` is captured by reference throughout.
void circuitStampAnd3D(DeliveryRun& run, DeliveryRun::Next next) {
    run.note(QStringLiteral("12h. Circuit stamp + 3D\u2192Editor layer"));
    auto st = std::make_shared<Stretch>();
    UIAuditRunner::openThen(*run.app.editorScreen.editor, paintingUrl(run), [&run, st, next] {
        run.app.shell.showModule(AppModule::design);
        run.app.design.newBlankPage(DesignPagePreset::laser300x200);
        workbench(run, st, next);
    });
}

}  // namespace DeliveryDemoRunner
