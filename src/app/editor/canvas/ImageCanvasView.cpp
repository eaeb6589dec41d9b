/*
 * The photo canvas widget. It chooses the picture to show, paints it through photo_ topped where
 * possible by a screen-scale frame, then paints overlays, and turns mouse, wheel and pinch input
 * into pan, zoom and tool drags. RefreshCoalescers turn model changes into refresh, which checks
 * for a new photo or mode, updates the empty state and requests a frame. A press goes to overlays
 * top first; otherwise the tool's gesture becomes an ActiveDrag whose handler is told of changes,
 * the end or cancellation. Hiding, disabling, window deactivation, another photo and destruction
 * all go through cancelActiveDrag.
 */
#include "app/editor/canvas/ImageCanvasView.h"

#include "app/core/KVTheme.h"
#include "app/editor/session/EditorScreen.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/canvas/CanvasEditorBridge.h"
#include "app/editor/canvas/CanvasEmptyState.h"
#include "app/editor/canvas/ContextMenuRegistry.h"
#include "app/editor/canvas/CanvasExtensions.h"
#include "app/editor/canvas/CanvasScreenFrames.h"
#include "app/editor/canvas/CanvasScreenView.h"
#include "app/editor/canvas/CanvasViewport.h"
#include "app/editor/canvas/CanvasZoom.h"
#include "app/editor/session/ScreenRender.h"
#include "app/editor/tools/ToolGestures.h"
#include "platform/tasks/WorkExecutor.h"
#include "platform/observation/RefreshCoalescer.h"

#include <QContextMenuEvent>
#include <QEasingCurve>
#include <QMenu>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QVariantAnimation>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace {

// The pan is the canvas's own: it has no handler.
bool pans(const ToolGesture* gesture) { return gesture == &ToolGestures::pan(); }

// Movement under this many points still counts as a click.
constexpr double kTapSlop = 4.0;
// Points of pan per wheel notch (120 units), as three lines of text.
constexpr double kWheelPanPerNotch = 48.0;

}  // namespace

ImageCanvasView::ImageCanvasView(EditorScreen* appModel, bool interactiveBrush, bool interactiveFigure, QWidget* parent)
    : QWidget(parent), appModel_(appModel), interactiveBrush_(interactiveBrush), interactiveFigure_(interactiveFigure) {
    // Button-less moves are wanted only during a drag, so tracking starts off and mousePressEvent
    // turns it on.
    setAttribute(Qt::WA_AcceptTouchEvents, false);
    setMouseTracking(false);
    setFocusPolicy(Qt::ClickFocus);
    setMinimumSize(80, 60);

    // The bridge is made first because everything below reads the editor through it: overlays,
    // frame services and the seen-state snapshot.
    bridge_ = std::make_unique<CanvasEditorBridge>(editor());
    // A factory may return null, which leaves that row out. overlays_ keeps the registry's order,
    // which paintOverlays and overlaysTopFirst use for stacking.
    for (const auto& entry : CanvasExtensions::overlays())
        if (auto ov = entry.factory(*this)) overlays_.emplace_back(entry.row, std::move(ov));

    emptyState_ = new CanvasEmptyState(appModel, this);
    frames_ = new CanvasScreenFrames(this);
    connect(frames_, &CanvasScreenFrames::frameReady, this, [this] { update(); });
    connectServices();

    if (appModel_) {
        // App and editor notifications are gathered into refresh calls. Each editor part is
        // observed too, so a part's change also refreshes the canvas.
        appRefresh_ = new RefreshCoalescer(appModel_, [this] { refresh(); }, this);
        if (ImageEditorViewModel* ed = editor()) {
            editorRefresh_ = new RefreshCoalescer(ed, [this] { refresh(); }, this);
            for (EditorPart* part : ed->parts()) editorRefresh_->observe(part);
        }
        // Snapshot for watchForResets to compare against, so the first refresh does not take the
        // current photo for a new one and reset zoom and pan.
        seenViewMode_ = appModel_->canvasViewMode();
        seenFileName_ = bridge_->watchedFileName();
        seenDocument_ = bridge_->documentIdentity();
        seenFirstSight_ = !bridge_->firstSightImage().isNull();
    }
    updateEmptyState();
    photo_.setImage(displayImage());
}

// Wires photo_ and the frame renderer to the bridge's executor, or the standard one when the
// bridge has none. setEditorBridge calls it again after each swap.
void ImageCanvasView::connectServices() {
    WorkExecutor* executor = bridge_->workExecutor();
    if (!executor) executor = &WorkExecutor::standard();
    photo_.setServices(executor, this, [this] { update(); });
    bridge_->setPristineArrived([this] { refresh(); });
    // Frames rendered from the previous source are dropped before the new services are set.
    frames_->clear();
    // Without an image processor the frame renderer gets no executor and no clock.
    if (const ImageProcessingManager* processor = bridge_->processor())
        frames_->setServices(executor, bridge_->clock(), *processor);
    else
        frames_->setServices(nullptr, nullptr, ImageProcessingManager());
}

ImageCanvasView::~ImageCanvasView() {
    // A canvas rebuilt or closed mid-stroke must still close the stroke.
    cancelActiveDrag();
}

ImageEditorViewModel* ImageCanvasView::editor() const {
    return appModel_ ? appModel_->editor : nullptr;
}

// ---------------------------------------------------------------- state

QImage ImageCanvasView::displayImage() const { return displayed().image; }

// Order of precedence: first look, then the pristine image while comparing, then the frame preview
// in the frame category, then the edited preview. A null image falls through to the next choice,
// and a null preview yields an empty Displayed.
ImageCanvasView::Displayed ImageCanvasView::displayed() const {
    if (!appModel_) return {};
    // A photo being opened shows its first look until it is installed.
    if (QImage sight = bridge_->firstSightImage(); !sight.isNull()) return {std::move(sight), Shown::firstSight};
    if (appModel_->compareOriginal()) {
        QImage pristine = bridge_->pristinePreviewImage();
        if (!pristine.isNull()) return {std::move(pristine), Shown::pristine};
    } else if (appModel_->editorCategory() == EditorCategory::frame) {
        // The editor keeps a frame preview only while a frame is picked.
        QImage frame = bridge_->frameLivePreviewImage();
        if (!frame.isNull()) return {std::move(frame), Shown::frame};
    }
    QImage preview = bridge_->previewImage();
    if (preview.isNull()) return {};
    return {std::move(preview), Shown::preview};
}

// Lays out by the photo's full pixel size divided by the pixel ratio, not by the preview image. A
// downscaled preview therefore takes the place the full photo will: a 6000×4000 photo at ratio 2
// lays out 3000×2000 whatever the preview's size. Frame previews, and photos of unknown size, use
// the image's own device-independent size.
QSizeF ImageCanvasView::layoutSizeOf(const Displayed& d) const {
    if (d.image.isNull()) return {0, 0};
    QSizeF photo;
    switch (d.kind) {
    case Shown::firstSight:
        photo = QSizeF(bridge_->firstSightPixelSize());
        break;
    case Shown::pristine:
        photo = bridge_->pristinePixelSize();
        break;
    case Shown::preview:
        photo = bridge_->imagePixelSize();
        break;
    default:
        break;
    }
    const double dpr = devicePixelRatioF() > 0 ? devicePixelRatioF() : 1.0;
    if (photo.width() > 0 && photo.height() > 0) return photo / dpr;
    return d.image.deviceIndependentSize();
}

// Only the image on display (matched by cacheKey) has a known photo size; any other image uses its
// own size.
QSizeF ImageCanvasView::layoutSize(const QImage& image) const {
    if (image.isNull()) return {0, 0};
    const Displayed d = displayed();
    if (!d.image.isNull() && d.image.cacheKey() == image.cacheKey()) return layoutSizeOf(d);
    return image.deviceIndependentSize();
}

// A null bridge is ignored. The drag in progress belongs to the old bridge, so it is cancelled
// before the swap. The seen file and document are then re-read so the swap is not mistaken for a
// new photo.
void ImageCanvasView::setEditorBridge(std::unique_ptr<CanvasEditorBridge> bridge) {
    if (!bridge) return;
    cancelActiveDrag();
    bridge_ = std::move(bridge);
    seenFileName_ = bridge_->watchedFileName();
    seenDocument_ = bridge_->documentIdentity();
    connectServices();
    refresh();
}

QSizeF ImageCanvasView::displaySize(QSizeF container, const QImage& image) const {
    const CanvasViewMode mode = appModel_ ? appModel_->canvasViewMode() : CanvasViewMode::fit;
    return CanvasGeometry::displaySize(container, layoutSize(image), mode);
}

namespace {
// Without an app the Inputs defaults stand for view mode, zoom and pan. Without a bridge the pixel
// size is zero.
CanvasGeometry::Inputs inputsFor(const EditorScreen* app, const CanvasEditorBridge* ed, QSizeF imageSize,
                                 QSizeF container, double magnification) {
    CanvasGeometry::Inputs in;
    in.container = container;
    in.imageSize = imageSize;
    in.gestureMagnification = magnification;
    if (app) {
        in.viewMode = app->canvasViewMode();
        in.zoomScale = app->zoomScale();
        in.panOffset = app->canvasPanOffset();
    }
    in.imagePixelSize = ed ? ed->imagePixelSize() : QSizeF(0, 0);
    return in;
}
}  // namespace

QPointF ImageCanvasView::normalizedPoint(QPointF p, const QImage& image, QSizeF container) const {
    return CanvasGeometry(inputsFor(appModel_, bridge_.get(), layoutSize(image), container, gestureMagnification_))
        .normalizedPoint(p);
}

std::optional<QPointF> ImageCanvasView::imagePoint(QPointF p, const QImage& image, QSizeF container) const {
    return CanvasGeometry(inputsFor(appModel_, bridge_.get(), layoutSize(image), container, gestureMagnification_))
        .imagePoint(p);
}

// The container is the widget's own size. The image is whatever is displayed now, with any live
// pinch magnification applied.
CanvasGeometry ImageCanvasView::geometry() const {
    return CanvasGeometry(
        inputsFor(appModel_, bridge_.get(), layoutSizeOf(displayed()), QSizeF(size()), gestureMagnification_));
}

// Builds the snapshot handed to overlays and drag handlers. displayed() is read once, so the image
// and the geometry describe the same picture.
CanvasContext ImageCanvasView::context() const {
    CanvasContext ctx;
    const Displayed shown = displayed();
    ctx.displayImage = shown.image;
    ctx.appModel = appModel_;
    ctx.editor = bridge_.get();
    ctx.canvas = const_cast<ImageCanvasView*>(this);
    ctx.shared = &shared_;
    ctx.geometry =
        CanvasGeometry(inputsFor(appModel_, bridge_.get(), layoutSizeOf(shown), QSizeF(size()), gestureMagnification_));
    ctx.interactiveBrush = interactiveBrush_;
    ctx.interactiveFigure = interactiveFigure_;
    return ctx;
}

// The router picks the gesture from the canvas's interactive flags and from the tool in force,
// which combines the app's active tool with the editor's active effect.
const ToolGesture& ImageCanvasView::currentDrag() const {
    std::optional<StudioTool> appTool, effect;
    if (appModel_) appTool = appModel_->activeStudioTool();
    effect = bridge_->activeStudioEffect();
    return CanvasGestureRouter::dragFor(interactiveFigure_, interactiveBrush_,
                                        CanvasGestureRouter::toolInForce(appTool, effect));
}

// watchForResets runs first, so a new photo's zoom reset and drag cancel happen before the frame
// request reads the geometry.
void ImageCanvasView::refresh() {
    watchForResets();
    updateEmptyState();
    photo_.setImage(displayImage());
    requestScreenFrame();
    update();
}

void ImageCanvasView::requestScreenFrame() {
    const Displayed shown = displayed();
    const std::optional<CanvasEditorBridge::ScreenSource> source = bridge_->screenSource();
    // With no source, a first look or nothing shown, the old frame is dropped so it is never
    // painted over another picture.
    if (!source || shown.kind == Shown::firstSight || shown.kind == Shown::none) {
        frames_->clear();
        return;
    }
    // Compare and the frame preview show other pictures; the frame waits.
    if (shown.kind != Shown::preview || !isVisible() || width() <= 0 || height() <= 0) return;
    // The tile extent, rounded to whole pixels, is the photo size that forDisplay combines with
    // the display rect, widget size and ratio into the view to render.
    const imaging::Rect e = source->tiles.extent();
    const QSize photo(int(std::lround(e.width)), int(std::lround(e.height)));
    const CanvasGeometry g = geometry();
    const double dpr = devicePixelRatioF() > 0 ? devicePixelRatioF() : 1.0;
    const CanvasScreenView view = CanvasScreenView::forDisplay(g.displayRect(), QSizeF(size()), dpr, photo);
    if (!ScreenRender::applies(source->adjustments, view.scale)) {
        // The debounced preview shows what a reduced render cannot.
        frames_->clear();
        return;
    }
    // A photo wholly off screen requests nothing but keeps the last frame.
    if (view.isEmpty()) return;
    frames_->request(CanvasScreenFrames::Request{source->document, source->tiles, source->adjustments,
                                                 source->filmMask, source->colorMask, view});
}

// Only a visible canvas writes its size and ratio into the app's shared CanvasViewport.
void ImageCanvasView::reportViewport() {
    if (!appModel_ || !isVisible()) return;
    CanvasViewport* viewport = CanvasViewport::of(appModel_);
    viewport->containerSize = QSizeF(size());
    viewport->devicePixelRatio = devicePixelRatioF() > 0 ? devicePixelRatioF() : 1.0;
}

void ImageCanvasView::watchForResets() {
    if (!appModel_) return;
    const CanvasViewMode mode = appModel_->canvasViewMode();
    const QString name = bridge_->watchedFileName();
    const QUuid document = bridge_->documentIdentity();
    const bool modeChanged = mode != seenViewMode_;
    // A first look arriving is the next photo showing: it takes the place
    // the photo will have, so the swap to the full decode does not move it.
    const bool sight = !bridge_->firstSightImage().isNull();
    const bool photoChanged = name != seenFileName_ || (sight && !seenFirstSight_);
    seenViewMode_ = mode;
    seenFileName_ = name;
    seenFirstSight_ = sight;
    // A stroke belongs to the photo it started on: another photo ends it,
    // even one with the same file name.
    if (photoChanged || document != seenDocument_) cancelActiveDrag();
    seenDocument_ = document;
    // A new view mode or photo starts again at zoom 1 with no pan. A document change under the
    // same file name cancels the drag but keeps the view.
    if (modeChanged || photoChanged) {
        appModel_->canvasPanOffset = QSizeF(0, 0);
        appModel_->zoomScale = 1.0;
    }
}

// Shows the empty-state child exactly when there is no picture, calling setVisible only on a
// change. Losing the picture mid-drag cancels the drag.
void ImageCanvasView::updateEmptyState() {
    const bool empty = displayImage().isNull();
    emptyState_->setGeometry(rect());
    if (emptyState_->isVisibleTo(this) != empty) emptyState_->setVisible(empty);
    if (empty && activeDrag_) cancelActiveDrag();
}

// ---------------------------------------------------------------- drawing

QRectF ImageCanvasView::paintedDisplayRect(const CanvasGeometry& g) const {
    // While the reset animation runs, the painted rect moves from resetFrom_ to the target by the
    // eased value t. For example, at t = 0.5 a rect going from x 100 to x 300 paints at x 200.
    // Otherwise the painted rect is the target itself.
    const QRectF target = g.displayRect();
    if (!resetAnimation_ || resetAnimation_->state() != QAbstractAnimation::Running) return target;
    const double t = resetAnimation_->currentValue().toDouble();
    auto lerp = [t](double a, double b) { return a + (b - a) * t; };
    return QRectF(lerp(resetFrom_.x(), target.x()), lerp(resetFrom_.y(), target.y()),
                  lerp(resetFrom_.width(), target.width()), lerp(resetFrom_.height(), target.height()));
}

void ImageCanvasView::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    p.setClipRect(e->rect());
    const QImage image = displayImage();
    // With no picture only overlays paint, bottom rows then raised ones; the empty state is a
    // child widget and paints itself.
    if (image.isNull()) {
        paintOverlays(p, context(), false);
        paintOverlays(p, context(), true);
        return;
    }
    photo_.setImage(image);  // no-op unless the picture changed since the last refresh

    const CanvasContext ctx = context();
    const CanvasGeometry& g = ctx.geometry;
    const QRectF target = g.displayRect();
    const QRectF painted = paintedDisplayRect(g);
    // While the double-click reset eases, everything aligned with the photo
    // moves with it: map the target rectangle onto the painted one.
    if (painted != target && target.width() > 0 && target.height() > 0) {
        // Moves the target's origin to 0, scales by the painted-to-target width and height ratios,
        // then moves to the painted origin. A target 800 wide painted 400 wide is thus halved
        // about its corner.
        QTransform t;
        t.translate(painted.x(), painted.y());
        t.scale(painted.width() / target.width(), painted.height() / target.height());
        t.translate(-target.x(), -target.y());
        p.setTransform(t);
    }
    // The damaged area mapped back into target-aligned coordinates, so the painters limit their
    // work to what needs repainting.
    const QRectF visible = p.transform().inverted().mapRect(QRectF(e->rect()));
    const double dpr = devicePixelRatioF() > 0 ? devicePixelRatioF() : 1.0;

    // The screen frame, when one fits what is shown: the preview stands in
    // only where the frame does not reach (a pan or zoom it has not caught up with).
    const CanvasScreenFrames::Frame* frame = nullptr;
    // A frame is used only over the edited preview. It must still match the current source's
    // document and tile extent, and a reduced render must still apply at its scale; otherwise it
    // is skipped.
    if (frames_->frame() && displayed().kind == Shown::preview) {
        const CanvasScreenFrames::Frame& f = *frames_->frame();
        const std::optional<CanvasEditorBridge::ScreenSource> source = bridge_->screenSource();
        if (source && f.document == source->document && f.tiles.extent() == source->tiles.extent() &&
            ScreenRender::applies(source->adjustments, f.view.scale))
            frame = &f;
    }
    bool covered = false;
    if (frame) {
        const QRectF drawn = CanvasScreenView::targetRect(target, frame->view.grid, frame->view.region);
        const QRectF needed = target.intersected(visible);
        // Covered when the frame's drawn rect, widened by 0.01 to absorb rounding, holds all of
        // the visible photo. Only then does the preview backdrop go unpainted.
        covered = drawn.adjusted(-0.01, -0.01, 0.01, 0.01).contains(needed);
    }
    // The preview paints first as the backdrop wherever the frame does not reach; the frame then
    // draws over it.
    if (!covered) photo_.paint(p, target, visible, dpr);
    if (frame) CanvasPhotoPainter::paintRegion(p, frame->pixels, target, frame->view.grid, frame->view.region, dpr);
    paintedFrame_ = frame != nullptr;
    paintOverlays(p, ctx, false);
    paintOverlays(p, ctx, true);
}

// Called twice per paint. With zRaised false it paints overlays whose z is 0 or below, in registry
// order; with true it paints raised ones sorted by z, and stable_sort keeps registry order among
// equal z. Each overlay paints between save and restore, so its painter changes do not carry over
// to the next.
void ImageCanvasView::paintOverlays(QPainter& p, const CanvasContext& ctx, bool zRaised) {
    if (!zRaised) {
        // Rows bottom to top; overlays_ keeps the registry's stack order.
        for (auto& [row, ov] : overlays_) {
            if (ov->zIndex() > 0 || !ov->isPresent(ctx)) continue;
            p.save();
            ov->paint(p, ctx);
            p.restore();
        }
        return;
    }
    // Raised overlays in z order (image layers 40, then text layers 50).
    std::vector<CanvasOverlay*> raised;
    for (auto& [row, ov] : overlays_)
        if (ov->zIndex() > 0 && ov->isPresent(ctx)) raised.push_back(ov.get());
    std::stable_sort(raised.begin(), raised.end(),
                     [](CanvasOverlay* a, CanvasOverlay* b) { return a->zIndex() < b->zIndex(); });
    for (CanvasOverlay* ov : raised) {
        p.save();
        ov->paint(p, ctx);
        p.restore();
    }
}

// A new size moves the empty state, updates the shared viewport and asks for a frame that fits the
// new size.
void ImageCanvasView::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    emptyState_->setGeometry(rect());
    reportViewport();
    requestScreenFrame();
}

// reportViewport and requestScreenFrame both skip a hidden canvas, so they take effect here once
// it shows.
void ImageCanvasView::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    reportViewport();
    requestScreenFrame();
}

// ---------------------------------------------------------------- input

CanvasDragHandler* ImageCanvasView::handlerFor(const ToolGesture& kind) {
    // Handlers are made lazily, one per gesture, keyed by the gesture's address. A gesture without
    // a factory stores null, so the lookup is not retried and its drags run without a handler.
    auto it = handlers_.find(&kind);
    if (it != handlers_.end()) return it->second.get();
    std::unique_ptr<CanvasDragHandler> h;
    if (const auto* factory = CanvasExtensions::dragFactory(kind)) h = (*factory)(*this);
    CanvasDragHandler* raw = h.get();
    handlers_.emplace(&kind, std::move(h));
    return raw;
}

// Translation is measured from the press point, not from the previous move.
CanvasDragEvent ImageCanvasView::dragEvent(const ActiveDrag& d, QPointF location, Qt::KeyboardModifiers mods) const {
    return CanvasDragEvent{d.start, location, location - d.start, mods};
}

// Hit order for input: registry rows reversed, so later rows come first, then a stable sort by
// descending z. Raised overlays are tried before the rest, and reversed registry order holds
// within each z.
std::vector<CanvasOverlay*> ImageCanvasView::overlaysTopFirst(const CanvasContext& ctx) const {
    std::vector<CanvasOverlay*> out;
    for (auto it = overlays_.rbegin(); it != overlays_.rend(); ++it)
        if (it->second->isPresent(ctx)) out.push_back(it->second.get());
    std::stable_sort(out.begin(), out.end(),
                     [](CanvasOverlay* a, CanvasOverlay* b) { return a->zIndex() > b->zIndex(); });
    return out;
}

void ImageCanvasView::mousePressEvent(QMouseEvent* e) {
    // A first look is for looking: the photo it stands for is not open yet.
    if (e->button() != Qt::LeftButton || dragInProgress() || displayed().kind == Shown::firstSight) {
        e->ignore();
        return;
    }
    // A photo opened since the last refresh: the press starts on it, not on
    // the one before, whose drag the first move would otherwise end.
    if (bridge_->documentIdentity() != seenDocument_) watchForResets();
    const CanvasContext ctx = context();
    // The first overlay that accepts the press holds the grab, and moves and the release go to it
    // until a release or a cancel.
    for (CanvasOverlay* ov : overlaysTopFirst(ctx)) {
        if (ov->mousePress(e, ctx)) {
            overlayGrab_ = ov;
            return;
        }
    }
    // With no picture only overlays can take a press.
    if (displayImage().isNull()) return;
    // Gestures belong to the photo: a press beside it starts nothing.
    const QRectF photo = ctx.geometry.displayRect().intersected(QRectF(rect()));
    const QPointF pos = e->position();
    if (!photo.contains(pos)) return;

    // Pan has no handler; every other gesture gets one from handlerFor, which may be null.
    ActiveDrag d;
    d.kind = &currentDrag();
    d.start = pos;
    d.handler = pans(d.kind) ? nullptr : handlerFor(*d.kind);
    activeDrag_ = d;
    // Moves without a button must reach us during a drag: they tell of a lost release.
    setMouseTracking(true);
    // A gesture with no minimum distance starts at the press. If it tracks changes, its handler
    // gets a first changed call with zero translation.
    if (CanvasGestureRouter::minimumDistance(*d.kind) == 0) {
        activeDrag_->started = true;
        if (activeDrag_->handler && CanvasGestureRouter::tracksChanges(*d.kind))
            activeDrag_->handler->changed(dragEvent(*activeDrag_, pos, e->modifiers()), ctx);
    }
}

void ImageCanvasView::mouseMoveEvent(QMouseEvent* e) {
    if (overlayGrab_) {
        overlayGrab_->mouseMove(e, context());
        return;
    }
    if (!activeDrag_) return;
    // Another photo arrived since the press (before the refresh noticed): the
    // drag ends with the photo it started on.
    if (bridge_->documentIdentity() != seenDocument_) {
        watchForResets();
        return;
    }
    // The release went elsewhere (a grab was lost): close the drag now.
    if (!(e->buttons() & Qt::LeftButton)) {
        cancelActiveDrag();
        return;
    }
    ActiveDrag& d = *activeDrag_;
    const QPointF pos = e->position();
    // Both distances are measured from the press point. kTapSlop decides whether the release
    // counts as a click, and the gesture's minimum distance decides whether it has started. With a
    // minimum of 10, a move 6 points away marks the drag moved but does not start it yet.
    const double dist = std::hypot(pos.x() - d.start.x(), pos.y() - d.start.y());
    if (dist > kTapSlop) d.moved = true;
    if (!d.started && dist >= CanvasGestureRouter::minimumDistance(*d.kind)) d.started = true;
    // Gestures that do not track changes act only on release.
    if (!d.started || !CanvasGestureRouter::tracksChanges(*d.kind)) return;
    if (pans(d.kind)) {
        if (!appModel_) return;
        // The pan offset at the first tracked move is the base. Each move derives the offset from
        // that base and the whole translation, so no steps accumulate.
        if (!panDragStart_) panDragStart_ = appModel_->canvasPanOffset();
        appModel_->canvasPanOffset = CanvasGeometry::pannedOffset(*panDragStart_, pos - d.start);
        return;
    }
    if (d.handler) d.handler->changed(dragEvent(d, pos, e->modifiers()), context());
}

void ImageCanvasView::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    // The grab is cleared before the overlay is called, so anything the release sets off finds no
    // grab in progress.
    if (overlayGrab_) {
        CanvasOverlay* ov = overlayGrab_;
        overlayGrab_ = nullptr;
        ov->mouseRelease(e, context());
        return;
    }
    if (!activeDrag_) return;
    // The photo changed under the drag: watchForResets cancels it instead of ending it on another
    // photo.
    if (bridge_->documentIdentity() != seenDocument_) {
        watchForResets();
        return;
    }
    const ActiveDrag d = *activeDrag_;
    // The drag is copied and cleared before the handler runs, so no drag is in progress while
    // ended executes.
    activeDrag_.reset();
    setMouseTracking(false);
    if (d.started) {
        if (pans(d.kind)) {
            panDragStart_.reset();
        } else if (d.handler) {
            d.handler->ended(dragEvent(d, e->position(), e->modifiers()), context());
        }
    }
    // A release that never moved past kTapSlop counts as a click, whether or not the gesture
    // started, and clears the layer selection.
    if (!d.moved) singleClick();
}

void ImageCanvasView::mouseDoubleClickEvent(QMouseEvent* e) {
    // Routed like a press: no double-click during a drag, overlays top first, then only points on
    // the visible photo.
    if (e->button() != Qt::LeftButton || dragInProgress()) return;
    const CanvasContext ctx = context();
    for (CanvasOverlay* ov : overlaysTopFirst(ctx))
        if (ov->mouseDoubleClick(e, ctx)) return;
    if (displayImage().isNull()) return;
    const QRectF photo = ctx.geometry.displayRect().intersected(QRectF(rect()));
    if (!photo.contains(e->position())) return;
    doubleClick(e->position());
}

void ImageCanvasView::singleClick() {
    bridge_->clearLayerSelection();
}

void ImageCanvasView::doubleClick(QPointF location) {
    CanvasEditorBridge* ed = bridge_.get();
    if (!appModel_) return;
    const CanvasGeometry g = geometry();
    CanvasGestureRouter::DoubleClickInputs in;
    in.interactiveFigure = interactiveFigure_;
    in.figureToolIsSelect = ed->figureToolIsSelect();
    const auto figures = ed->figureLines();
    in.hasFigures = !figures.empty();
    in.activeFigure = ed->activeFigureStrokeID();
    // Figures are hit-tested in normalized photo coordinates, and a bend point is added at that
    // same normalized point.
    const QPointF n = g.normalizedPoint(location);
    const auto decision = CanvasGestureRouter::doubleClick(in, figures, n);
    if (decision.action == CanvasGestureRouter::DoubleClick::addBendPoint && decision.target) {
        ed->addBendPoint(*decision.target, n);
        return;
    }
    // The painted rect is read before resetZoom moves the target, so the animation starts from
    // where the photo appears now, even mid-animation. Every double-click that does not add a bend
    // point resets the zoom.
    const QRectF from = paintedDisplayRect(g);
    appModel_->resetZoom();
    startResetAnimation(from);
}

// One animation object is reused, running 0 to 1 over 200 ms with an in-out ease and repainting at
// each value. Restarting from the current painted rect lets a second double-click carry on
// smoothly.
void ImageCanvasView::startResetAnimation(const QRectF& from) {
    if (!resetAnimation_) {
        resetAnimation_ = new QVariantAnimation(this);
        resetAnimation_->setStartValue(0.0);
        resetAnimation_->setEndValue(1.0);
        resetAnimation_->setDuration(200);
        resetAnimation_->setEasingCurve(QEasingCurve::InOutQuad);
        connect(resetAnimation_, &QVariantAnimation::valueChanged, this, [this] { update(); });
    }
    resetAnimation_->stop();
    resetFrom_ = from;
    resetAnimation_->start();
}

void ImageCanvasView::wheelEvent(QWheelEvent* e) {
    if (!appModel_ || displayImage().isNull()) {
        e->ignore();
        return;
    }
    if (e->modifiers().testFlag(Qt::ControlModifier)) {
        // Ctrl+wheel (and touchpads that send a pinch this way) zooms.
        const QPoint a = e->angleDelta();
        // The horizontal delta stands in when the vertical one is zero, for devices that report
        // this sideways.
        const double delta = a.y() != 0 ? a.y() : a.x();
        appModel_->zoomScale = CanvasZoom::applyFactor(appModel_->zoomScale(), CanvasZoom::wheelFactor(delta));
        e->accept();
        return;
    }
    // Plain wheel pans: the photo follows the content direction of the wheel.
    QPointF d;
    // Touchpad pixel deltas are used as they come; notch deltas are scaled to 48 points per 120
    // units.
    if (!e->pixelDelta().isNull()) {
        d = QPointF(e->pixelDelta());
    } else {
        d = QPointF(e->angleDelta()) / 120.0 * kWheelPanPerNotch;
    }
    // Shift with a purely vertical wheel pans sideways instead.
    if (e->modifiers().testFlag(Qt::ShiftModifier) && d.x() == 0) d = QPointF(d.y(), 0);
    if (d.isNull()) return;
    const QSizeF pan = appModel_->canvasPanOffset();
    // The delta is added as it is: one notch down (angle -120) moves the pan by -48 points
    // vertically.
    appModel_->canvasPanOffset = QSizeF(pan.width() + d.x(), pan.height() + d.y());
    e->accept();
}

bool ImageCanvasView::event(QEvent* e) {
    if (e->type() == QEvent::WindowDeactivate) cancelActiveDrag();  // the window lost the mouse
    if (e->type() == QEvent::NativeGesture) {
        auto* g = static_cast<QNativeGestureEvent*>(e);
        switch (g->gestureType()) {
        case Qt::BeginNativeGesture:
            beginPinch();
            return true;
        case Qt::ZoomNativeGesture:
            // A zoom step may arrive without a begin, and then starts the pinch itself. Steps
            // compound: from 1.0, two steps of 0.1 give 1.1 and then 1.21.
            if (!pinchActive_) beginPinch();
            // The platform reports each step as a fraction of the current size.
            updatePinch(gestureMagnification_ * (1.0 + g->value()));
            return true;
        case Qt::EndNativeGesture:
            endPinch();
            return true;
        default:
            break;
        }
    }
    return QWidget::event(e);
}

void ImageCanvasView::beginPinch() {
    pinchActive_ = true;
    gestureMagnification_ = 1.0;
}

// The geometry reads gestureMagnification_, so the live scale shows on screen while zoomScale
// stays as it was until endPinch.
void ImageCanvasView::updatePinch(double magnification) {
    if (!pinchActive_) beginPinch();
    const double m = CanvasGeometry::sanitizedMagnification(magnification);
    // Changes under 1 % do not start a pinch.
    if (gestureMagnification_ == 1.0 && std::abs(m - 1.0) < 0.01) return;
    // Keep the live scale within what the committed zoom can reach, so the
    // photo never vanishes or overflows numbers mid-gesture.
    gestureMagnification_ = std::clamp(m, 1e-4, 1e4);
    requestScreenFrame();
    update();
}

// Magnification returns to 1 before the zoom is committed, so the geometry never applies both at
// once. committedPinchZoom folds the gesture into zoomScale, and a gesture that ends at exactly 1
// commits nothing.
void ImageCanvasView::endPinch() {
    if (!pinchActive_) return;
    pinchActive_ = false;
    const double m = gestureMagnification_;
    gestureMagnification_ = 1.0;
    if (appModel_ && m != 1.0) appModel_->zoomScale = CanvasGeometry::committedPinchZoom(appModel_->zoomScale(), m);
    requestScreenFrame();
    update();
}

void ImageCanvasView::contextMenuEvent(QContextMenuEvent* e) {
    // Overlays take the right-click first, top first; the shared menu opens only if none accepts
    // it.
    const CanvasContext ctx = context();
    for (CanvasOverlay* ov : overlaysTopFirst(ctx))
        if (ov->contextMenu(e, ctx)) return;
    QMenu menu(this);
    fillContextMenu(menu);
    // A menu of only separators says nothing.
    bool any = false;
    for (QAction* a : menu.actions()) any = any || !a->isSeparator();
    if (any) menu.exec(e->globalPos());
}

// Figure items come first when a figure is active or any exist. Layer items follow when layers are
// selected, otherwise photo items, unless a figure is active. A menu left with only separators is
// not shown by contextMenuEvent.
void ImageCanvasView::fillContextMenu(QMenu& menu) const {
    if (!appModel_) return;
    const CanvasEditorBridge* ed = bridge_.get();
    using Menu = ContextMenuRegistry::Menu;
    const bool activeFigure = ed->activeFigureStrokeID().has_value();
    if (activeFigure || !ed->figureLines().empty()) {
        ContextMenuRegistry::fill(Menu::figure, menu, *appModel_);
        menu.addSeparator();
    }
    if (ed->hasLayerSelection()) {
        ContextMenuRegistry::fill(Menu::layer, menu, *appModel_);
    } else if (!activeFigure) {
        ContextMenuRegistry::fill(Menu::photo, menu, *appModel_);
    }
}

// ---------------------------------------------------------------- interruptions

void ImageCanvasView::cancelActiveDrag() {
    // Closes whatever is in progress. An overlay grab gets cancelInteraction, a drag gets its
    // handler's cancelled (a pan just drops its base offset), and a pinch returns to magnification
    // 1 without committing zoom. Each piece of state is cleared before its callback; with nothing
    // in progress, only the context is built.
    const CanvasContext ctx = context();
    if (overlayGrab_) {
        CanvasOverlay* ov = overlayGrab_;
        overlayGrab_ = nullptr;
        ov->cancelInteraction(ctx);
    }
    if (activeDrag_) {
        const ActiveDrag d = *activeDrag_;
        activeDrag_.reset();
        setMouseTracking(false);
        if (pans(d.kind)) panDragStart_.reset();
        else if (d.handler) d.handler->cancelled(ctx);
    }
    if (pinchActive_) {
        pinchActive_ = false;
        gestureMagnification_ = 1.0;
        update();
    }
}

void ImageCanvasView::hideEvent(QHideEvent* e) {
    // A hidden canvas gets no release, so any drag is closed here.
    cancelActiveDrag();
    QWidget::hideEvent(e);
}

void ImageCanvasView::changeEvent(QEvent* e) {
    switch (e->type()) {
    case QEvent::EnabledChange:
        // A disabled widget gets no further mouse input, so a drag in progress is cancelled.
        if (!isEnabled()) cancelActiveDrag();
        break;
    default:
        break;
    }
    QWidget::changeEvent(e);
}
