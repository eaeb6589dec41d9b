#pragma once
// Draws a scene graph with the current OpenGL context: lit primitives
// (opaque first, then translucent ones back to front), constant-colour lines,
// wireframe materials as polygon lines. Meshes come from the shared tessellator
// and stay on the GPU while the same scene is drawn again.

#include "platform/scene3d/SceneGraph.h"

#include <QSize>

#include <memory>

namespace scene3d {

class GLSceneRenderer {
public:
    GLSceneRenderer();
    ~GLSceneRenderer();
    GLSceneRenderer(const GLSceneRenderer&) = delete;
    GLSceneRenderer& operator=(const GLSceneRenderer&) = delete;

    // Needs a current context; clears to the scene's background first.
    void render(const Scene& scene, const Node* pointOfView, QSize pixelSize);
    // Drops GPU resources; call with the same context current.
    void release();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace scene3d
