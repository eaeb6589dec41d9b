#include "platform/scene3d/GLSceneRenderer.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

using namespace scene3d;

namespace {

std::shared_ptr<Geometry> redBox(double side) {
    auto g = std::make_shared<Geometry>();
    g->kind = GeometryKind::box;
    g->width = g->height = g->length = side;
    Material m;
    m.lightingModel = LightingModel::constant;
    m.diffuse = {1, 0, 0, 1};
    g->materials = {m};
    return g;
}

// A plain framebuffer of 200 × 200 (colour and depth) bound on the current context.
struct Target {
    QOpenGLFunctions* f;
    GLuint fbo = 0, colour = 0, depth = 0;
    explicit Target(QOpenGLFunctions* fn) : f(fn) {
        f->glGenFramebuffers(1, &fbo);
        f->glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        f->glGenRenderbuffers(1, &colour);
        f->glBindRenderbuffer(GL_RENDERBUFFER, colour);
        f->glRenderbufferStorage(GL_RENDERBUFFER, 0x8058 /* GL_RGBA8 */, 200, 200);
        f->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
        f->glGenRenderbuffers(1, &depth);
        f->glBindRenderbuffer(GL_RENDERBUFFER, depth);
        f->glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, 200, 200);
        f->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    }
    ~Target() {
        f->glBindFramebuffer(GL_FRAMEBUFFER, 0);
        f->glDeleteRenderbuffers(1, &colour);
        f->glDeleteRenderbuffers(1, &depth);
        f->glDeleteFramebuffers(1, &fbo);
    }
    bool complete() const { return f->glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE; }
    // Red of the pixel x right of the left edge on the middle row.
    int redAt(int x) const {
        unsigned char px[4] = {};
        f->glReadPixels(x, 100, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
        return px[0];
    }
};

// A geometry replaced by a new one that the allocator puts at the freed
// address must not be drawn with the old one's cached mesh.
TEST(GLSceneRenderer, AGeometryAtARecycledAddressGetsItsOwnMesh) {
    QOpenGLContext context;
    if (!context.create()) GTEST_SKIP() << "no OpenGL context here (run under Xvfb)";
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    ASSERT_TRUE(context.makeCurrent(&surface));
    Target target(context.functions());
    ASSERT_TRUE(target.complete());
    const QSize size(200, 200);

    Scene scene;
    auto camera = scene3d::Node::make(QStringLiteral("camera"));
    camera->camera = Camera{};
    camera->setPosition({0, 0, 10});
    scene.rootNode()->addChild(camera);
    auto box = scene3d::Node::make(QStringLiteral("box"));
    box->geometry = redBox(1);
    scene.rootNode()->addChild(box);

    GLSceneRenderer renderer;
    renderer.render(scene, camera.get(), size);
    // Two units right of the centre: outside the small box.
    EXPECT_EQ(target.redAt(134), 0);

    const Geometry* before = box->geometry.get();
    box->geometry.reset();
    box->geometry = redBox(6);
    renderer.render(scene, camera.get(), size);
    EXPECT_GT(target.redAt(134), 200)
        << (box->geometry.get() == before ? "same address" : "new address");
    renderer.release();  // the target goes while the context is still current
}

}  // namespace
