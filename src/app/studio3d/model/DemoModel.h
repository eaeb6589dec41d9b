#pragma once
// The fixed demonstration model: a mausoleum with its plaza and, apart at
// x = 280 mm, an open interior chamber, made only of the studio's primitives.

#include "app/studio3d/model/Studio3DDocument.h"

namespace DemoModel {
std::vector<Studio3DObject> tajMahalFull();
}
