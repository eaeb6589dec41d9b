#pragma once
// Files that describe the work rather than its geometry: a starter G-code
// toolpath over the battery tray, the JSON scene and the text report.

#include "app/design/model/VectorDocument.h"
#include "app/formats/model/StudioFormats.h"
#include "app/studio3d/model/Studio3DDocument.h"

#include <QByteArray>

namespace SceneTextWriters {

QByteArray gcodeText(const Studio3DDocument& scene, PrintDimensionMode dimension);
QByteArray jsonScene(const Studio3DDocument& scene, const VectorDocument& design, PrintDimensionMode dimension);
QByteArray reportText(const Studio3DDocument& scene, const VectorDocument& design, PrintDimensionMode dimension);

}  // namespace SceneTextWriters
