#pragma once
#include "app/editor/canvas/CanvasOverlay.h"
#include "app/editor/layers/LayerChrome.h"
#include "app/editor/text/TextLayerPainter.h"

#include <QTransform>
#include <QUuid>

#include <memory>
#include <optional>

// The text layers over the photo (row textLayers, z 50): each in its font,
// fill, halo, flips and turn with the selection chrome, and the pointer
// handling that selects, moves, resizes, turns and deletes them.
class TextLayerOverlay final : public CanvasOverlay {
public:
    static constexpr int kZIndex = 50;
    static constexpr double kMinimumDragDistance = 10;

    explicit TextLayerOverlay(ImageCanvasView& canvas);
    ~TextLayerOverlay() override;

    bool isPresent(const CanvasContext& ctx) const override;
    void paint(QPainter& p, const CanvasContext& ctx) override;
    int zIndex() const override { return kZIndex; }
    bool mousePress(QMouseEvent* e, const CanvasContext& ctx) override;
    void mouseMove(QMouseEvent* e, const CanvasContext& ctx) override;
    void mouseRelease(QMouseEvent* e, const CanvasContext& ctx) override;
    bool contextMenu(QContextMenuEvent* e, const CanvasContext& ctx) override;
    void cancelInteraction(const CanvasContext& ctx) override;

    struct Placement {
        double pointSize = 0;
        TextLayerPainter::Shape shape;
        QTransform toCanvas;  // box space (origin at its centre) → canvas points
    };
    static Placement placement(const CanvasTextLayer& layer, const CanvasGeometry& geometry);

private:
    struct Press;
    std::optional<std::pair<QUuid, LayerChrome::Hit>> hitAt(QPointF canvasPoint, const CanvasContext& ctx) const;
    void endGesture(const CanvasContext& ctx);
    TextLayerPainter::Cache cache_;
    std::unique_ptr<Press> press_;
};
