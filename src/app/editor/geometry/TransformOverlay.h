#pragma once
#include "app/editor/canvas/CanvasOverlay.h"

#include <QPointF>
#include <QPointer>

#include <optional>

class CanvasBarPanel;
class QTimer;
class TransformBar;

// The handles of an open perspective or warp edit over the photo: the four
// corners with their quadrilateral, or the nine mesh points with their grid,
// and a bar naming the kind with "Cancel" and "Apply". A dragged handle
// follows the pointer; moves are coalesced to the newest one per event-loop
// turn, each re-rendering the preview at the photo's size on screen, and the
// release renders the full preview.
class TransformOverlay final : public CanvasOverlay {
public:
    // Above image and text layers (z 40 and 50).
    static constexpr int kZIndex = 60;
    static constexpr double kHandleDiameter = 14;

    explicit TransformOverlay(ImageCanvasView& canvas);
    ~TransformOverlay() override;

    bool isPresent(const CanvasContext& ctx) const override;
    void paint(QPainter& p, const CanvasContext& ctx) override;
    int zIndex() const override { return kZIndex; }
    bool mousePress(QMouseEvent* e, const CanvasContext& ctx) override;
    void mouseMove(QMouseEvent* e, const CanvasContext& ctx) override;
    void mouseRelease(QMouseEvent* e, const CanvasContext& ctx) override;
    void cancelInteraction(const CanvasContext& ctx) override;

    // Canvas points of the handles the open edit shows (4 or 9, fewer when it has fewer).
    static std::vector<QPointF> handleCentres(const CanvasContext& ctx);
    CanvasBarPanel* bar() const;

private:
    // Applies the newest pending position; `fine` renders the full preview,
    // otherwise one at the photo's size on screen.
    void flush(bool fine = false);

    QPointer<ImageCanvasView> canvas_;
    QPointer<TransformBar> bar_;
    QTimer* flushTimer_ = nullptr;
    std::optional<int> grabbed_;
    // The newest pointer position not yet applied, normalized to the photo.
    std::optional<QPointF> pending_;
    // Long edge of the photo on screen, in device pixels: the drag preview's size.
    double dragLongEdge_ = 0;
    // A drag preview is showing: the release renders the full one.
    bool coarseShown_ = false;
};
