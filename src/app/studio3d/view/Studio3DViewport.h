#pragma once
#include "platform/scene3d/GLSceneRenderer.h"
#include "platform/scene3d/SceneView.h"

#include <QOpenGLWidget>
#include <QPointer>

class Studio3DViewModel;

// The live 3D view: draws the studio's scene through the view's own point of
// view, orbits (left drag), pans (right or middle drag, or Shift-drag) and
// zooms (wheel) that point of view only, and turns a click into a pick.
class Studio3DViewport : public QOpenGLWidget {
    Q_OBJECT
public:
    explicit Studio3DViewport(Studio3DViewModel& studio, QWidget* parent = nullptr);
    ~Studio3DViewport() override;

    scene3d::SceneView& sceneView() { return view_; }
    // The same moves the mouse makes, in pixels; tests and automation drive them.
    void orbitBy(QPointF delta);
    void panBy(QPointF delta);
    void zoomBy(double steps);

protected:
    void initializeGL() override;
    void paintGL() override;
    void resizeGL(int w, int h) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    // The view's own camera: a free copy of the studio camera, made at the first move.
    scene3d::Node& freeCamera();
    void bind();

    Studio3DViewModel& studio_;
    scene3d::SceneView view_;
    scene3d::GLSceneRenderer renderer_;
    std::shared_ptr<scene3d::Node> free_;
    scene3d::Vec3 pivot_{0, 10, 0};
    QPointF pressPos_, lastPos_;
    Qt::MouseButton button_ = Qt::NoButton;
    bool dragged_ = false;
};
