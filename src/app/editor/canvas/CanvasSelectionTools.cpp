/*
 * Draws the selection marquee as an overlay, and supplies the lasso point recording and the dashed
 * outline pen that the selection tools share. The marquee overlay is present while a marquee drag
 * is under way, or while a selection larger than the minimum exists, but never while comparing
 * with the original. registerAll puts it in the marquee row.
 */
#include "app/editor/canvas/CanvasSelectionTools.h"

#include "app/editor/session/EditorScreen.h"
#include "app/core/KVTheme.h"
#include "app/editor/canvas/CanvasEditorBridge.h"
#include "app/editor/canvas/CanvasRegistrations.h"
#include "app/editor/canvas/CanvasSharedState.h"
#include "app/editor/canvas/ImageCanvasView.h"
#include "app/editor/selection/SelectionOperations.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace CanvasSelectionTools {

namespace {

constexpr double kLineWidth = 1.5;
// Outlines of selections this small are not drawn even while dragging.
constexpr double kMinDrawn = 0.001;

bool comparing(const CanvasContext& ctx) { return ctx.appModel && ctx.appModel->compareOriginal(); }

// The selection's bounds as a dashed white outline with a faint accent fill,
// in the selection's shape. It never takes the pointer.
class MarqueeOverlay final : public CanvasOverlay {
public:
    bool isPresent(const CanvasContext& ctx) const override {
        if (ctx.displayImage.isNull() || !ctx.editor || comparing(ctx)) return false;
        if (ctx.editor->marqueeDragStartNorm()) return true;
        const auto r = ctx.editor->selectionNormalized();
        return r && r->width() > SelectionOps::kMinSelection && r->height() > SelectionOps::kMinSelection;
    }

    void paint(QPainter& p, const CanvasContext& ctx) override {
        const auto n = ctx.editor->selectionNormalized();
        // isPresent also holds during a drag whose selection is absent or tiny, so paint checks
        // again against the much smaller kMinDrawn.
        if (!n || !(n->width() > kMinDrawn) || !(n->height() > kMinDrawn)) return;
        const QRectF r = ctx.geometry.canvasRect(*n);
        const bool ellipse = ctx.editor->selectionShape() == MarqueeSelectionShape::elliptical;
        p.setRenderHint(QPainter::Antialiasing, true);
        // The stroke lies inside the shape: its outer edge on the selection's edge.
        const double inset = kLineWidth / 2;
        const QRectF stroked = r.adjusted(inset, inset, -inset, -inset);
        p.setBrush(Qt::NoBrush);
        p.setPen(outlinePen(6, 4));
        if (ellipse)
            p.drawEllipse(stroked);
        else
            p.drawRect(stroked);
        // The fill comes after the outline, with no pen, over the full uninset shape at 12% of the
        // accent colour.
        QColor fill = KVTheme::accent();
        fill.setAlphaF(0.12f);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        if (ellipse)
            p.drawEllipse(r);
        else
            p.drawRect(r);
    }
};

}  // namespace

// Polygonal points are kept three times as far apart as freehand and magnetic ones: 0.012 against
// 0.004 in normalized units.
double minimumSpacing(LassoGestureMode mode) { return mode == LassoGestureMode::polygonal ? 0.012 : 0.004; }

void recordLassoPoint(std::vector<QPointF>& points, QPointF startNorm, QPointF p, LassoGestureMode mode) {
    if (points.empty()) {
        // The first change records both the press point and p, so the path has a segment at once
        // even if p lies within the spacing.
        points = {startNorm, p};
        return;
    }
    const QPointF last = points.back();
    if (std::hypot(p.x() - last.x(), p.y() - last.y()) > minimumSpacing(mode)) points.push_back(p);
}

QPen outlinePen(double onPoints, double offPoints) {
    QPen pen(Qt::white, kLineWidth);
    // Qt counts dashes in pen widths.
    pen.setDashPattern({onPoints / kLineWidth, offPoints / kLineWidth});
    pen.setDashOffset(0);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    pen.setMiterLimit(10);
    return pen;
}

void registerAll(CanvasRegistrar& registrar) {
    registrar.overlay(CanvasLayerRow::marquee, [](ImageCanvasView&) { return std::make_unique<MarqueeOverlay>(); });
}

}  // namespace CanvasSelectionTools
