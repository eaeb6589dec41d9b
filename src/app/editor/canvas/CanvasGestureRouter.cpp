/*
 * Chooses the single drag gesture a press on the photo gets, and what a double click does. The
 * figure flag is checked first. Without brush mode the press pans. Otherwise the gesture comes
 * from the tool's descriptor in ToolRegistry, with the brush stroke as the fallback. The
 * double-click hit test works in normalized photo space, measuring the distance from the point to
 * each figure segment.
 */
#include "app/editor/canvas/CanvasGestureRouter.h"

#include "app/editor/tools/ToolGestures.h"
#include "app/editor/tools/ToolRegistry.h"

#include <algorithm>
#include <cmath>

namespace CanvasGestureRouter {

const ToolGesture& figureGesture() {
    // A single static instance keeps one address across calls; CanvasRegistrar::drag tells
    // gestures apart by address.
    static const ToolGesture gesture{{}, 2, true};
    return gesture;
}

std::optional<StudioTool> toolInForce(std::optional<StudioTool> appTool, std::optional<StudioTool> editorEffect) {
    // The app's tool wins even when an editor effect is also active.
    return appTool ? appTool : editorEffect;
}

const ToolGesture& dragForTool(std::optional<StudioTool> tool) {
    if (!tool) return ToolGestures::brushStroke();
    const ToolDescriptor* descriptor = ToolRegistry::shared().find(*tool);
    // A tool missing from the registry falls back to the brush stroke.
    return descriptor ? descriptor->canvasGesture() : ToolGestures::brushStroke();
}

const ToolGesture& dragFor(bool interactiveFigure, bool interactiveBrush, std::optional<StudioTool> tool) {
    // The figure flag outranks brush mode; when neither is set, the press pans.
    if (interactiveFigure) return figureGesture();
    if (!interactiveBrush) return ToolGestures::pan();
    return dragForTool(tool);
}

double minimumDistance(const ToolGesture& g) { return g.minimumDistance; }

bool tracksChanges(const ToolGesture& g) { return g.tracksChanges; }

std::optional<QUuid> nearestFigureStroke(const std::vector<FigureLine>& figures, QPointF p) {
    // The search starts at the 0.04 threshold, so only strictly closer segments hit, and a tie
    // keeps the earlier segment.
    double best = 0.04;
    std::optional<QUuid> result;
    for (const FigureLine& f : figures) {
        // A figure with fewer than two points has no segment to test.
        if (f.points.size() < 2) continue;
        for (size_t i = 0; i + 1 < f.points.size(); ++i) {
            const QPointF a = f.points[i], b = f.points[i + 1];
            const QPointF d = b - a;
            const double len2 = d.x() * d.x() + d.y() * d.y();
            double t = 0;
            // t is the clamped projection of p onto the segment, and a near-zero segment uses a
            // alone; for a=(0,0), b=(1,0), p=(0.5,0.03), t=0.5 and the distance is 0.03, a hit.
            if (len2 >= 1e-8) t = std::clamp(QPointF::dotProduct(p - a, d) / len2, 0.0, 1.0);
            const QPointF q = a + t * d;
            const double dist = std::hypot(p.x() - q.x(), p.y() - q.y());
            if (dist < best) {
                best = dist;
                result = f.id;
            }
        }
    }
    return result;
}

DoubleClickDecision doubleClick(const DoubleClickInputs& in, const std::vector<FigureLine>& figures, QPointF n) {
    DoubleClickDecision out;
    // Any one of the three conditions makes this a figure click.
    const bool figureClick = in.interactiveFigure || !in.figureToolIsSelect || in.hasFigures;
    if (!figureClick) return out;
    // An active figure is the target even when the click is far from it.
    const std::optional<QUuid> target = in.activeFigure ? in.activeFigure : nearestFigureStroke(figures, n);
    if (target) {
        out.action = DoubleClick::addBendPoint;
        out.target = target;
    }
    // With no target the default stays resetView with an empty target.
    return out;
}

}  // namespace CanvasGestureRouter
