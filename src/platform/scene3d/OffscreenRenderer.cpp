/*
 * Renders a scene once into a multisampled framebuffer on a temporary OpenGL context and offscreen
 * surface, and returns the result as an image. It returns a null image when the size is empty,
 * when no GUI application exists, or when the context, surface or framebuffer can't be made. A
 * fresh GLSceneRenderer is created, used once and released inside the framebuffer's scope.
 */
#include "platform/scene3d/OffscreenRenderer.h"

#include "platform/scene3d/GLSceneRenderer.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>

namespace scene3d {

QImage renderOffscreen(const Scene& scene, const Node* pointOfView, QSize size, int samples) {
    // An offscreen surface needs a QGuiApplication, so a console-only application returns a null
    // image here.
    if (size.isEmpty() || !qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return {};
    QOpenGLContext context;
    if (!context.create()) return {};
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    if (!surface.isValid() || !context.makeCurrent(&surface)) return {};
    QImage image;
    {
        QOpenGLFramebufferObjectFormat format;
        format.setAttachment(QOpenGLFramebufferObject::Depth);
        format.setSamples(samples);
        // The depth attachment lets the renderer's depth testing work; `samples` sets how many
        // samples each pixel gets.
        QOpenGLFramebufferObject fbo(size, format);
        if (fbo.isValid() && fbo.bind()) {
            GLSceneRenderer renderer;
            renderer.render(scene, pointOfView, size);
            // GPU resources are released while this context is still current and before the
            // framebuffer is destroyed at the end of the block.
            renderer.release();
            fbo.release();
            image = fbo.toImage();  // resolves the samples
        }
    }
    context.doneCurrent();
    return image;
}

}  // namespace scene3d
