#include "app/gif/ops/GIFSceneChromeKit.h"
#include "app/gif/ops/GIFSceneFrameCompositor.h"

#include <QPainter>

namespace GIFSceneChrome {

void draw(QPainter& p, GIFSceneFrameKind kind, QSizeF canvas, const QRectF& hole, int frameIndex) {
    if (kind == GIFSceneFrameKind::none) return;
    const Box b(canvas, hole, frameIndex);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Each kind belongs to exactly one family; the first that knows it draws it.
    drawScreens(p, kind, b) || drawAppliances(p, kind, b) || drawVehicles(p, kind, b) || drawFunny(p, kind, b) ||
        drawHorror(p, kind, b) || drawSeasonal(p, kind, b);
    p.restore();
}

}  // namespace GIFSceneChrome
