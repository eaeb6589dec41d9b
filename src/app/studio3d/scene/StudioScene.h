#pragma once
// Turns the 3D document and the studio's view settings into a scene: two
// lights, the optional ground grid, one node per object and the camera
// "studioCamera". The scene is rebuilt whole on every change; a selection
// change only swaps the selection ring.

#include "app/studio3d/model/Studio3DDocument.h"
#include "platform/scene3d/SceneGraph.h"

namespace StudioScene {

inline const QString kCameraName = QStringLiteral("studioCamera");
inline const QString kGridName = QStringLiteral("groundGrid");
inline const QString kGizmoName = QStringLiteral("axisGizmo");
inline const QString kRingName = QStringLiteral("selectionRing");
constexpr double kBackgroundWhite = 0.12;

struct Settings {
    double cameraDistance = 180, cameraAltitude = 0.55, cameraAzimuth = 0.7;
    double ambientIntensity = 400, keyIntensity = 800, keyYawDeg = 35, keyPitchDeg = -40;
    bool showGroundGrid = true, wireframeMode = false, orthographicCamera = false;
};

// Where the stored camera values put the camera; it looks at (0, 10, 0).
scene3d::Vec3 cameraPosition(double distance, double altitude, double azimuth);
double orthographicScale(double distance);

// A new scene; `keptCameraWorld` (the live view's pose) overrides the placement.
std::shared_ptr<scene3d::Scene> build(const std::vector<Studio3DObject>& objects, std::optional<QUuid> selectedID,
                                      const Settings& settings,
                                      const std::optional<scene3d::Mat4>& keptCameraWorld = std::nullopt);

// The node of one object, with its ring and gizmo when it is the selected one.
std::shared_ptr<scene3d::Node> makeNode(const Studio3DObject& object, bool selected, bool wireframe);

// Moves the ring to the selected object in an existing scene; the gizmo stays.
void refreshSelectionHighlight(scene3d::Scene& scene, const std::vector<Studio3DObject>& objects,
                               std::optional<QUuid> selectedID);

}  // namespace StudioScene
