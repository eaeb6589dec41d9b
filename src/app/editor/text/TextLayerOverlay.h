#pragma once
#include "app/editor/canvas/CanvasOverlay.h"
#include "app/editor/layers/LayerChrome.h"
#include "app/editor/text/TextLayerPainter.h"

#include <QHash>
#include <QSet>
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
    // The placement with the shape laid out once per text, font and size:
    // laying text out is what makes thousands of layers slow. Null when the
    // shape is not made yet and `make` is false.
    std::optional<Placement> placed(const CanvasTextLayer& layer, const CanvasGeometry& geometry, bool make) const;
    TextLayerPainter::Cache cache_;
    struct CachedShape {
        QString key;
        TextLayerPainter::Shape shape;
    };
    mutable QHash<QUuid, CachedShape> shapes_;
    // The layers the last frame drew: with more layers than the canvas
    // draws, only these take the pointer.
    QSet<QUuid> drawnLast_;
    std::unique_ptr<Press> press_;
};
