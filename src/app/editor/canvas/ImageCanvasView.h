#pragma once
#include "app/editor/canvas/CanvasGeometry.h"
#include "app/editor/canvas/CanvasGestureRouter.h"
#include "app/editor/canvas/CanvasOverlay.h"
#include "app/editor/canvas/CanvasPhotoPainter.h"
#include "app/editor/canvas/CanvasSharedState.h"

#include <QImage>
#include <QPointer>
#include <QWidget>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "app/editor/session/EditorScreen.h"
class CanvasEditorBridge;
class CanvasEmptyState;
class CanvasScreenFrames;
class ImageEditorViewModel;
class QMenu;
class QVariantAnimation;
class RefreshCoalescer;

// Shows the photo being edited at the shared zoom, pan and view mode, with
// everything laid over it, and turns pointer input on it into editor
// operations. It keeps no document state: zoom, pan and view mode live in
// EditorScreen, images and tool settings in the editor.
class ImageCanvasView : public QWidget {
    Q_OBJECT
public:
    explicit ImageCanvasView(EditorScreen* appModel, bool interactiveBrush = false, bool interactiveFigure = false,
                             QWidget* parent = nullptr);
    ~ImageCanvasView() override;

    EditorScreen* appModel() const { return appModel_; }
    ImageEditorViewModel* editor() const;
    // How the canvas reaches the editor; tests put a recorder in its place.
    CanvasEditorBridge* editorBridge() const { return bridge_.get(); }
    void setEditorBridge(std::unique_ptr<CanvasEditorBridge> bridge);
    bool interactiveBrush() const { return interactiveBrush_; }
    bool interactiveFigure() const { return interactiveFigure_; }

    // The image shown: the pristine photo while comparing, the frame preview
    // in the frame category, else the editor's preview. Null when none.
    QImage displayImage() const;
    // Size of the display rectangle before zoom, for the current view mode.
    QSizeF displaySize(QSizeF container, const QImage& image) const;
    // The size the shown image is laid out by, in points: the photo's own
    // pixels over the device pixel ratio (so 1:1 is one photo pixel per
    // screen pixel, and a reduced preview or first look keeps the photo's
    // place), else the image's own size.
    QSizeF layoutSize(const QImage& image) const;
    // Canvas point → normalized photo point (0…1, top left), always answers.
    QPointF normalizedPoint(QPointF p, const QImage& image, QSizeF container) const;
    // Canvas point → working-image pixel (bottom left); empty off the photo.
    std::optional<QPointF> imagePoint(QPointF p, const QImage& image, QSizeF container) const;
    // Geometry of the current frame (display image, size, zoom, pinch, pan).
    CanvasGeometry geometry() const;
    CanvasContext context() const;

    // The gesture the photo carries right now.
    const ToolGesture& currentDrag() const;
    // Live pinch factor; 1 when no pinch is under way.
    double gestureMagnification() const { return gestureMagnification_; }
    // Start of the pan drag under way.
    std::optional<QSizeF> panDragStart() const { return panDragStart_; }
    bool dragInProgress() const { return activeDrag_.has_value() || overlayGrab_ != nullptr; }

    // The right-click menu of the canvas, from the context-menu registry: the
    // figure menu while figures exist, then the layer menu while a layer is
    // selected, else the photo menu.
    void fillContextMenu(QMenu& menu) const;
    // What this canvas's drags and overlays share.
    CanvasSharedState& sharedState() { return shared_; }
    // The screen's own renders of the photo (display scale, visible part).
    const CanvasScreenFrames& screenFrames() const { return *frames_; }
    // True when the last paint drew a screen frame rather than the preview alone.
    bool paintedScreenFrame() const { return paintedFrame_; }

    // Ends whatever press is under way as if it had been cancelled: an open
    // brush stroke is closed, a gradient drag forgotten, a pan left where it is.
    void cancelActiveDrag();

    // Pinch as delivered by the platform (touchpad, Ctrl+wheel).
    void beginPinch();
    void updatePinch(double magnification);
    void endPinch();

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool event(QEvent* e) override;

private:
    struct ActiveDrag {
        const ToolGesture* kind = nullptr;
        QPointF start;
        bool started = false;  // passed its minimum distance (or has none)
        bool moved = false;    // beyond tap slop: no longer a click
        CanvasDragHandler* handler = nullptr;
    };

    enum class Shown { none, preview, firstSight, pristine, frame };
    struct Displayed {
        QImage image;
        Shown kind = Shown::none;
    };
    Displayed displayed() const;
    QSizeF layoutSizeOf(const Displayed& d) const;
    void refresh();
    void requestScreenFrame();
    void reportViewport();
    void connectServices();
    void watchForResets();
    void updateEmptyState();
    CanvasDragHandler* handlerFor(const ToolGesture& kind);
    CanvasDragEvent dragEvent(const ActiveDrag& d, QPointF location, Qt::KeyboardModifiers mods) const;
    void singleClick();
    void doubleClick(QPointF location);
    void startResetAnimation(const QRectF& from);
    QRectF paintedDisplayRect(const CanvasGeometry& g) const;
    void paintOverlays(QPainter& p, const CanvasContext& ctx, bool zRaised);
    std::vector<CanvasOverlay*> overlaysTopFirst(const CanvasContext& ctx) const;

    QPointer<EditorScreen> appModel_;
    std::unique_ptr<CanvasEditorBridge> bridge_;
    const bool interactiveBrush_;
    const bool interactiveFigure_;

    // View state.
    std::optional<QSizeF> panDragStart_;
    double gestureMagnification_ = 1.0;
    bool pinchActive_ = false;

    std::optional<ActiveDrag> activeDrag_;
    CanvasOverlay* overlayGrab_ = nullptr;
    // Declared first so it outlives the drags and overlays that use it. The
    // context hands it out from const members too.
    mutable CanvasSharedState shared_;
    std::map<const ToolGesture*, std::unique_ptr<CanvasDragHandler>> handlers_;
    std::vector<std::pair<CanvasLayerRow, std::unique_ptr<CanvasOverlay>>> overlays_;

    CanvasPhotoPainter photo_;
    CanvasScreenFrames* frames_ = nullptr;
    bool paintedFrame_ = false;
    bool seenFirstSight_ = false;
    CanvasEmptyState* emptyState_ = nullptr;
    RefreshCoalescer* appRefresh_ = nullptr;
    RefreshCoalescer* editorRefresh_ = nullptr;

    // What the reset handlers watch; they fire on change, not on first show.
    CanvasViewMode seenViewMode_ = CanvasViewMode::fit;
    QString seenFileName_;
    QUuid seenDocument_;

    // Double-click reset: the painted rectangle eases from here to the target.
    QVariantAnimation* resetAnimation_ = nullptr;
    QRectF resetFrom_;
};
