#pragma once
// What a view of a scene holds, apart from drawing: the scene it shows, the
// node it looks through and its size. On-screen viewports own one; an
// offscreen one answers hit tests without a window.

#include "platform/scene3d/RayPicker.h"

#include <QObject>

namespace scene3d {

class SceneView : public QObject {
    Q_OBJECT
public:
    explicit SceneView(QObject* parent = nullptr) : QObject(parent) {}

    const std::shared_ptr<Scene>& scene() const { return scene_; }
    void setScene(std::shared_ptr<Scene> scene);
    const std::shared_ptr<Node>& pointOfView() const { return pointOfView_; }
    void setPointOfView(std::shared_ptr<Node> node);
    QSizeF viewSize() const { return size_; }
    void setViewSize(QSizeF size);

    // Nearest hits under a view point (pixels from the top-left); none without a point of view.
    std::vector<HitResult> hitTest(QPointF point, const HitTestOptions& options = {}) const;

signals:
    void changed();

private:
    std::shared_ptr<Scene> scene_;
    std::shared_ptr<Node> pointOfView_;
    QSizeF size_{640, 480};
};

}  // namespace scene3d
