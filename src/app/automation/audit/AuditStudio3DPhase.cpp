// The 3D studio: an AA tray of 2 × 2, every primitive, the selection ring,
// picking offscreen and in the live view, the camera presets, the grid and
// wireframe switches, the three flattenings onto the design page, the pocket
// arithmetic, the tray's cut sheet in every laser format and the screen.
#include "app/automation/audit/AuditCapture.h"
#include "app/automation/audit/AuditFileChecks.h"
#include "app/automation/audit/AuditPhases.h"
#include "app/automation/audit/AuditSceneChecks.h"

#include "app/core/ShellRequests.h"
#include "app/design/export/LaserExportManager.h"
#include "app/design/ops/DesignViewModel.h"
#include "app/formats/ops/FlattenActions.h"
#include "app/formats/ops/Flatten3DTo2D.h"
#include "app/studio3d/ops/Studio3DViewModel.h"
#include "app/studio3d/scene/StudioScene.h"
#include "app/studio3d/view/Studio3DViewport.h"

#include <QColor>
#include <QCoreApplication>
#include <QMouseEvent>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include <algorithm>
#include <functional>
#include <cmath>

namespace UIAuditRunner {

namespace {

// A row of the 3D studio's own category.
void studioRow(AuditRun& run, const char* id, const QString& name, bool pass, const QString& detail,
         std::optional<QString> shot = std::nullopt) {
    // Every row from this file goes under the Studio3D category; the optional picture is moved
    // through, and nullopt leaves the row without one.
    row(run, QString::fromLatin1(id), "Studio3D", name, pass, detail, std::move(shot));
}

// Passes when some direct child of the scene's root has a child named as the selection ring; with
// no scene it is false.
bool ringUnderAnObject(const Studio3DViewModel& studio) {
    if (!studio.scene()) return false;
    for (const auto& node : studio.scene()->rootNode()->children())
        if (node->childNode(StudioScene::kRingName, false)) return true;
    return false;
}

// Adds one object of each primitive kind, then selects the first object, so the highlight is
// judged on a document that is never empty.
void primitivesAndSelection(AuditRun& run) {
    Studio3DViewModel& studio = run.app.studio3D;
    const auto& kinds = allCases<Studio3DPrimitive>();
    for (Studio3DPrimitive p : kinds) studio.addPrimitive(p);
    const auto& objects = studio.document->objects;
    // Each primitive kind must have at least one object of that kind; the objects already in the
    // document, such as the tray's, also count toward the shown count.
    const bool every = std::all_of(kinds.begin(), kinds.end(), [&](Studio3DPrimitive p) {
        return std::any_of(objects.begin(), objects.end(), [p](const Studio3DObject& o) { return o.primitive == p; });
    });
    studioRow(run, "studio3d.primitives", QStringLiteral("All 3D primitives"), every,
        QStringLiteral("count=") + QString::number(objects.size()));

    // With no objects nothing is selected here, and the row then depends on whatever selection was
    // already there.
    if (!studio.document->objects.empty()) studio.selectObject(studio.document->objects.front().id);
    const auto selected = studio.selectedID();
    studioRow(run, "studio3d.selectionHighlight", QStringLiteral("Selection highlight without full rebuild"),
        selected.has_value() && ringUnderAnObject(studio),
        QStringLiteral("selected=") +
            (selected ? selected->toString(QUuid::WithoutBraces).left(8).toUpper() : QStringLiteral("nil")));
}

// The scene's background, or opaque black when there is no scene; alpha is dropped, so the value
// can be compared with pixels of the grabbed picture.
QRgb backgroundOf(const Studio3DViewModel& studio) {
    const scene3d::Color bg = studio.scene() ? studio.scene()->background : scene3d::Color{0, 0, 0, 1};
    return QColor::fromRgbF(float(bg.r), float(bg.g), float(bg.b)).rgb();
}

// A left click on the shown view where an object is drawn, from no selection:
// only that object selected passes. Without a view on screen there is nothing to click.
void liveClickPick(AuditRun& run) {
    // Clicks go to the viewport as real mouse events, so the row tests the view's own event
    // handling, not the model's pick call.
    Studio3DViewModel& studio = run.app.studio3D;
    const QString name = QStringLiteral("Live 3D view click-pick");
    Studio3DViewport* viewport = shownStudioViewport();
    // The shown viewport must be the one the model treats as live; otherwise a click could land on
    // a view whose picks the model never sees.
    if (!viewport || studio.liveSceneView() != &viewport->sceneView()) {
        studioRow(run, "studio3d.liveClickPick", name, false, QStringLiteral("no live 3D view on screen to click"));
        return;
    }
    // Only the objects actually visible in the grabbed picture are candidates, so the click point
    // lies on drawn pixels rather than where an object merely projects.
    const std::vector<DrawnObject> drawn = shownIn(grabViewport(*viewport), viewport->sceneView().viewSize(),
                                                   objectsInView(viewport->sceneView(), studio), backgroundOf(studio));
    if (drawn.empty()) {
        studioRow(run, "studio3d.liveClickPick", name, false, QStringLiteral("no object drawn in the live view"));
        return;
    }
    // Clearing the selection first means a selection left by an earlier step cannot make the row
    // pass.
    studio.selectObject(std::nullopt);
    // The middle entry of the drawn list is chosen; for example, with five drawn objects the
    // target is index 2.
    const DrawnObject target = drawn[drawn.size() / 2];
    // A press with the left button held, then a release with no button held, the pair a view sees
    // from a real click.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent click(type, target.point, viewport->mapToGlobal(target.point), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        // sendEvent delivers at once, so the selection can be read right after the loop.
        QCoreApplication::sendEvent(viewport, &click);
    }
    const auto selected = studio.selectedID();
    // Passes only when the selected id equals the clicked object's id; an empty selection or a
    // different object fails.
    studioRow(run, "studio3d.liveClickPick", name, selected == target.id,
        studio.statusText() + QStringLiteral(" \u00B7 click at %1,%2").arg(whole(target.point.x()), whole(target.point.y())));
}

// The shown view drew the scene: its picture has the objects where they are.
void viewDrewTheScene(AuditRun& run) {
    // The screenshot is taken on both failure and success, so a failed row still shows what was on
    // screen.
    Studio3DViewModel& studio = run.app.studio3D;
    const QString name = QStringLiteral("3D module UI");
    Studio3DViewport* viewport = shownStudioViewport();
    if (!viewport) {
        studioRow(run, "studio3d.ui", name, false, QStringLiteral("no 3D view on screen"), run.snap(QStringLiteral("95-3d-ui")));
        return;
    }
    const scene3d::SceneView& view = viewport->sceneView();
    // The grabbed picture is compared with where objects should be drawn and where the view should
    // be empty, against the background colour.
    const auto [pass, detail] = sceneDrawnCheck(grabViewport(*viewport), view.viewSize(), objectsInView(view, studio),
                                                emptyInView(view), backgroundOf(studio));
    studioRow(run, "studio3d.ui", name, pass, detail, run.snap(QStringLiteral("95-3d-ui")));
}

// The object a pick without a view falls back on when its ray meets nothing:
// the one nearest the vertical axis.
std::optional<QUuid> pickFallback(const Studio3DViewModel& studio) {
    // Distance is measured in the horizontal x–z plane in millimetres; with an empty document the
    // result is nullopt, and on a tie the earlier object wins.
    const auto& objects = studio.document->objects;
    const auto nearest = std::min_element(objects.begin(), objects.end(), [](const auto& a, const auto& b) {
        return std::hypot(a.xMM, a.zMM) < std::hypot(b.xMM, b.zMM);
    });
    return nearest == objects.end() ? std::nullopt : std::optional<QUuid>(nearest->id);
}

// A pick without a view, at a point of a 640 × 480 view where an object other
// than the fallback is drawn: only that object selected passes.
void offscreenPick(AuditRun& run) {
    Studio3DViewModel& studio = run.app.studio3D;
    const QString name = QStringLiteral("Click-pick 3D object");
    // A view of its own at 640 × 480, set to the scene's camera node, gives the projected points
    // without needing anything on screen.
    const QSizeF size(640, 480);
    scene3d::SceneView view;
    view.setScene(studio.scene());
    view.setViewSize(size);
    view.setPointOfView(studio.scene() ? studio.scene()->rootNode()->childNode(StudioScene::kCameraName, true) : nullptr);
    const std::vector<DrawnObject> drawn = objectsInView(view, studio);
    if (drawn.empty()) {
        studioRow(run, "studio3d.clickPick", name, false, QStringLiteral("no object drawn in a 640\u00D7480 view"));
        return;
    }
    const std::optional<QUuid> fallback = pickFallback(studio);
    // Aiming at an object other than the fallback means a pick whose ray hit nothing, and so fell
    // back, cannot pass by chance.
    const auto other = std::find_if(drawn.begin(), drawn.end(), [&](const DrawnObject& d) { return d.id != fallback; });
    // When every drawn object is the fallback, the middle drawn one is used.
    const DrawnObject target = other != drawn.end() ? *other : drawn[drawn.size() / 2];
    // The live view is detached so pickInView gets no live view to use, then restored; QPointer
    // gives null if that view was destroyed in the meantime.
    const QPointer<scene3d::SceneView> kept = studio.liveSceneView();
    studio.setLiveSceneView(nullptr);
    studio.selectObject(std::nullopt);
    // A pick counts only when the call succeeds and the model tagged its last action as pick3d.
    const bool picked = studio.pickInView(nullptr, target.point, size) && studio.lastAction() == QLatin1String("pick3d");
    studio.setLiveSceneView(kept.data());
    const auto [pass, detail] = pickCheck(picked, studio.selectedID(), target.id, fallback);
    studioRow(run, "studio3d.clickPick", name, pass,
        detail + QStringLiteral(" \u00B7 click at %1,%2 \u00B7 ").arg(whole(target.point.x()), whole(target.point.y())) +
            studio.statusText());
}

// The offscreen pick runs first; the live click clears the selection itself, so its result does
// not depend on this pick.
void picks(AuditRun& run) {
    offscreenPick(run);
    liveClickPick(run);
}

// The grid counts as shown only when a root child named groundGrid exists in the scene, whatever
// the show flag says.
bool sceneHasGrid(const Studio3DViewModel& studio) {
    const auto& scene = studio.scene.get();
    return scene && scene->rootNode()->childNode(QStringLiteral("groundGrid"), false) != nullptr;
}

// Materials of the objects' nodes (the auxiliary nodes left out) drawn with `mode`.
int objectMaterials(const Studio3DViewModel& studio, scene3d::FillMode mode) {
    const auto& scene = studio.scene.get();
    if (!scene) return 0;
    int count = 0;
    // A std::function is used because the lambda calls itself for each child.
    const std::function<void(const scene3d::Node&)> walk = [&](const scene3d::Node& n) {
        // Returning here skips the auxiliary node and its whole subtree, so line materials of the
        // grid or gizmo never count.
        for (const QString aux : {QStringLiteral("groundGrid"), QStringLiteral("studioCamera"),
                                  QStringLiteral("axisGizmo"), QStringLiteral("selectionRing")})
            if (n.name == aux) return;
        // Geometry made of lines is also left out, since it draws as lines in either mode.
        if (n.geometry && n.geometry->kind != scene3d::GeometryKind::lines)
            for (const scene3d::Material& m : n.geometry->materials)
                if (m.fillMode == mode) ++count;
        for (const auto& child : n.children()) walk(*child);
    };
    walk(*scene->rootNode());
    return count;
}

void gridWireAndFlattenings(AuditRun& run, AuditRun::Next next) {
    Studio3DViewModel& studio = run.app.studio3D;
    DesignViewModel& design = run.app.design;
    // Judged by the scene the view draws, not by the tags the toggles leave.
    const bool gridBefore = sceneHasGrid(studio);
    // Flips the grid from its current state, so the check works whichever way it started; it
    // passes only if the node's presence changed and now matches the flag.
    studio.setGroundGrid(!studio.showGroundGrid());
    const bool gridAfter = sceneHasGrid(studio);
    studioRow(run, "studio3d.groundGrid", QStringLiteral("Ground grid toggle"),
        gridAfter != gridBefore && gridAfter == studio.showGroundGrid(),
        QStringLiteral("show=") + truth(studio.showGroundGrid()) + QStringLiteral(" gridNode=") + truth(gridAfter));
    // After the flip, wireframe on needs at least one line material and no fill material, and off
    // needs the reverse; for example, wire on with 3 line and 0 fill materials passes.
    studio.setWireframe(!studio.wireframeMode());
    const int drawnAsLines = objectMaterials(studio, scene3d::FillMode::lines);
    const int drawnFilled = objectMaterials(studio, scene3d::FillMode::fill);
    const bool wired = studio.wireframeMode() ? drawnAsLines > 0 && drawnFilled == 0 : drawnFilled > 0 && drawnAsLines == 0;
    studioRow(run, "studio3d.wireframe", QStringLiteral("Wireframe toggle"), wired,
        QStringLiteral("wire=") + truth(studio.wireframeMode()) + QStringLiteral(" lineMaterials=") +
            QString::number(drawnAsLines) + QStringLiteral(" filledMaterials=") + QString::number(drawnFilled));

    // Each flattening onto an empty page, judged by the page it left there:
    // a refused one leaves the page empty.
    design.replacePage(VectorDocument{});
    // The page was emptied just before, so anything found on it came from this flattening.
    FlattenActions::flattenBatteryLaserToDesign(studio, design);
    const VectorDocument& sheet = design.document();
    // Cut objects whose names start with Cell are counted; the tray was set to 2 × 2 in
    // studio3DProbes, so four are expected.
    const auto holes = std::count_if(sheet.objects.begin(), sheet.objects.end(),
                                     [](const VectorObject& o) { return o.name.startsWith(QLatin1String("Cell")); });
    // The page is compared with the cut paths computed straight from the tray, independently of
    // the flattening action.
    const auto [sheetMade, sheetDetail] = flattenedPageCheck(Flatten3DTo2D::batteryTrayCutPaths(studio.document->tray), sheet);
    studioRow(run, "studio3d.flattenBattery", QStringLiteral("3D\u21922D battery cut paths"),
        sheetMade && holes == 4 && studio.lastAction() == QLatin1String("flattenBattery"),
        QStringLiteral("holes=") + QString::number(holes) + QStringLiteral(" \u00B7 ") + sheetDetail);

    // Emptied again so the unfold is judged only by what it leaves, not by the battery sheet.
    design.replacePage(VectorDocument{});
    FlattenActions::flattenUnfoldToDesign(studio, design);
    const auto [unfolded, unfoldDetail] = flattenedPageCheck(Flatten3DTo2D::unfoldTrayBox(studio.document->tray), design.document());
    studioRow(run, "studio3d.unfold", QStringLiteral("3D\u21922D unfold flat-pack"),
        unfolded && studio.lastAction() == QLatin1String("flattenUnfold"), unfoldDetail);

    design.replacePage(VectorDocument{});
    FlattenActions::flattenTopToDesign(studio, design);
    // The expected page again comes from calling the flattening function directly on the document.
    const auto [topMade, topDetail] = flattenedPageCheck(Flatten3DTo2D::orthographicTop(studio.document.get(), 5), design.document());
    const bool topPass = topMade && studio.lastAction() == QLatin1String("flattenTop");
    const QString detail = topDetail + QStringLiteral(" \u00B7 ") + studio.statusText();
    // The page is on screen, where the row's picture shows it; the module's
    // panels catch up with the new page on a later turn of the event loop,
    // so the shot waits for them.
    run.app.shell.showModule(AppModule::design);
    // run is captured by reference and the verdict, detail and continuation by value, since this
    // function returns before the callback runs.
    run.settle(200, [&run, topPass, detail, next] {
        studioRow(run, "studio3d.flattenTop", QStringLiteral("3D\u21922D orthographic top"), topPass, detail,
                  run.snap(QStringLiteral("94-3d-flat")));
        run.app.shell.showModule(AppModule::studio3D);
        // The pocket arithmetic is checked on the separate 1 × 1 tray from precisionTray, not on
        // the studio's 2 × 2 tray.
        const auto [pocketPass, pocketDetail] = pocketPrecision(precisionTray().pocketWidthMM());
        row(run, QStringLiteral("laser.mmPrecision"), "LaserPrecision", QStringLiteral("AA pocket diameter math (mm)"),
            pocketPass, pocketDetail);
        // Calling next only inside the callback keeps the following steps behind this screenshot.
        next();
    });
}

// Files go into a laser-3d folder under the run's output directory, created if missing, one file
// tray.<ext> per format.
void laserExports(AuditRun& run) {
    Studio3DViewModel& studio = run.app.studio3D;
    const QString folder = QDir(run.outputDir).filePath(QStringLiteral("laser-3d"));
    QDir().mkpath(folder);
    // The tray is rebuilt so every export works from the tray's objects.
    studio.buildBatteryTray();
    for (LaserExportManager::Format f : allCases<LaserExportManager::Format>()) {
        const QString id = QStringLiteral("laser3d.") + rawValue(f);
        const QString name = QStringLiteral("3D\u21922D export ") + title(f);
        const QString target = QDir(folder).filePath(QStringLiteral("tray.") + LaserExportManager::fileExtension(f));
        try {
            // A throw from the export or the check becomes a failing row for that format, and the
            // loop goes on to the next format.
            FlattenActions::exportBatteryLaser(studio, f, target);
            // The vector files hold the cut sheet's objects, each at least once.
            WrittenContent written;
            // Only these four formats get an expected shape count, equal to the cut sheet's object
            // count; the other formats are read back with no count to meet.
            if (f == LaserExportManager::Format::svg || f == LaserExportManager::Format::dxf ||
                f == LaserExportManager::Format::dxlx || f == LaserExportManager::Format::csv)
                written.shapes = int(Flatten3DTo2D::batteryTrayCutPaths(studio.document->tray).objects.size());
            const auto [pass, detail] = readBackCheck(target, written);
            row(run, id, "LaserFormats", name, pass, detail);
        } catch (const std::exception& e) {
            row(run, id, "LaserFormats", name, false, QString::fromUtf8(e.what()));
        }
    }
}

// The scene's camera placed as the preset asks, and the live view (when one
// is bound) looking through it.
std::pair<bool, QString> cameraRow(const Studio3DViewModel& studio, Studio3DViewModel::CameraPreset p) {
    // The camera node is looked up by name; without a scene or without that node the preset fails.
    const auto& scene = studio.scene.get();
    const auto camera = scene ? scene->rootNode()->childNode(StudioScene::kCameraName, true) : nullptr;
    if (!camera) return {false, QStringLiteral("no camera in the scene")};
    const scene3d::Mat4 world = camera->worldTransform();
    // The camera's facing direction is its local −Z axis turned into world space, checked with its
    // position against the preset.
    auto [pass, detail] = cameraPoseCheck(rawValue(p), world.translationPart(), world.transformDirection({0, 0, -1}));
    // A bound live view that looks through any other node fails the preset even when the pose is
    // right.
    if (const scene3d::SceneView* live = studio.liveSceneView(); live && live->pointOfView() != camera) {
        pass = false;
        detail += QStringLiteral(" \u00B7 the live view looks through another camera");
    }
    // The last action must be tagged cameraPreset:<raw value>, so the row passes only if the
    // preset was applied through the model.
    const bool tagged = studio.lastAction() == QStringLiteral("cameraPreset:") + rawValue(p);
    return {pass && tagged, detail + QStringLiteral(" \u00B7 ") + studio.statusText()};
}

void cameraPresets(AuditRun& run, AuditRun::Next next) {
    const auto& presets = allCases<Studio3DViewModel::CameraPreset>();
    // Presets run one after another; each waits 30 ms after being applied before its row is
    // written, and next runs after the last one.
    run.forEach(
        int(presets.size()),
        [&run, &presets](int i, AuditRun::Next step) {
            const Studio3DViewModel::CameraPreset p = presets[std::size_t(i)];
            run.app.studio3D.applyCameraPreset(p);
            run.settle(30, [&run, p, step] {
                Studio3DViewModel& studio = run.app.studio3D;
                row(run, QStringLiteral("studio3d.camera.") + rawValue(p), "Studio3D",
                    QStringLiteral("Camera preset ") + title(p), cameraRow(studio, p).first, cameraRow(studio, p).second);
                step();
            });
        },
        std::move(next));
}

}  // namespace

BatteryTraySpec precisionTray() {
    // A single AA cell, so the pocket width depends only on the cell and these tolerances.
    BatteryTraySpec t;
    t.cell = BatteryCellKind::aa;
    t.columns = 1;
    t.rows = 1;
    t.clearanceMM = 0.35;
    t.wallMM = 2;
    t.floorMM = 1.5;
    t.kerfMM = 0.15;
    t.gapBetweenCellsMM = 2;
    t.customDiameterMM = 18;
    t.customHeightMM = 65;
    t.materialThicknessMM = 3;
    return t;
}

std::pair<bool, QString> pocketPrecision(double widthMM) {
    // Passes when the width is within 0.0001 mm of 15.35; the detail also gives the width in
    // nanometres, for example 15.35 mm prints as nm=15350000.
    constexpr double expected = 15.35;
    return {std::abs(widthMM - expected) < 0.0001,
            QString::asprintf("pocket=%.6f mm expected=%.6f mm \u00B7 nm=%.0f", widthMM, expected, widthMM * 1e6)};
}

// Reads the file back with no expected content, so only the readability of the file is checked.
std::pair<bool, QString> exportedFileCheck(const QString& path) { return readBackCheck(path); }

void studio3DProbes(AuditRun& run, AuditRun::Next next) {
    Studio3DViewModel& studio = run.app.studio3D;
    // A 2 × 2 AA tray with its clearance and kerf set; the flatten step later expects four cells
    // because of this.
    studio.document.mutate([](Studio3DDocument& d) {
        d.tray.cell = BatteryCellKind::aa;
        d.tray.columns = 2;
        d.tray.rows = 2;
        d.tray.clearanceMM = 0.35;
        d.tray.kerfMM = 0.15;
    });
    // The tray is built before the 400 ms wait, so the scene and status have settled when the
    // first row reads them.
    studio.buildBatteryTray();
    run.settle(400, [&run, next] {
        Studio3DViewModel& studio = run.app.studio3D;
        // Built means the model tagged batteryTray and the document has at least one object.
        const bool built = studio.lastAction() == QLatin1String("batteryTray") && !studio.document->objects.empty();
        const QString detail = studio.statusText();
        studioRow(run, "studio3d.batteryTray", QStringLiteral("Build AA battery tray 2\u00D72 (mm)"), built, detail,
            run.snap(QStringLiteral("93-3d-tray")));
        // Primitives are added before the picks so there are several objects to choose from, and
        // the fallback object can be avoided.
        primitivesAndSelection(run);
        picks(run);
        // The steps nest as callbacks because cameras and flattenings each wait on the event loop;
        // each calls the next only when its own rows are written.
        cameraPresets(run, [&run, next] {
            gridWireAndFlattenings(run, [&run, next] {
                laserExports(run);
                run.settle(200, [&run, next] {
                    // The on-screen view is judged last, after a 200 ms wait, before the app moves
                    // on to the formats module.
                    viewDrewTheScene(run);
                    run.app.shell.showModule(AppModule::formats);
                    run.settle(250, next);
                });
            });
        });
    });
}

}  // namespace UIAuditRunner
