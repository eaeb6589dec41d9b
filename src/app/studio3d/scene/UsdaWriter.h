#pragma once
// The studio scene as a USD text layer (millimetres: metersPerUnit 0.001, y
// up): one mesh with a preview-surface material per object, the camera and
// the two lights. The view aids (grid, selection ring, axis gizmo) stay out.

#include "platform/scene3d/SceneGraph.h"

#include <QByteArray>

namespace UsdaWriter {
QByteArray write(const scene3d::Scene& scene);
// The layer packed as a USDZ archive.
QByteArray usdz(const scene3d::Scene& scene);
}  // namespace UsdaWriter
