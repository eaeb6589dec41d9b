#pragma once
#include "app/editor/canvas/CanvasOverlay.h"

#include <QPointer>
#include <QRectF>

#include <optional>

class CanvasBarPanel;
class CropBar;

// The crop frame over the photo while crop mode is on: the surround dimmed,
// the crop rectangle outlined in the accent colour and dragged as a whole,
// and a bar with the ratio chips, "Cancel Crop" and "Apply Crop". Presses on
// the dimmed surround go through to the canvas.
class CropOverlay final : public CanvasOverlay {
public:
    // Above image and text layers (z 40 and 50), so a large layer never hides the frame.
    static constexpr int kZIndex = 60;
    // A press on the frame becomes a drag once it has moved this far.
    static constexpr double kMinimumDragDistance = 10;

    explicit CropOverlay(ImageCanvasView& canvas);
    ~CropOverlay() override;

    bool isPresent(const CanvasContext& ctx) const override;
    void paint(QPainter& p, const CanvasContext& ctx) override;
    int zIndex() const override { return kZIndex; }
    bool mousePress(QMouseEvent* e, const CanvasContext& ctx) override;
    void mouseMove(QMouseEvent* e, const CanvasContext& ctx) override;
    void mouseRelease(QMouseEvent* e, const CanvasContext& ctx) override;
    void cancelInteraction(const CanvasContext& ctx) override;

    // The crop rectangle in canvas points.
    static QRectF frameRect(const CanvasContext& ctx);
    CanvasBarPanel* bar() const;

private:
    QPointer<CropBar> bar_;
    std::optional<QPointF> pressAt_;
    // The crop rectangle when the drag began; set by its first change.
    std::optional<QRectF> cropDragStart_;
};
