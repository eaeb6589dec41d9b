/*
 * Drives the 3D studio: it owns the published document, the selected object id, the camera and
 * light settings and the built scene. Each edit changes the document through mutate, then
 * rebuildScene turns the objects and settings into a fresh scene via StudioScene::build and hands
 * it to the live SceneView. Selection alone only refreshes the highlight in place. Actions record
 * statusText and lastAction, picking maps hit nodes back to objects through their id-named nodes,
 * and forceBindCamera carries a camera change to a view bound later.
 */
#include "app/studio3d/ops/Studio3DViewModel.h"

#include "app/studio3d/model/BatteryTray.h"
#include "app/studio3d/model/DemoModel.h"
#include "app/studio3d/scene/StudioScene.h"
#include "app/studio3d/scene/UsdaWriter.h"
#include "app/editor/layers/LayerOperations.h"
#include "app/editor/layers/LayersPart.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "platform/system/FileOps.h"
#include "platform/tasks/WorkExecutor.h"

#include <QFileInfo>
#include "platform/scene3d/OffscreenRenderer.h"
#include "platform/scene3d/SceneView.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
using Preset = Studio3DViewModel::CameraPreset;
using Mode = Studio3DViewModel::FlattenMode;

// Rows must follow the CameraPreset order, as the static_assert checks; rawValue and title read
// these names.
constexpr EnumCase<Preset> kPresets[] = {
    {Preset::iso, "iso", "Iso", nullptr},       {Preset::front, "front", "Front", nullptr},
    {Preset::top, "top", "Top", nullptr},       {Preset::left, "left", "Left", nullptr},
    {Preset::detail, "detail", "Detail", nullptr},
};
static_assert(enumTableInOrder(kPresets));
constexpr EnumCase<Mode> kModes[] = {
    {Mode::top, "top", "top", nullptr},
    {Mode::battery, "battery", "battery", nullptr},
    {Mode::unfold, "unfold", "unfold", nullptr},
};
static_assert(enumTableInOrder(kModes));

// The spacing addPrimitive leaves between the rightmost object and a new one.
constexpr double kNewObjectGapMM = 10;

// How far an object reaches along +x from its centre, turned or not.
double reachAlongX(const Studio3DObject& o) {
    const double w = o.widthMM, h = o.heightMM, d = o.depthMM;
    // A turned object may reach out by half its space diagonal in any direction; a turned 30 mm
    // cube gives √2700 / 2 ≈ 25.98.
    if (o.rotXDeg != 0 || o.rotYDeg != 0 || o.rotZDeg != 0) return std::sqrt(w * w + h * h + d * d) / 2;
    switch (o.primitive) {
    case Studio3DPrimitive::sphere: return std::max(w, h) / 2;
    // The extra reach beyond w / 2 stands for the tube: 30 × 30 gives 15 + 5 = 20.
    case Studio3DPrimitive::torus: return w / 2 + std::max(h / 6, 1.0);
    default: return w / 2;
    }
}

// Integers as the nudge message writes them: truncated toward zero.
QString wholeNumber(double v) { return QString::number(static_cast<qint64>(v)); }

// Guards the qint64 cast in wholeNumber; NaN and infinities fail the isfinite test.
bool fitsInt64(double v) {
    // 2^63 is exactly representable; anything at or beyond it would not convert.
    return std::isfinite(v) && std::abs(v) < 9223372036854775808.0;
}
}  // namespace

std::span<const EnumCase<Preset>> EnumTraits<Preset>::cases() { return kPresets; }
std::span<const EnumCase<Mode>> EnumTraits<Mode>::cases() { return kModes; }

CameraPresetValues cameraPresetValues(Preset preset) {
    switch (preset) {
    case Preset::iso: return {180, 0.55, 0.7};
    case Preset::front: return {200, 0.15, 0.05};
    // Close and high, so it looks down on the tray (about 75°), not at its walls.
    case Preset::top: return {60, 4.4, 0.05};
    case Preset::left: return {200, 0.25, 1.0};
    case Preset::detail: return {90, 0.4, 0.55};
    }
    // Reached only for a value outside the enum, which then gets the iso values.
    return {180, 0.55, 0.7};
}

// Builds the first scene at once, so there is a scene to bind before any edit.
Studio3DViewModel::Studio3DViewModel(QObject* parent) : ObservableObject(parent) {
    rebuildScene(true);
}

Studio3DViewModel::~Studio3DViewModel() = default;

void Studio3DViewModel::setLiveSceneView(scene3d::SceneView* view) {
    // Rebinding the same view sends no change notification.
    if (liveSceneView_.data() == view) return;
    notifyWillChange();
    liveSceneView_ = view;
    notifyChanged();
}

// Returns a copy, or nullopt when nothing is selected or the id no longer names an object.
std::optional<Studio3DObject> Studio3DViewModel::selectedObject() const {
    if (!selectedID()) return std::nullopt;
    for (const auto& o : document->objects)
        if (o.id == *selectedID()) return o;
    return std::nullopt;
}

void Studio3DViewModel::addPrimitive(Studio3DPrimitive kind) {
    Studio3DObject o;
    o.name = title(kind);
    o.primitive = kind;
    // A 30 mm object centred at 15 rests on y = 0; a plane lies at 0.
    o.yMM = kind == Studio3DPrimitive::plane ? 0 : 15;
    o.widthMM = o.heightMM = o.depthMM = 30;
    // Beside what is there, so the new object can be seen and picked.
    double right = -std::numeric_limits<double>::infinity();
    // Only finite reaches count. An empty scene leaves right at −infinity, so the first object
    // stays at x = 0. With one 30 mm cube at 0, right = 15 and the new object goes to 15 + 10 + 15
    // = 40.
    for (const Studio3DObject& other : document->objects) {
        const double reach = other.xMM + reachAlongX(other);
        if (std::isfinite(reach)) right = std::max(right, reach);
    }
    if (std::isfinite(right)) o.xMM = right + kNewObjectGapMM + reachAlongX(o);
    document.mutate([&](Studio3DDocument& d) { d.objects.push_back(o); });
    // The selection is set before the rebuild, so the new scene already highlights the new object.
    selectedID = o.id;
    rebuildScene(true);
    statusText = QStringLiteral("Added ") + title(kind);
    lastAction = QStringLiteral("add:") + rawValue(kind);
}

void Studio3DViewModel::selectObject(std::optional<QUuid> id) {
    selectedID = id;
    // The scene is kept and only the highlight is updated; nothing is rebuilt.
    refreshSelectionHighlight();
    if (const auto o = selectedObject()) {
        statusText = QStringLiteral("Selected ") + o->name;
        lastAction = QStringLiteral("select3d");
    } else {
        statusText = QStringLiteral("No 3D selection");
        lastAction = QStringLiteral("select3d:none");
    }
}

// Returns quietly when nothing is selected or the id is stale. The index is found first, the
// change happens inside mutate, and the name is read there after the change.
void Studio3DViewModel::updateSelected(const std::function<void(Studio3DObject&)>& mutate) {
    if (!selectedID()) return;
    const auto& objs = document->objects;
    const auto it = std::find_if(objs.begin(), objs.end(), [&](const auto& o) { return o.id == *selectedID(); });
    if (it == objs.end()) return;
    const auto index = static_cast<std::size_t>(it - objs.begin());
    QString name;
    document.mutate([&](Studio3DDocument& d) {
        mutate(d.objects[index]);
        name = d.objects[index].name;
    });
    rebuildScene(true);
    lastAction = QStringLiteral("transform3d");
    statusText = QStringLiteral("Updated ") + name;
}

void Studio3DViewModel::setSelectedField(ObjectField field, double v) {
    // A field that does not parse as a number changes nothing, whatever its clamp.
    if (std::isnan(v)) return;
    // Only NaN is refused; sizes stay at 1 mm or more, metalness within 0…1 and roughness within
    // 0.05…1, while positions and rotations take the value as given.
    updateSelected([field, v](Studio3DObject& o) {
        switch (field) {
        case ObjectField::x: o.xMM = v; break;
        case ObjectField::y: o.yMM = v; break;
        case ObjectField::z: o.zMM = v; break;
        case ObjectField::width: o.widthMM = std::max(v, 1.0); break;
        case ObjectField::height: o.heightMM = std::max(v, 1.0); break;
        case ObjectField::depth: o.depthMM = std::max(v, 1.0); break;
        case ObjectField::rotX: o.rotXDeg = v; break;
        case ObjectField::rotY: o.rotYDeg = v; break;
        case ObjectField::rotZ: o.rotZDeg = v; break;
        case ObjectField::metalness: o.metalness = std::clamp(v, 0.0, 1.0); break;
        case ObjectField::roughness: o.roughness = std::clamp(v, 0.05, 1.0); break;
        }
    });
}

double Studio3DViewModel::selectedFieldValue(ObjectField field) const {
    const auto o = selectedObject();
    // Reads 0 when nothing is selected.
    if (!o) return 0;
    switch (field) {
    case ObjectField::x: return o->xMM;
    case ObjectField::y: return o->yMM;
    case ObjectField::z: return o->zMM;
    case ObjectField::width: return o->widthMM;
    case ObjectField::height: return o->heightMM;
    case ObjectField::depth: return o->depthMM;
    case ObjectField::rotX: return o->rotXDeg;
    case ObjectField::rotY: return o->rotYDeg;
    case ObjectField::rotZ: return o->rotZDeg;
    case ObjectField::metalness: return o->metalness;
    case ObjectField::roughness: return o->roughness;
    }
    return 0;
}

void Studio3DViewModel::setSelectedColor(double r, double g, double b) {
    // A NaN channel becomes 0 and the others are clamped to 0…1.
    auto unit = [](double v) { return std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 1.0); };
    updateSelected([&](Studio3DObject& o) {
        o.colorR = unit(r);
        o.colorG = unit(g);
        o.colorB = unit(b);
    });
    lastAction = QStringLiteral("material3d");
    statusText = QStringLiteral("Material color updated");
}

void Studio3DViewModel::nudgeSelected(double dx, double dy, double dz) {
    // The message writes whole numbers; a delta that has none moves nothing.
    if (!fitsInt64(dx) || !fitsInt64(dy) || !fitsInt64(dz)) {
        statusText = QStringLiteral("Nudge refused · not a usable distance");
        return;
    }
    updateSelected([&](Studio3DObject& o) {
        o.xMM += dx;
        o.yMM += dy;
        o.zMM += dz;
    });
    lastAction = QStringLiteral("nudge3d");
    statusText = QStringLiteral("Nudge · Δ(") + wholeNumber(dx) + QLatin1Char(',') + wholeNumber(dy) +
                 QLatin1Char(',') + wholeNumber(dz) + QStringLiteral(") mm");
}

void Studio3DViewModel::scaleSelected(double factor) {
    // The negated comparison also refuses NaN; a factor of 0.05 or less is ignored. Sizes never
    // fall below 1 mm, so 0.5 on a 1.5 mm side gives 1.
    if (!(factor > 0.05) || !std::isfinite(factor)) return;
    updateSelected([factor](Studio3DObject& o) {
        o.widthMM = std::max(o.widthMM * factor, 1.0);
        o.heightMM = std::max(o.heightMM * factor, 1.0);
        o.depthMM = std::max(o.depthMM * factor, 1.0);
    });
    lastAction = QStringLiteral("scale3d");
    statusText = QString::asprintf("Scale · ×%.2f", factor);
}

void Studio3DViewModel::duplicateSelected() {
    const auto sel = selectedObject();
    if (!sel) return;
    Studio3DObject copy = *sel;
    copy.id = QUuid::createUuid();
    copy.name = sel->name + QStringLiteral(" copy");
    // The 10 mm offset in x and z keeps the copy from sitting exactly over the original; the copy
    // becomes the selection.
    copy.xMM += 10;
    copy.zMM += 10;
    document.mutate([&](Studio3DDocument& d) { d.objects.push_back(copy); });
    selectedID = copy.id;
    rebuildScene(true);
    lastAction = QStringLiteral("duplicate3d");
    statusText = QStringLiteral("Duplicated ") + copy.name;
}

void Studio3DViewModel::deleteSelected() {
    if (!selectedID()) return;
    const QUuid id = *selectedID();
    const auto& objs = document->objects;
    const bool found = std::any_of(objs.begin(), objs.end(), [&](const auto& o) { return o.id == id; });
    // The document changes only when the id is still present. The selection then moves to the last
    // remaining object, or to none when the scene is empty.
    if (found)
        document.mutate([&](Studio3DDocument& d) {
            std::erase_if(d.objects, [&](const Studio3DObject& o) { return o.id == id; });
        });
    if (document->objects.empty()) selectedID = std::nullopt;
    else selectedID = document->objects.back().id;
    rebuildScene(true);
    lastAction = QStringLiteral("delete3d");
    statusText = QStringLiteral("Deleted 3D object");
}

void Studio3DViewModel::clearScene() {
    // An already empty scene produces no document change.
    if (!document->objects.empty()) document.mutate([](Studio3DDocument& d) { d.objects.clear(); });
    selectedID = std::nullopt;
    rebuildScene(true);
    statusText = QStringLiteral("Scene cleared");
    lastAction = QStringLiteral("clear");
}

void Studio3DViewModel::rebuildScene(bool preserveLiveCamera) {
    std::optional<scene3d::Mat4> kept;
    scene3d::SceneView* live = liveSceneView();
    // With preserveLiveCamera, the live view's current camera transform is handed to the builder,
    // so the user's orbit survives the rebuild.
    if (preserveLiveCamera && live && live->pointOfView()) kept = live->pointOfView()->worldTransform();
    // The settings are copied from the published fields at build time, so changing any of them
    // takes effect only after another rebuild.
    StudioScene::Settings s;
    s.cameraDistance = cameraDistance;
    s.cameraAltitude = cameraAltitude;
    s.cameraAzimuth = cameraAzimuth;
    s.ambientIntensity = ambientIntensity;
    s.keyIntensity = keyIntensity;
    s.keyYawDeg = keyYawDeg;
    s.keyPitchDeg = keyPitchDeg;
    s.showGroundGrid = showGroundGrid;
    s.wireframeMode = wireframeMode;
    s.orthographicCamera = orthographicCamera;
    scene = StudioScene::build(document->objects, selectedID(), s, kept);
    if (live) {
        // The live view gets the new scene and is pointed at the camera node named kCameraName.
        live->setScene(scene());
        live->setPointOfView(scene()->rootNode()->childNode(StudioScene::kCameraName, false));
    }
}

void Studio3DViewModel::refreshSelectionHighlight() {
    if (!scene()) return;
    StudioScene::refreshSelectionHighlight(*scene(), document->objects, selectedID());
    // The scene object stays the same; views that draw it need a nudge.
    notifyWillChange();
    notifyChanged();
    if (auto* live = liveSceneView()) emit live->changed();
}

QImage Studio3DViewModel::snapshotPNG(QSize size) const {
    if (!scene() || size.isEmpty()) return {};
    const scene3d::Node* pov = nullptr;
    // Renders through the first direct child of the root that carries a camera; if there is none,
    // pov stays null.
    for (const auto& c : scene()->rootNode()->children())
        if (c->camera) {
            pov = c.get();
            break;
        }
    return scene3d::renderOffscreen(*scene(), pov, size, 4);
}

void Studio3DViewModel::setGroundGrid(bool on) {
    showGroundGrid = on;
    rebuildScene(true);
    lastAction = QStringLiteral("grid3d");
}

void Studio3DViewModel::setWireframe(bool on) {
    wireframeMode = on;
    rebuildScene(true);
    lastAction = QStringLiteral("wireframe3d");
}

void Studio3DViewModel::setOrthographic(bool on) {
    orthographicCamera = on;
    // Rebuilds without keeping the old camera, so the new projection starts fresh. forceBindCamera
    // lets a view bound later adopt it too.
    forceBindCamera = true;
    rebuildScene(false);
    lastAction = QStringLiteral("ortho3d");
    statusText = on ? QStringLiteral("Camera · Orthographic") : QStringLiteral("Camera · Perspective");
}

void Studio3DViewModel::setLight(Published<double>& field, double value) {
    // A NaN value leaves the light as it was.
    if (std::isnan(value)) return;
    field = value;
    rebuildScene(true);
}

void Studio3DViewModel::applyCameraPreset(CameraPreset preset) {
    const CameraPresetValues v = cameraPresetValues(preset);
    cameraDistance = v.distance;
    cameraAltitude = v.altitude;
    cameraAzimuth = v.azimuth;
    // forceBindCamera stays set when there is no live view or no camera node, so bindLiveSceneView
    // applies the preset later.
    forceBindCamera = true;
    rebuildScene(false);
    if (auto* live = liveSceneView()) {
        if (auto cam = scene()->rootNode()->childNode(StudioScene::kCameraName, true)) {
            live->setScene(scene());
            live->setPointOfView(cam);
            forceBindCamera = false;
        }
    }
    lastAction = QStringLiteral("cameraPreset:") + rawValue(preset);
    statusText = QStringLiteral("Camera · ") + title(preset);
}

void Studio3DViewModel::bindLiveSceneView(scene3d::SceneView* view) {
    setLiveSceneView(view);
    if (!view) return;
    // The scene is set only when it differs, so rebinding does not reset the view.
    if (view->scene() != scene()) view->setScene(scene());
    if (forceBindCamera()) {
        if (auto cam = scene()->rootNode()->childNode(StudioScene::kCameraName, true)) view->setPointOfView(cam);
        forceBindCamera = false;
    }
}

bool Studio3DViewModel::pickInView(scene3d::SceneView* view, QPointF point, std::optional<QSizeF> viewSize) {
    scene3d::SceneView offscreen;
    scene3d::SceneView* target = view;
    // Without a view, picking uses a temporary view of the current scene at viewSize, or 640 × 480
    // when none is given, seen through the scene camera.
    if (!target) {
        offscreen.setScene(scene());
        offscreen.setViewSize(viewSize.value_or(QSizeF(640, 480)));
        offscreen.setPointOfView(scene()->rootNode()->childNode(StudioScene::kCameraName, true));
        target = &offscreen;
    }
    // Every hit along the ray: the ring or gizmo in front of an object must not hide it.
    scene3d::HitTestOptions options;
    options.closestOnly = false;
    for (const auto& hit : target->hitTest(point, options)) {
        const scene3d::Node* node = hit.node.get();
        const scene3d::Node* parent = node->parent();
        // Grid, selection ring and gizmo hits are skipped, together with the direct children of
        // the grid and gizmo.
        if (node->name == StudioScene::kGridName || (parent && parent->name == StudioScene::kGridName) ||
            node->name == StudioScene::kRingName || node->name == StudioScene::kGizmoName ||
            (parent && parent->name == StudioScene::kGizmoName))
            continue;
        std::optional<QUuid> hitID;
        // Walks up from the hit node to the first ancestor whose name is the id of a current
        // object; the walk stops at the grid, camera or gizmo.
        for (const scene3d::Node* n = node; n; n = n->parent()) {
            if (n->name == StudioScene::kGridName || n->name == StudioScene::kCameraName ||
                n->name == StudioScene::kGizmoName)
                break;
            const auto id = idFromNodeName(n->name);
            if (id && std::any_of(document->objects.begin(), document->objects.end(),
                                  [&](const auto& o) { return o.id == *id; })) {
                hitID = id;
                break;
            }
        }
        if (!hitID) continue;
        selectObject(hitID);
        lastAction = QStringLiteral("pick3d");
        const auto sel = selectedObject();
        statusText = QStringLiteral("Picked ") + (sel ? sel->name : QStringLiteral("object"));
        return true;
    }
    // A miss in a real view is final; the nearest-object fallback below runs only for
    // temporary-view picks in a non-empty scene.
    if (view || document->objects.empty()) {
        statusText = QStringLiteral("No 3D object under click");
        lastAction = QStringLiteral("pick3d:miss");
        return false;
    }
    const Studio3DObject* nearest = nullptr;
    double best = std::numeric_limits<double>::infinity();
    for (const auto& o : document->objects) {
        // Nearest means closest to the origin in the x-z plane; on equal distances the first
        // object wins. If every distance is NaN, the first object is taken.
        const double dist = std::hypot(o.xMM, o.zMM);
        if (dist < best) {
            best = dist;
            nearest = &o;
        }
    }
    if (!nearest) nearest = &document->objects.front();
    selectObject(nearest->id);
    lastAction = QStringLiteral("pick3d");
    return true;
}

bool Studio3DViewModel::pickAtScreenPoint(QPointF point, QSizeF viewSize) {
    scene3d::SceneView* live = liveSceneView();
    // The point belongs to a view of viewSize: it lands on the same place of
    // a live view of another size, not on the same pixel.
    if (live && !viewSize.isEmpty() && !live->viewSize().isEmpty() && live->viewSize() != viewSize)
        point = QPointF(point.x() * live->viewSize().width() / viewSize.width(),
                        point.y() * live->viewSize().height() / viewSize.height());
    return pickInView(live, point, viewSize);
}

int Studio3DViewModel::objectsAtRisk() const {
    const std::vector<Studio3DObject>& objects = document->objects;
    // Returns 0 only when the objects equal a freshly built tray from the current spec, compared
    // in order and with matching counts. Otherwise every object counts. An empty scene gives 0
    // because its size is 0.
    const std::vector<Studio3DObject> tray = BatteryTray::build(BatteryTray::clamped(document->tray));
    const bool onlyTheTray = std::equal(objects.begin(), objects.end(), tray.begin(), tray.end(),
                                        [](const Studio3DObject& a, Studio3DObject b) {
                                            b.id = a.id;  // a rebuilt tray has new identities
                                            return a == b;
                                        });
    return onlyTheTray ? 0 : int(objects.size());
}

bool Studio3DViewModel::setTrayLength(double BatteryTraySpec::*member, double value) {
    if (const QString problem = BatteryTray::lengthProblem(member, value); !problem.isEmpty()) {
        statusText = problem;
        // The field shows the kept value again.
        notifyChanged();
        return false;
    }
    // The document changes only when the value differs. The scene is not rebuilt here;
    // buildBatteryTray uses the new value.
    if (document->tray.*member != value) document.mutate([&](Studio3DDocument& d) { d.tray.*member = value; });
    return true;
}

void Studio3DViewModel::buildBatteryTray() {
    const BatteryTraySpec t = BatteryTray::clamped(document->tray);
    auto objects = BatteryTray::build(t);
    // Replaces every object; the selected id is left as is and reads as no selection if it named a
    // removed object.
    document.mutate([&](Studio3DDocument& d) { d.objects = std::move(objects); });
    rebuildScene(true);
    statusText = BatteryTray::statusText(t);
    lastAction = QStringLiteral("batteryTray");
}

void Studio3DViewModel::buildTajMahalFull() {
    auto objects = DemoModel::tajMahalFull();
    document.mutate([&](Studio3DDocument& d) { d.objects = std::move(objects); });
    // Set before the rebuild, because rebuildScene copies cameraDistance into the scene settings.
    cameraDistance = 320.0;
    rebuildScene(true);
    // The model has 60 parts, so the message reads "(60 parts)".
    statusText = QStringLiteral("Taj Mahal full model — exterior plaza + interior chamber (") +
                 QString::number(document->objects.size()) + QStringLiteral(" parts) · orbit both");
    lastAction = QStringLiteral("tajMahal");
}

void Studio3DViewModel::exportUSDZ(const QString& path) {
    if (!scene()) return;
    // Encodes on the calling thread and writes the file through the executor. The returned
    // delivery checks self, because the view model may be gone by then; a failed write shows its
    // error as the status.
    const QByteArray bytes = UsdaWriter::usdz(*scene());
    QPointer<Studio3DViewModel> self(this);
    WorkExecutor::standard().run(this, [self, path, bytes]() -> WorkExecutor::Delivery {
        QString error;
        const bool ok = FileOps::writeFileAtomically(path, bytes, &error);
        return [self, ok, path, error] {
            if (!self) return;
            if (!ok) {
                self->statusText = error;
                return;
            }
            self->lastAction = QStringLiteral("exportUSDZ");
            self->statusText = QStringLiteral("Exported USDZ · ") + QFileInfo(path).fileName();
        };
    });
}

bool Studio3DViewModel::sendToEditorAsLayer(ImageEditorViewModel& editor, double scale) {
    if (!editor.hasImage()) {
        statusText = QStringLiteral("Open a photo in Editor first");
        return false;
    }
    const QImage render = snapshotPNG(QSize(1280, 800));
    if (render.isNull()) {
        statusText = QStringLiteral("3D snapshot failed");
        return false;
    }
    // The count is taken before adding, so the message reports the new total. A failed
    // addImageLayer returns false and leaves the status unchanged.
    const std::size_t before = editor.layers().imageLayers->size();
    if (!LayerOps::addImageLayer(editor, render, QPointF(0.55, 0.45), scale)) return false;
    statusText = QStringLiteral("3D render sent to Editor as layer · ") + QString::number(before + 1) +
                 QStringLiteral(" layers");
    lastAction = QStringLiteral("sendToEditor");
    return true;
}
