#include "platform/scene3d/OffscreenRenderer.h"

namespace scene3d {
QImage renderOffscreen(const Scene&, const Node*, QSize, int) { return {}; }
}
