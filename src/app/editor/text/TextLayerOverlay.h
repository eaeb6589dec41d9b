#pragma once
#include "app/editor/canvas/CanvasOverlay.h"
#include "app/editor/layers/LayerChrome.h"
#include "app/editor/text/TextLayerPainter.h"

#include <QHash>

class ImageEditorViewModel;
#include <QSet>
#include <QTransform>
#include <QUuid>

#include <memory>
#include <optional>

// The text layers over the photo (row textLayers, z 50): each drawn as a file
// holds it, with the selection chrome around its box, and the pointer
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

    struct Shape {
        QSizeF box;  // the text's box on the canvas and the padding, canvas points
    };
    struct Placement {
        Shape shape;
        QTransform toCanvas;  // box space (origin at its centre) → canvas points
    };
    static Placement placement(const ImageEditorViewModel& editor, const CanvasTextLayer& layer,
                               const CanvasGeometry& geometry);

private:
    struct Press;
    std::optional<std::pair<QUuid, LayerChrome::Hit>> hitAt(QPointF canvasPoint, const CanvasContext& ctx) const;
    void endGesture(const CanvasContext& ctx);
    // The placement with the text measured once per style and photo size:
    // laying text out is what makes thousands of layers slow. Null when it is
    // not measured yet and `make` is false.
    std::optional<Placement> placed(const ImageEditorViewModel& editor, const CanvasTextLayer& layer,
                                    const CanvasGeometry& geometry, bool make) const;
    TextLayerPainter::Cache cache_;
    // The measured text box (image pixels) per layer, for the style it was measured in.
    struct Measured {
        TextOverlaySettings style;
        double width = 0, height = 0;
        QSizeF box;
    };
    mutable QHash<QUuid, Measured> shapes_;
    // The layers the last frame drew: with more layers than the canvas
    // draws, only these take the pointer.
    QSet<QUuid> drawnLast_;
    std::unique_ptr<Press> press_;
};
