#pragma once
#include <QPointF>
#include <QPen>

#include <vector>

class CanvasRegistrar;

// The marquee and the three lassos on the canvas: the dashed outline of the
// selection, the pen of every outline, and how a lasso drag records its
// points (the drags and the lasso path's overlay are the selection tools').
namespace CanvasSelectionTools {

enum class LassoGestureMode { freehand, polygonal, magnetic };

// The lasso path of the drag under way on one canvas (its shared state).
struct LassoDraft {
    std::vector<QPointF> pointsNorm;
};

// Least distance (normalized) between recorded lasso points.
double minimumSpacing(LassoGestureMode mode);
// One pointer change of a lasso drag: the first records where the button
// went down and `p`; later ones add `p` only beyond the mode's spacing.
void recordLassoPoint(std::vector<QPointF>& points, QPointF startNorm, QPointF p, LassoGestureMode mode);

// The white dashed pen of the outlines: dashes given in points at a 1.5 point
// width (6 on, 4 off for the marquee; 5 on, 3 off for the lasso), flat caps,
// mitre joins.
QPen outlinePen(double onPoints, double offPoints);

void registerAll(CanvasRegistrar& registrar);

}  // namespace CanvasSelectionTools
