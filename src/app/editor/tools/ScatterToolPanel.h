#pragma once
#include "app/editor/brush/PaintToolModels.h"

#include <QString>

namespace ScatterStamps {
// The symbol each stamp shows in the grid and the preview (some share one).
QString symbol(ScatterStampShape shape);
// How far preview icon i (0–6) sits below the strip's centre line: sin(i) × 4.
double previewOffset(int i);
}  // namespace ScatterStamps
