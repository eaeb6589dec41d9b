#pragma once
#include "app/editor/canvas/CanvasOverlay.h"
#include "app/editor/layers/LayerChrome.h"

#include <QHash>
#include <QImage>
#include <QSet>
#include <QTransform>
#include <QUuid>

#include <memory>
#include <optional>

#include "app/editor/brush/BlendModeSupport.h"

struct CanvasImageLayer;
class ImageEditorViewModel;

// The image layers over the photo (row imageLayers, z 40): each picture at
// its place, size, flips, opacity, blend mode and turn, the selection chrome
// around it, and the pointer handling that selects, moves, resizes,
// stretches, turns and deletes layers.
class ImageLayerOverlay final : public CanvasOverlay {
public:
    static constexpr int kZIndex = 40;
    // A press on a layer becomes a move once it has gone this far.
    static constexpr double kMinimumDragDistance = 10;

    explicit ImageLayerOverlay(ImageCanvasView& canvas);
    ~ImageLayerOverlay() override;

    bool isPresent(const CanvasContext& ctx) const override;
    void paint(QPainter& p, const CanvasContext& ctx) override;
    int zIndex() const override { return kZIndex; }
    bool mousePress(QMouseEvent* e, const CanvasContext& ctx) override;
    void mouseMove(QMouseEvent* e, const CanvasContext& ctx) override;
    void mouseRelease(QMouseEvent* e, const CanvasContext& ctx) override;
    bool contextMenu(QContextMenuEvent* e, const CanvasContext& ctx) override;
    void cancelInteraction(const CanvasContext& ctx) override;

    // Where a layer stands on the canvas: frame size in points and the
    // transform from its frame space (origin at its centre) to canvas points.
    struct Placement {
        QSizeF frame;
        QTransform toCanvas;
    };
    static Placement placement(const CanvasImageLayer& layer, const QRectF& displayRect);

    // The six ways the canvas shows the 22 blend modes.
    enum class DisplayBlend { normal, multiply, screen, overlay, difference, plusDarker };
    static DisplayBlend displayBlend(PaintBlendMode mode);
    // max(0, S + D − 1) of `top` over the opaque `base` (same size), weighed
    // by the top's coverage: what Qt has no composition mode for.
    static QImage plusDarker(const QImage& top, const QImage& base);

    // The layer picture as drawn (cached per layer id and content version).
    QImage picture(const CanvasImageLayer& layer, const ImageEditorViewModel& editor);

private:
    struct Press;
    std::optional<std::pair<QUuid, LayerChrome::Hit>> hitAt(QPointF canvasPoint, const CanvasContext& ctx) const;
    void endGesture(const CanvasContext& ctx);

    struct CachedPicture {
        int contentVersion = -1;
        QImage image;
    };
    QHash<QUuid, CachedPicture> pictures_;
    // The layers the last frame drew: with more layers than the canvas
    // draws, only these take the pointer.
    QSet<QUuid> drawnLast_;
    std::unique_ptr<Press> press_;
};
