#pragma once
#include "app/editor/canvas/CanvasOverlay.h"
#include "app/editor/figures/FigureStrokeModel.h"

#include <QPainterPath>
#include <QUuid>

#include <memory>
#include <optional>

// The live figures over the photo (row figures): each as the open polyline
// through its points (a head on arrows), the one being dragged out dimmed,
// bend dots on the selected figure (on every figure with the select tool),
// clicks, double clicks and the right-click menu of a figure's line.
class FigureOverlay final : public CanvasOverlay {
public:
    static constexpr double kHitBand = 18;       // points, the invisible click target along a line
    static constexpr double kDotSide = 12;
    static constexpr double kDotDragDistance = 10;
    static constexpr double kMiterLimit = 10;

    explicit FigureOverlay(ImageCanvasView& canvas);
    ~FigureOverlay() override;

    bool isPresent(const CanvasContext& ctx) const override;
    void paint(QPainter& p, const CanvasContext& ctx) override;
    bool mousePress(QMouseEvent* e, const CanvasContext& ctx) override;
    void mouseMove(QMouseEvent* e, const CanvasContext& ctx) override;
    void mouseRelease(QMouseEvent* e, const CanvasContext& ctx) override;
    bool mouseDoubleClick(QMouseEvent* e, const CanvasContext& ctx) override;
    bool contextMenu(QContextMenuEvent* e, const CanvasContext& ctx) override;
    void cancelInteraction(const CanvasContext& ctx) override;

    // The polyline through the figure's points in canvas points.
    static QPainterPath viewPath(const CanvasFigureStroke& figure, const QRectF& display);
    // One figure as the canvas shows it; `dots` adds the bend dots.
    static void paintFigure(QPainter& p, const CanvasFigureStroke& figure, const QRectF& display, bool isPreview,
                            bool dots);
    // The topmost figure whose hit band holds the canvas point.
    static std::optional<QUuid> figureAtLine(const std::vector<CanvasFigureStroke>& figures, QPointF point,
                                             const QRectF& display);

private:
    struct Press;
    std::optional<std::pair<QUuid, int>> dotAt(QPointF point, const CanvasContext& ctx) const;
    bool linesTakePointer(const CanvasContext& ctx) const;
    std::unique_ptr<Press> press_;
};
