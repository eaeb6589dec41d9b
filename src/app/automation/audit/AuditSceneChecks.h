#pragma once
// What the live 3D view shows: where its objects are drawn, whether its
// picture has them in it, and the on-screen view the checks read.

#include <QImage>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QUuid>

#include <utility>
#include <vector>

class Studio3DViewModel;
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
// The visible 3D viewport of the program's windows, or none.
Studio3DViewport* shownStudioViewport();
// What the viewport's OpenGL surface draws now; null without one.
QImage grabViewport(Studio3DViewport& viewport);

}  // namespace UIAuditRunner
