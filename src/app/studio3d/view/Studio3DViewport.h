#pragma once
#include "platform/scene3d/GLSceneRenderer.h"
#include "platform/scene3d/SceneView.h"

#include <QPointer>
#include <QWidget>

class Studio3DViewModel;

class QOpenGLWidget;

// The live 3D view: draws the studio's scene through the view's own point of
// view, orbits (left drag), pans (right or middle drag, or Shift-drag) and
// zooms (wheel) that point of view only, and turns a click into a pick.
// Drawing is an OpenGL surface inside it; where no OpenGL context can be made
// the area says so and picking still works.
class Studio3DViewport : public QWidget {
    Q_OBJECT
public:
    explicit Studio3DViewport(Studio3DViewModel& studio, QWidget* parent = nullptr);
    ~Studio3DViewport() override;

    // Gives a window not yet shown the OpenGL composition the surface needs,
    // so the surface's arrival later does not make the native window anew.
    static void readyWindow(QWidget* window);

    scene3d::SceneView& sceneView() { return view_; }
    // The same moves the mouse makes, in pixels; tests and automation drive them.
    void orbitBy(QPointF delta);
    void panBy(QPointF delta);
    void zoomBy(double steps);

    // Draws with the current context (the surface's paintGL).
    void renderGL(QSize pixelSize);
    void releaseGL();

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    // The view's own camera: a free copy of the studio camera, made at the first move.
    scene3d::Node& freeCamera();
    void bind();
    void redraw();

    Studio3DViewModel& studio_;
    scene3d::SceneView view_;
    scene3d::GLSceneRenderer renderer_;
    QOpenGLWidget* surface_ = nullptr;
    std::shared_ptr<scene3d::Node> free_;
    scene3d::Vec3 pivot_{0, 10, 0};
    QPointF pressPos_, lastPos_;
    Qt::MouseButton button_ = Qt::NoButton;
    bool dragged_ = false;
};
