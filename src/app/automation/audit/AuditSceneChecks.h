#pragma once
// What the live 3D view shows: where its objects are drawn, whether its
// picture has them in it, and the on-screen view the checks read.

#include <QImage>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QUuid>

#include <optional>
#include <utility>
#include <vector>

#include "platform/scene3d/SceneMath.h"

class Studio3DViewModel;
struct VectorDocument;
class Studio3DViewport;
namespace scene3d {
class SceneView;
}

namespace UIAuditRunner {

struct DrawnObject {
    QPointF point;  // view pixels from the top-left
    QUuid id;
};

// Points of a grid over the view where the nearest thing under the pointer is
// one of the studio's objects (not the grid, ring or gizmo), with that object.
std::vector<DrawnObject> objectsInView(const scene3d::SceneView& view, const Studio3DViewModel& studio);
// The objects whose point the view's picture (`grab`, of a view `viewSize`
// points large) shows clearly apart from the scene's `background` colour.
std::vector<DrawnObject> shownIn(const QImage& grab, QSizeF viewSize, const std::vector<DrawnObject>& objects,
                                 QRgb background);
// Points of the same grid where nothing at all is under the pointer.
std::vector<QPointF> emptyInView(const scene3d::SceneView& view);
// Whether the picture shows the scene: at least half of the objects' points
// are shown, and at least half of the empty points show the background.
// The detail counts them.
std::pair<bool, QString> sceneDrawnCheck(const QImage& grab, QSizeF viewSize, const std::vector<DrawnObject>& objects,
                                         const std::vector<QPointF>& emptyPoints, QRgb background);
// Where a camera preset must look from, judged on the camera node the scene
// has: it looks at the tray's centre; "top" looks down on it, "front" and
// "left" see it from low on their sides, "iso" from between them and above,
// "detail" from close by. A preset that left the camera alone fails.
std::pair<bool, QString> cameraPoseCheck(const QString& preset, const scene3d::Vec3& position,
                                         const scene3d::Vec3& forward);
// A pick at a point where `target` is drawn selected that object, and not
// the one a pick that hits nothing falls back on.
std::pair<bool, QString> pickCheck(bool picked, std::optional<QUuid> selected, const QUuid& target,
                                   std::optional<QUuid> fallback);
// The design page holds the flattening made afresh from the same document:
// the same objects in the same places. A refused flattening leaves another page.
std::pair<bool, QString> flattenedPageCheck(const VectorDocument& expected, const VectorDocument& page);

// The visible 3D viewport of the program's windows, or none.
Studio3DViewport* shownStudioViewport();
// What the viewport's OpenGL surface draws now; null without one.
QImage grabViewport(Studio3DViewport& viewport);

}  // namespace UIAuditRunner
