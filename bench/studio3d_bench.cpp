// The 3D studio on the 60-part demonstration model: the scene rebuilt from
// the document, one orbit frame of the live viewport (1280 × 800, 4× samples)
// and one 1280 × 800 snapshot with 4× multisampling. Beside the frame and the
// snapshot, a plain OpenGL loop draws the same triangles (tessellated once,
// one buffer pair a mesh, a diffuse shader) through the same kind of surface:
// a multisampled QOpenGLWidget for the frame, a fresh context with a
// multisampled framebuffer read back to an image for the snapshot. Needs an
// OpenGL context: run it under Xvfb (QT_QPA_PLATFORM=xcb), also under
// `taskset -c 0,1`.
#include "BenchSupport.h"

#include "app/studio3d/ops/Studio3DViewModel.h"
#include "app/studio3d/scene/StudioScene.h"
#include "app/studio3d/view/Studio3DViewport.h"
#include "platform/scene3d/RayPicker.h"
#include "platform/scene3d/Tessellator.h"

#include <QApplication>
#include <QMatrix4x4>
#include <QOffscreenSurface>
#include <QOpenGLBuffer>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <QOpenGLWidget>
#include <QElapsedTimer>
#include <QWindow>
#include <QVBoxLayout>

#include <cmath>
#include <cstdio>
#include <memory>

namespace {

// The size of the viewport window, of the snapshot and of the plain side's offscreen framebuffer.
constexpr int kW = 1280, kH = 800;

Studio3DViewModel& studio() {
    // Built once on first call and never deleted; the plain loop's items are collected from this
    // same scene.
    static Studio3DViewModel* s = [] {
        auto* m = new Studio3DViewModel;
        m->buildTajMahalFull();
        return m;
    }();
    return *s;
}

bool glAvailable() {
    // Probed once. A context that cannot be created makes every GL benchmark skip with an error.
    static const bool ok = [] {
        QOpenGLContext probe;
        return probe.create();
    }();
    return ok;
}

// What draws: the driver's renderer string, or "none".
std::string rendererName() {
    // glGetString needs a current context, so a throwaway offscreen surface with the context's own
    // format is made current. Any failure yields "none", and a null string yields "unknown".
    QOpenGLContext context;
    QOffscreenSurface surface;
    if (!context.create()) return "none";
    surface.setFormat(context.format());
    surface.create();
    if (!context.makeCurrent(&surface)) return "none";
    const auto* text = context.functions()->glGetString(GL_RENDERER);
    std::string name = text ? reinterpret_cast<const char*>(text) : "unknown";
    context.doneCurrent();
    return name;
}

// ---- the plain loop's triangles --------------------------------------------------

struct PlainItem {
    // Interleaved, six floats per vertex: x, y, z and then the normal, which is the 24-byte stride
    // draw() uses.
    std::vector<float> data;  // position, normal
    std::vector<std::uint32_t> indices;
    QMatrix4x4 world;
    QVector4D color;
    // Line items are drawn as GL_LINES in flat colour; triangle items are shaded.
    bool lines = false;
};

QMatrix4x4 toQt(const scene3d::Mat4& m) {
    // Both sides index by row and then column, so the copy needs no transpose; doubles narrow to
    // float.
    QMatrix4x4 q;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) q(r, c) = float(m.at(r, c));
    return q;
}

void collect(const scene3d::Node& node, const scene3d::Mat4& parent, std::vector<PlainItem>& out) {
    // A hidden node returns before its children are visited, so its whole subtree is left out.
    if (node.hidden) return;
    // The parent's world matrix sits on the left, so the node's own transform applies first.
    const scene3d::Mat4 world = parent * node.transform();
    if (const auto& g = node.geometry) {
        PlainItem item;
        item.world = toQt(world);
        // Only the first material colours the item; a geometry without materials gets a
        // default-constructed one.
        const scene3d::Material m = g->materials.empty() ? scene3d::Material{} : g->materials.front();
        // Alpha is the diffuse alpha times the transparency factor: 1 × 0.5 gives 0.5, which the
        // blend state in draw() mixes half and half.
        item.color = QVector4D(float(m.diffuse.r), float(m.diffuse.g), float(m.diffuse.b), float(m.diffuse.a * m.transparency));
        if (g->kind == scene3d::GeometryKind::lines) {
            item.lines = true;
            // Line vertices get a dummy normal of (0, 1, 0) to keep the six-float layout; the
            // shader's flat-colour path ignores it.
            for (const auto& v : g->vertices) item.data.insert(item.data.end(), {float(v.x), float(v.y), float(v.z), 0, 1, 0});
            item.indices = g->lineIndices;
        } else {
            // Tessellated here, once, so drawing does no tessellation. Positions and normals are
            // paired by index.
            const scene3d::Mesh mesh = scene3d::tessellate(*g);
            for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
                const auto& p = mesh.positions[i];
                const auto& n = mesh.normals[i];
                item.data.insert(item.data.end(), {float(p.x), float(p.y), float(p.z), float(n.x), float(n.y), float(n.z)});
            }
            item.indices = mesh.triangles;
        }
        out.push_back(std::move(item));
    }
    // Depth-first, so items come in the scene's pre-order, which is the order the buffers are
    // later matched by.
    for (const auto& c : node.children()) collect(*c, world, out);
}

const std::vector<PlainItem>& plainItems() {
    // Collected once from the scene on first call; later scene rebuilds do not change it.
    static const std::vector<PlainItem> items = [] {
        std::vector<PlainItem> v;
        collect(*studio().scene()->rootNode(), scene3d::Mat4{}, v);
        return v;
    }();
    return items;
}

std::size_t triangleCount() {
    std::size_t n = 0;
    // Three indices make a triangle. Line items, with two indices per segment, are left out.
    for (const auto& i : plainItems())
        if (!i.lines) n += i.indices.size() / 3;
    return n;
}

// Positions go through the combined matrix and normals through the normal matrix, so non-uniform
// scaling keeps normals at right angles to the surface.
const char* kPlainVertex = R"(
attribute highp vec3 aPos;
attribute highp vec3 aNormal;
uniform highp mat4 uMvp;
uniform highp mat3 uNormalMat;
varying highp vec3 vNormal;
void main() {
    vNormal = uNormalMat * aNormal;
    gl_Position = uMvp * vec4(aPos, 1.0);
}
)";
// With uConstant set, the colour passes through unlit. Otherwise the abs lights front and back
// faces alike from one fixed direction. Brightness runs from 0.4 at grazing light to 1.2 facing
// it, so d = 0.5 gives 0.8 × the colour.
const char* kPlainFragment = R"(
varying highp vec3 vNormal;
uniform highp vec4 uColor;
uniform int uConstant;
void main() {
    if (uConstant == 1) { gl_FragColor = uColor; return; }
    highp float d = abs(dot(normalize(vNormal), normalize(vec3(0.4, 0.8, 0.45))));
    gl_FragColor = vec4(uColor.rgb * (0.4 + 0.8 * d), uColor.a);
}
)";

// The plain loop: buffers made once a context, then one draw call an item.
class PlainRenderer {
public:
    bool init() {
        // Needs a current context. Attribute locations are bound before linking so that 0 and 1
        // match the setAttributeBuffer calls in draw(). On a compile or link failure it returns
        // false before any buffer is made.
        if (!program_.addShaderFromSourceCode(QOpenGLShader::Vertex, kPlainVertex) ||
            !program_.addShaderFromSourceCode(QOpenGLShader::Fragment, kPlainFragment))
            return false;
        program_.bindAttributeLocation("aPos", 0);
        program_.bindAttributeLocation("aNormal", 1);
        if (!program_.link()) return false;
        // One vertex buffer and one index buffer per item, in plainItems() order, so buffers_[i]
        // belongs to items[i].
        for (const auto& item : plainItems()) {
            auto b = std::make_unique<Buffers>();
            b->vertices.create();
            b->vertices.bind();
            // Sizes are in bytes (the float count times 4), passed as int.
            b->vertices.allocate(item.data.data(), int(item.data.size() * sizeof(float)));
            b->indices.create();
            b->indices.bind();
            b->indices.allocate(item.indices.data(), int(item.indices.size() * sizeof(std::uint32_t)));
            buffers_.push_back(std::move(b));
        }
        return true;
    }

    void draw(const QMatrix4x4& viewProj, QSize size) {
        // Needs the context that init() ran in to be current, with the target framebuffer bound.
        // The viewport covers the given pixel size.
        QOpenGLFunctions* f = QOpenGLContext::currentContext()->functions();
        f->glViewport(0, 0, size.width(), size.height());
        // Dark grey clear. The depth test lets nearer triangles win, and alpha blending mixes
        // items whose alpha is below 1.
        f->glClearColor(0.12f, 0.12f, 0.12f, 1);
        f->glEnable(GL_DEPTH_TEST);
        f->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        f->glEnable(GL_BLEND);
        f->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        program_.bind();
        program_.enableAttributeArray(0);
        program_.enableAttributeArray(1);
        const auto& items = plainItems();
        for (std::size_t i = 0; i < items.size(); ++i) {
            const PlainItem& item = items[i];
            // Per item: the combined matrix, a normal matrix from the world's upper 3 × 3, the
            // colour, and the flat-colour switch for lines.
            program_.setUniformValue("uMvp", viewProj * item.world);
            program_.setUniformValue("uNormalMat", item.world.normalMatrix());
            program_.setUniformValue("uColor", item.color);
            program_.setUniformValue("uConstant", item.lines ? 1 : 0);
            // The vertex buffer must be bound before setAttributeBuffer, whose offsets refer to
            // the bound buffer. The index buffer is bound for glDrawElements.
            buffers_[i]->vertices.bind();
            buffers_[i]->indices.bind();
            program_.setAttributeBuffer(0, GL_FLOAT, 0, 3, 6 * sizeof(float));
            // Normals start 3 floats (12 bytes) into each 24-byte vertex.
            program_.setAttributeBuffer(1, GL_FLOAT, 3 * sizeof(float), 3, 6 * sizeof(float));
            // nullptr means offset 0 into the bound index buffer.
            f->glDrawElements(item.lines ? GL_LINES : GL_TRIANGLES, GLsizei(item.indices.size()), GL_UNSIGNED_INT, nullptr);
        }
        program_.release();
    }

private:
    struct Buffers {
        QOpenGLBuffer vertices{QOpenGLBuffer::VertexBuffer};
        QOpenGLBuffer indices{QOpenGLBuffer::IndexBuffer};
    };
    QOpenGLShaderProgram program_;
    std::vector<std::unique_ptr<Buffers>> buffers_;
};

// The studio camera's projection and an orbit about the model's centre.
QMatrix4x4 orbitViewProj(double angle, QSize size) {
    // The camera node is looked up by the scene's camera name and must exist.
    const auto cam = studio().scene()->rootNode()->childNode(StudioScene::kCameraName, true);
    // The aspect is width over height, 1280 / 800 = 1.6 at the window size.
    const QMatrix4x4 proj = toQt(scene3d::projectionMatrix(*cam, double(size.width()) / size.height()));
    const scene3d::Vec3 pos = cam->worldTransform().translationPart();
    const scene3d::Vec3 pivot{0, 10, 0};
    // The orbit keeps the camera's height and its horizontal distance from the pivot (0, 10, 0).
    // Angle 0 puts the eye on the pivot's +z side, and the angle turns it about the y axis.
    const double r = std::hypot(pos.x - pivot.x, pos.z - pivot.z);
    QMatrix4x4 view;
    view.lookAt(QVector3D(float(pivot.x + r * std::sin(angle)), float(pos.y), float(pivot.z + r * std::cos(angle))),
                QVector3D(float(pivot.x), float(pivot.y), float(pivot.z)), QVector3D(0, 1, 0));
    return proj * view;
}

class PlainWidget : public QOpenGLWidget {
public:
    PlainWidget() {
        // Four samples and a 24-bit depth buffer are set in the constructor, before the widget is
        // first shown, as QOpenGLWidget requires for its format to take effect.
        QSurfaceFormat fmt = format();
        fmt.setSamples(4);
        fmt.setDepthBufferSize(24);
        setFormat(fmt);
    }
    ~PlainWidget() override {
        // GL buffers and the program must be freed with their own context current, hence
        // makeCurrent around the reset.
        makeCurrent();
        renderer_.reset();
        doneCurrent();
    }
    // In radians; the plain snapshot uses the same 0.7.
    double angle = 0.7;
    void drawFrame(QSize px) {
        // Draws nothing when initialisation failed and renderer_ was reset.
        if (renderer_) renderer_->draw(orbitViewProj(angle, px), px);
    }

protected:
    void initializeGL() override {
        // Built once the widget's context exists and is current, which initializeGL guarantees.
        renderer_ = std::make_unique<PlainRenderer>();
        if (!renderer_->init()) renderer_.reset();
    }
    void paintGL() override {
        // Sizes are in device pixels, so 1280 × 800 at a ratio of 2 draws 2560 × 1600.
        const qreal dpr = devicePixelRatioF();
        drawFrame(QSize(int(width() * dpr), int(height() * dpr)));
    }

private:
    std::unique_ptr<PlainRenderer> renderer_;
};

// A shown top-level of 1280 × 800 holding the surface.
std::unique_ptr<QWidget> windowFor(QWidget* child) {
    auto window = std::make_unique<QWidget>();
    // The layout reparents the child into the window, which then owns it and deletes it along with
    // itself.
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
    window->resize(kW, kH);
    window->show();
    QElapsedTimer t;
    t.start();
    // Waits up to 5 s, in 50 ms event slices, for the window to be exposed. After the timeout the
    // window is returned anyway.
    while (!(window->windowHandle() && window->windowHandle()->isExposed()) && t.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    // One more pass handles events queued around the exposure.
    QApplication::processEvents();
    return window;
}

// One frame drawn into the surface's multisampled framebuffer, exactly as
// its paintGL draws it, and finished on the GPU side. Qt's composition of
// the surface into the window comes on top, the same for both sides.
template <typename Draw>
void frame(QOpenGLWidget* surface, Draw&& draw) {
    // makeCurrent on a QOpenGLWidget also binds its framebuffer, so draw() renders where paintGL
    // would.
    surface->makeCurrent();
    const qreal dpr = surface->devicePixelRatioF();
    draw(QSize(int(surface->width() * dpr), int(surface->height() * dpr)));
    // glFinish blocks until the GPU is done, so the time covers the drawing itself and not only
    // its submission.
    surface->context()->functions()->glFinish();
    surface->doneCurrent();
}

// ---- benchmarks --------------------------------------------------------------------

void BM_RebuildDemoScene(benchmark::State& state) {
    for (auto _ : state) {
        // Each iteration rebuilds the whole scene from the document.
        studio().rebuildScene(false);
        benchmark::DoNotOptimize(studio().scene().get());
    }
}

void BM_OrbitFrame_Ours(benchmark::State& state) {
    if (!glAvailable()) return state.SkipWithError("no OpenGL context (run under Xvfb)");
    // Plain new: windowFor's layout makes the window its owner, and the window is destroyed when
    // the benchmark returns.
    auto* viewport = new Studio3DViewport(studio());
    const auto window = windowFor(viewport);
    // The viewport's OpenGL surface is a child found at run time; without one there is nothing to
    // time.
    auto* surface = viewport->findChild<QOpenGLWidget*>();
    if (!surface) return state.SkipWithError("the viewport has no OpenGL surface");
    const auto draw = [viewport](QSize px) { viewport->renderGL(px); };
    frame(surface, draw);  // meshes uploaded before the first timed frame
    for (auto _ : state) {
        // The camera moves before each frame, so every timed frame draws a new view.
        viewport->orbitBy(QPointF(3, 0));
        frame(surface, draw);
    }
}

void BM_OrbitFrame_Plain(benchmark::State& state) {
    if (!glAvailable()) return state.SkipWithError("no OpenGL context (run under Xvfb)");
    auto* widget = new PlainWidget;
    const auto window = windowFor(widget);
    const auto draw = [widget](QSize px) { widget->drawFrame(px); };
    frame(widget, draw);
    for (auto _ : state) {
        // 0.03 radians per frame on the plain side.
        widget->angle += 0.03;
        frame(widget, draw);
    }
}

void BM_Snapshot_Ours(benchmark::State& state) {
    if (!glAvailable()) return state.SkipWithError("no OpenGL context (run under Xvfb)");
    for (auto _ : state) {
        // Each iteration produces the whole 1280 × 800 snapshot; a null image ends the benchmark
        // with an error.
        const QImage image = studio().snapshotPNG(QSize(kW, kH));
        if (image.isNull()) return state.SkipWithError("the snapshot failed");
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_Snapshot_Plain(benchmark::State& state) {
    if (!glAvailable()) return state.SkipWithError("no OpenGL context (run under Xvfb)");
    // Computed once, at the plain widget's starting angle of 0.7, so only the snapshot work is
    // inside the loop.
    const QMatrix4x4 viewProj = orbitViewProj(0.7, QSize(kW, kH));
    for (auto _ : state) {
        // Everything is made afresh each iteration: context, offscreen surface, multisampled
        // framebuffer with depth, shaders and buffers, then the draw and the read-back.
        QOpenGLContext context;
        context.create();
        QOffscreenSurface surface;
        surface.setFormat(context.format());
        surface.create();
        context.makeCurrent(&surface);
        QImage image;
        {
            QOpenGLFramebufferObjectFormat format;
            format.setAttachment(QOpenGLFramebufferObject::Depth);
            format.setSamples(4);
            // Four samples with a depth attachment, matching the orbit frame's surface format.
            QOpenGLFramebufferObject fbo(QSize(kW, kH), format);
            fbo.bind();
            {
                // The renderer lives in its own scope, so its GL objects are freed while the
                // context is still current and before the framebuffer is released.
                PlainRenderer renderer;
                if (!renderer.init()) return state.SkipWithError("plain shader failed");
                renderer.draw(viewProj, QSize(kW, kH));
            }
            fbo.release();
            // toImage reads the multisampled framebuffer back into a QImage.
            image = fbo.toImage();
        }
        context.doneCurrent();
        benchmark::DoNotOptimize(image.constBits());
    }
}

QUILMAR_BENCH(BM_RebuildDemoScene);
QUILMAR_BENCH(BM_OrbitFrame_Ours);
QUILMAR_BENCH(BM_OrbitFrame_Plain);
QUILMAR_BENCH(BM_Snapshot_Ours);
QUILMAR_BENCH(BM_Snapshot_Plain);

}  // namespace

int main(int argc, char** argv) {
    // QApplication rather than QGuiApplication, because the viewport and the plain widget are
    // widgets.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    // A name missing from the collector reads as -1, so its ratio or line below is not printed.
    const auto ms = [&](const std::string& name) {
        const auto i = collector.ms.find(name);
        return i == collector.ms.end() ? -1.0 : i->second;
    };
    const auto ratio = [&](const char* label, const std::string& a, const std::string& b) {
        const double x = ms(a), y = ms(b);
        // Both times must exist, and the divisor must be positive.
        if (x < 0 || y <= 0) return;
        std::printf("ratio %-34s ours %8.2f ms / plain GL %8.2f ms = %.2f\n", label, x, y, x / y);
    };
    // The counts come from the document, the collected plain items and their triangles.
    // rendererName() makes another throwaway context to ask the driver.
    std::printf("\nDemonstration model: %zu objects, %zu draw items, %zu triangles; renderer: %s\n",
                studio().document->objects.size(), plainItems().size(), triangleCount(), rendererName().c_str());
    if (const double r = ms("BM_RebuildDemoScene"); r >= 0) std::printf("scene rebuild of the demo model: %.2f ms\n", r);
    ratio("orbit frame 1280x800 4x MSAA", "BM_OrbitFrame_Ours", "BM_OrbitFrame_Plain");
    ratio("snapshot 1280x800 4x MSAA", "BM_Snapshot_Ours", "BM_Snapshot_Plain");
    // 1000 / 60 = 16.67 ms is the frame a 60 Hz display allows.
    if (const double o = ms("BM_OrbitFrame_Ours"); o >= 0)
        std::printf("orbit frame %.2f ms against the 60 Hz frame of 16.67 ms: %s\n", o, o <= 1000.0 / 60 ? "within" : "over");
    // Shutdown comes only after the report, which still reads the studio and the plain items.
    benchmark::Shutdown();
    return 0;
}
