#pragma once
// One offscreen rendering of a scene through a point of view, multisampled,
// on the platform's OpenGL (Mesa). A null image when no context can be made
// (no display and no surfaceless driver).

#include "platform/scene3d/SceneGraph.h"

#include <QImage>
#include <QSize>

namespace scene3d {
QImage renderOffscreen(const Scene& scene, const Node* pointOfView, QSize size, int samples = 4);
}
