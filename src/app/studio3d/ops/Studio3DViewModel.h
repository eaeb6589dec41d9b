#pragma once
#include "app/studio3d/model/Studio3DDocument.h"
#include "platform/observation/ObservableObject.h"
#include "platform/observation/Published.h"
#include "platform/scene3d/SceneView.h"

#include <QImage>
#include <QPointer>
#include <QSize>

#include <functional>
#include <memory>
#include <optional>

class ImageEditorViewModel;

// The 3D studio's state object: one per run, owned by AppViewModel. It holds
// the document, the scene built from it, the camera, light and view settings,
// the selection and the module's status line and action tag.
class Studio3DViewModel : public ObservableObject {
    Q_OBJECT
public:
    enum class CameraPreset { iso, front, top, left, detail };
    enum class FlattenMode { top, battery, unfold };
    // The selected-object number fields, each with its own clamp.
    enum class ObjectField { x, y, z, width, height, depth, rotX, rotY, rotZ, metalness, roughness };

    explicit Studio3DViewModel(QObject* parent = nullptr);
    ~Studio3DViewModel() override;

    Published<Studio3DDocument> document{this, {}};
    Published<QString> statusText{this, QStringLiteral("3D Studio — build models, flatten to 2D laser (mm)")};
    Published<QString> lastAction{this, {}};
    // Writes the battery tray's laser cut sheet in the laser format at
    // `formatIndex` (the writers' catalogue order) to `path`, throwing the
    // writer's error. Set by the module that owns the vector writers; empty
    // while none does.
    std::function<void(int formatIndex, const QString& path)> laserExporter;
    Published<std::optional<QUuid>> selectedID{this, std::nullopt};
    Published<std::shared_ptr<scene3d::Scene>> scene{this, nullptr};
    Published<double> cameraDistance{this, 180.0};
    Published<double> cameraAltitude{this, 0.55};
    Published<double> cameraAzimuth{this, 0.7};
    Published<double> ambientIntensity{this, 400.0};
    Published<double> keyIntensity{this, 800.0};
    Published<double> keyYawDeg{this, 35.0};
    Published<double> keyPitchDeg{this, -40.0};
    Published<bool> showGroundGrid{this, true};
    Published<bool> wireframeMode{this, false};
    Published<bool> orthographicCamera{this, false};
    Published<bool> forceBindCamera{this, false};

    // Weak: the view host binds and releases it; it never keeps a view alive.
    scene3d::SceneView* liveSceneView() const { return liveSceneView_.data(); }
    void setLiveSceneView(scene3d::SceneView* view);

    std::optional<Studio3DObject> selectedObject() const;

    // Objects
    void addPrimitive(Studio3DPrimitive kind);
    void selectObject(std::optional<QUuid> id);
    void updateSelected(const std::function<void(Studio3DObject&)>& mutate);
    // A committed number field of the selected object; NaN is refused.
    void setSelectedField(ObjectField field, double value);
    double selectedFieldValue(ObjectField field) const;
    void setSelectedColor(double r, double g, double b);
    void nudgeSelected(double dx, double dy, double dz);
    void scaleSelected(double factor);
    void duplicateSelected();
    void deleteSelected();
    void clearScene();
    // Objects that clearing or rebuilding the scene would lose: none while
    // the scene is empty or is exactly the tray its parameters build.
    int objectsAtRisk() const;

    // Scene
    void rebuildScene(bool preserveLiveCamera);
    void refreshSelectionHighlight();
    // Offscreen render through "studioCamera"; null when no renderer is available.
    QImage snapshotPNG(QSize size = QSize(1280, 800)) const;

    // View toggles as the screen (and the automation) switch them.
    void setGroundGrid(bool on);
    void setWireframe(bool on);
    void setOrthographic(bool on);
    void setLight(Published<double>& field, double value);

    // Camera, live view, picking
    void applyCameraPreset(CameraPreset preset);
    void bindLiveSceneView(scene3d::SceneView* view);
    bool pickInView(scene3d::SceneView* view, QPointF point, std::optional<QSizeF> viewSize = std::nullopt);
    // A point of a view of viewSize: on the live view when one is bound (at
    // the same place, whatever its size), else on an offscreen view that size.
    bool pickAtScreenPoint(QPointF point, QSizeF viewSize = QSizeF(640, 480));

    // Writes the scene (objects, camera, lights) as a USDZ package; the write
    // runs on a worker and its outcome lands in the status line.
    void exportUSDZ(const QString& path);

    // An offscreen render of the scene as a new image layer of the open photo,
    // `scale` of its width wide, centred at (0.55, 0.45). True when placed.
    bool sendToEditorAsLayer(ImageEditorViewModel& editor, double scale = 0.42);

    // Battery tray and demonstration model
    // A tray length typed into its field. A value the tray cannot be built
    // with is refused, with a status naming the limits, so the files written
    // later hold what the field shows. True when taken.
    bool setTrayLength(double BatteryTraySpec::*member, double value);
    void buildBatteryTray();
    void buildTajMahalFull();

private:
    Studio3DObject* findSelected();
    QPointer<scene3d::SceneView> liveSceneView_;
};

template <>
struct EnumTraits<Studio3DViewModel::CameraPreset> {
    static std::span<const EnumCase<Studio3DViewModel::CameraPreset>> cases();
    static constexpr bool hasSystemImage = false;
};
template <>
struct EnumTraits<Studio3DViewModel::FlattenMode> {
    static std::span<const EnumCase<Studio3DViewModel::FlattenMode>> cases();
    static constexpr bool hasSystemImage = false;
};

struct CameraPresetValues {
    double distance, altitude, azimuth;
};
CameraPresetValues cameraPresetValues(Studio3DViewModel::CameraPreset preset);
