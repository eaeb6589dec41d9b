/*
 * A Qt widget that shows the studio's scene through its own SceneView and moves that view's camera
 * with the mouse. When an OpenGL context can be created, a child Surface fills the widget and
 * forwards paintGL to renderGL and its destruction to releaseGL, while mouse events fall through
 * it to this widget; otherwise paintEvent draws a notice. Press, move and release accumulate a
 * drag that becomes orbitBy or panBy, or, without a drag, a pick through the view model, and the
 * wheel becomes zoomBy. The first move swaps in a private copy of the camera (free_), so the moves
 * never touch the scene's camera node, and all of them turn around or shift pivot_.
 */
#include "app/studio3d/view/Studio3DViewport.h"

#include "app/studio3d/ops/Studio3DViewModel.h"
#include "app/studio3d/scene/StudioScene.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QPainter>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

using namespace scene3d;

namespace {
// Tries once per process to create a context; the static caches the answer, so the constructor and
// readyWindow always agree and later calls cost nothing.
bool openGLAvailable() {
    static const bool available = [] {
        QOpenGLContext probe;
        return probe.create();
    }();
    return available;
}

// The OpenGL surface; mouse events pass through to the viewport.
class Surface : public QOpenGLWidget {
public:
    // Multisampling and a depth buffer are requested before the surface is first shown; the
    // transparent attribute lets presses, drags and the wheel reach the owning Studio3DViewport.
    explicit Surface(Studio3DViewport* owner) : QOpenGLWidget(owner), owner_(owner) {
        QSurfaceFormat fmt = format();
        fmt.setSamples(4);
        fmt.setDepthBufferSize(24);
        setFormat(fmt);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // The context is made current so the renderer can free its GL objects while their context is
    // bound; the owner is still whole here because its destructor deletes the surface explicitly.
    ~Surface() override {
        makeCurrent();
        owner_->releaseGL();
        doneCurrent();
    }

protected:
    // width() and height() are logical pixels; scaling by the device pixel ratio gives the
    // framebuffer size, e.g. 400x300 at ratio 2 renders 800x600.
    void paintGL() override {
        const qreal dpr = devicePixelRatioF();
        owner_->renderGL(QSize(int(width() * dpr), int(height() * dpr)));
    }

private:
    Studio3DViewport* owner_;
};
}  // namespace

// The layout exists only with a surface; without OpenGL the widget paints itself. The view starts
// at 640x480 until the first resize gives the real size, and the camera named kCameraName,
// searched recursively, becomes the first point of view when present.
Studio3DViewport::Studio3DViewport(Studio3DViewModel& studio, QWidget* parent)
    : QWidget(parent), studio_(studio) {
    setMinimumSize(200, 160);
    if (openGLAvailable()) {
        surface_ = new Surface(this);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(surface_);
    }
    view_.setViewSize(QSizeF(640, 480));
    bind();
    if (auto cam = studio_.scene()->rootNode()->childNode(StudioScene::kCameraName, true)) view_.setPointOfView(cam);
    // Every studio change rebinds, since the scene may have been replaced, and then repaints.
    connect(&studio_, &ObservableObject::changed, this, [this] {
        bind();
        redraw();
    });
    connect(&view_, &SceneView::changed, this, [this] { redraw(); });
}

void Studio3DViewport::readyWindow(QWidget* window) {
    // Off screen there is no window to keep; the fake platforms draw without OpenGL.
    const QString platform = QGuiApplication::platformName();
    // No window, the offscreen and minimal platforms, or no OpenGL at all: no marker is added.
    if (!window || platform == QLatin1String("offscreen") || platform == QLatin1String("minimal") || !openGLAvailable())
        return;
    // A hidden OpenGL child: never drawn, it only tells the window how it composes.
    auto* marker = new QOpenGLWidget(window);
    marker->setObjectName(QStringLiteral("openGLComposition"));
    marker->setAttribute(Qt::WA_TransparentForMouseEvents);
    marker->setFocusPolicy(Qt::NoFocus);
    marker->setGeometry(0, 0, 1, 1);
    marker->hide();
}

// The live view is cleared only if it is still this one, so a viewport registered later stays
// registered.
Studio3DViewport::~Studio3DViewport() {
    if (studio_.liveSceneView() == &view_) studio_.setLiveSceneView(nullptr);
    delete surface_;
}

void Studio3DViewport::redraw() {
    if (surface_) surface_->update();
    else update();
}

void Studio3DViewport::releaseGL() { renderer_.release(); }

void Studio3DViewport::renderGL(QSize pixelSize) {
    // Nothing is drawn until the view has a scene; the point of view may be empty and is passed as
    // a null pointer then.
    if (view_.scene()) renderer_.render(*view_.scene(), view_.pointOfView().get(), pixelSize);
}

void Studio3DViewport::paintEvent(QPaintEvent*) {
    // With a surface the child covers the widget, so only the no-OpenGL case paints here.
    if (surface_) return;
    QPainter p(this);
    p.fillRect(rect(), QColor::fromRgbF(0.12f, 0.12f, 0.12f));
    p.setPen(QColor(160, 160, 160));
    p.drawText(rect(), Qt::AlignCenter, QStringLiteral("The 3D view needs OpenGL, which is not available here"));
}

void Studio3DViewport::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // The view keeps the size in logical pixels, which panBy uses to turn pixels into scene units.
    view_.setViewSize(QSizeF(width(), height()));
}

// Registers view_ as the live view on every call, sets the scene only when it differs, and takes
// the studio camera only while the view has no point of view, so a free camera in use is kept.
void Studio3DViewport::bind() {
    studio_.bindLiveSceneView(&view_);
    if (view_.scene() != studio_.scene()) view_.setScene(studio_.scene());
    if (!view_.pointOfView())
        if (auto cam = studio_.scene()->rootNode()->childNode(StudioScene::kCameraName, true))
            view_.setPointOfView(cam);
}

// free_ is reused while it is still the point of view; otherwise a new node copies the current
// camera and world transform, so the first drag starts from the same picture, or takes a default
// Camera when there is none.
Node& Studio3DViewport::freeCamera() {
    const auto& pov = view_.pointOfView();
    if (pov && pov == free_) return *free_;
    free_ = Node::make();
    if (pov) {
        free_->camera = pov->camera;
        free_->setTransform(pov->worldTransform());
    } else {
        free_->camera = Camera{};
    }
    view_.setPointOfView(free_);
    return *free_;
}

void Studio3DViewport::orbitBy(QPointF delta) {
    Node& cam = freeCamera();
    const Mat4 world = cam.transform();
    Vec3 offset = world.translationPart() - pivot_;
    // 0.01 radians per pixel: a 100 px drag turns one radian. Yaw turns the offset from the pivot
    // about world Y, and the right axis is turned by the same yaw so pitch tilts about the current
    // horizontal.
    const double yaw = -delta.x() * 0.01, pitch = -delta.y() * 0.01;
    offset = Mat4::rotationY(yaw).transformDirection(offset);
    const Vec3 right = Mat4::rotationY(yaw).transformDirection(world.transformDirection({1, 0, 0})).normalized();
    // Rodrigues' rotation about the camera's right axis; stop short of the poles.
    const Vec3 rotated = offset * std::cos(pitch) + right.cross(offset) * std::sin(pitch) +
                         right * (right.dot(offset) * (1 - std::cos(pitch)));
    // The pitch is dropped when the new offset would lie within about 5.7 degrees of straight up
    // or down (|y| at least 0.995), so the camera never crosses a pole.
    if (std::abs(rotated.normalized().y) < 0.995) offset = rotated;
    cam.setPosition(pivot_ + offset);
    cam.look(pivot_);
    redraw();
}

void Studio3DViewport::panBy(QPointF delta) {
    Node& cam = freeCamera();
    const Mat4 world = cam.transform();
    const Vec3 pos = world.translationPart();
    const double distance = (pos - pivot_).length();
    const double h = std::max(1.0, view_.viewSize().height());
    // Pixels become scene units at the pivot's distance: 2·d·tan(fov/2)/h, e.g. d=100, fov=60,
    // h=480 gives about 0.24 units per pixel; orthographic uses 2·scale/h. h is floored at 1 to
    // avoid dividing by zero.
    const double unitsPerPixel =
        cam.camera && cam.camera->usesOrthographicProjection
            ? 2 * cam.camera->orthographicScale / h
            : 2 * distance * std::tan((cam.camera ? cam.camera->fieldOfView : 60) * M_PI / 360) / h;
    const Vec3 move = world.transformDirection({1, 0, 0}) * (-delta.x() * unitsPerPixel) +
                      world.transformDirection({0, 1, 0}) * (delta.y() * unitsPerPixel);
    Mat4 moved = world;
    // Only the translation column changes, so the orientation stays; the pivot moves by the same
    // amount so a later orbit circles the new centre.
    moved.at(0, 3) += move.x, moved.at(1, 3) += move.y, moved.at(2, 3) += move.z;
    cam.setTransform(moved);
    pivot_ = pivot_ + move;
    redraw();
}

void Studio3DViewport::zoomBy(double steps) {
    Node& cam = freeCamera();
    // Each step scales by 0.9, so two steps give 0.81. The orthographic scale floors at 1; the
    // perspective distance is clamped to 2..1900, e.g. 2.1 after one step would be 1.89 and
    // becomes 2. With the camera on the pivot (length 0) it stays put.
    const double factor = std::pow(0.9, steps);
    if (cam.camera && cam.camera->usesOrthographicProjection) {
        cam.camera->orthographicScale = std::max(1.0, cam.camera->orthographicScale * factor);
    } else {
        const Vec3 offset = cam.transform().translationPart() - pivot_;
        const double len = offset.length();
        const double next = std::clamp(len * factor, 2.0, 1900.0);
        if (len > 0) {
            Mat4 m = cam.transform();
            const Vec3 p = pivot_ + offset * (next / len);
            m.at(0, 3) = p.x, m.at(1, 3) = p.y, m.at(2, 3) = p.z;
            cam.setTransform(m);
        }
    }
    redraw();
}


void Studio3DViewport::mousePressEvent(QMouseEvent* e) {
    pressPos_ = lastPos_ = e->position();
    button_ = e->button();
    // A new press clears the drag flag, so its release can count as a click.
    dragged_ = false;
}

void Studio3DViewport::mouseMoveEvent(QMouseEvent* e) {
    if (button_ == Qt::NoButton) return;
    const QPointF delta = e->position() - lastPos_;
    lastPos_ = e->position();
    // lastPos_ advances even inside the 4-pixel dead zone, so a shaky click stays a pick and the
    // first drag step moves only by the latest delta.
    if (!dragged_ && (e->position() - pressPos_).manhattanLength() < 4) return;
    dragged_ = true;
    const bool pan = button_ == Qt::RightButton || button_ == Qt::MiddleButton ||
                     (e->modifiers() & Qt::ShiftModifier);
    if (pan) panBy(delta);
    else orbitBy(delta);
}

void Studio3DViewport::mouseReleaseEvent(QMouseEvent* e) {
    // Only a left press that never dragged picks; button_ is reset first so later moves without a
    // press are ignored.
    const bool click = !dragged_ && button_ == Qt::LeftButton;
    button_ = Qt::NoButton;
    if (click) studio_.pickInView(&view_, e->position());
}

void Studio3DViewport::wheelEvent(QWheelEvent* e) {
    // 120 angle units make one notch, so one wheel notch forward is one step closer.
    zoomBy(e->angleDelta().y() / 120.0);
    e->accept();
}
