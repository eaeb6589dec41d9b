/*
 * Draws and drags the handles of an open perspective or warp edit, and owns the TransformBar with
 * Cancel and Apply. Handle centres come from the editor's crop transform session, scaled into the
 * canvas's display rectangle. A press on a handle grabs it. Each move stores the newest normalized
 * pointer position and starts a zero-interval single-shot timer; flush then passes that position
 * to GeometryOps with the on-screen long edge as the preview size. Release and cancelInteraction
 * flush with fine set, asking for the full preview. The bar and the overlay show under the same
 * conditions: a session is open, the original is not being compared and an image is displayed.
 */
#include "app/editor/geometry/TransformOverlay.h"

#include "app/editor/session/EditorScreen.h"
#include "app/core/KVTheme.h"
#include "app/editor/canvas/CanvasEditorBridge.h"
#include "app/editor/canvas/ImageCanvasView.h"
#include "app/editor/geometry/CanvasBarPanel.h"
#include "app/editor/geometry/GeometryDialogStyle.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "platform/observation/RefreshCoalescer.h"
#include "platform/ui/TextStyle.h"
#include "app/editor/geometry/GeometryOperations.h"
#include "app/editor/geometry/CropPart.h"
#include "app/editor/geometry/TransformEditSession.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>

#include <cmath>

// The bar under an open edit: the kind's title, then "Cancel" and "Apply", as wide as the canvas.
class TransformBar : public CanvasBarPanel {
public:
    // The canvas is held by a QPointer, so editor() and refresh see null once the canvas is gone.
    explicit TransformBar(ImageCanvasView& canvas) : CanvasBarPanel(&canvas, Width::canvas), canvas_(&canvas) {
        setObjectName(QStringLiteral("transformBar"));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(10, 10, 10, 10);
        kind_ = new QLabel(this);
        kind_->setObjectName(QStringLiteral("transformKind"));
        QFont f = TextStyle::font(TextRole::caption);
        f.setWeight(QFont::DemiBold);
        kind_->setFont(f);
        row->addWidget(kind_);
        row->addStretch(1);
        auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
        cancel->setAutoDefault(false);
        // Neither bar button ever takes keyboard focus.
        cancel->setFocusPolicy(Qt::NoFocus);
        connect(cancel, &QPushButton::clicked, this, [this] {
            if (ImageEditorViewModel* ed = editor()) GeometryOps::cancelTransformEdit(*ed);
        });
        row->addWidget(cancel);
        auto* apply = GeometryDialogStyle::prominentButton(QStringLiteral("Apply"), this);
        apply->setFocusPolicy(Qt::NoFocus);
        connect(apply, &QPushButton::clicked, this, [this] {
            if (ImageEditorViewModel* ed = editor()) GeometryOps::applyTransformEdit(*ed);
        });
        row->addWidget(apply);

        // Without an app model no watcher is made, and the bar's visibility is set only once, by
        // the refresh below.
        if (EditorScreen* app = canvas.appModel()) {
            auto* watch = new RefreshCoalescer(app, [this] { refresh(); }, this);
            if (ImageEditorViewModel* ed = editor()) {
                watch->observe(ed);
                watch->observe(&ed->crop());
            }
        }
        refresh();
    }

    void refresh() {
        ImageEditorViewModel* ed = editor();
        EditorScreen* app = canvas_ ? canvas_->appModel() : nullptr;
        // Points at the session's optional, not at a copy; null when there is no editor.
        const std::optional<TransformEditSession>* session = ed ? &ed->crop().transformSession.get() : nullptr;
        const bool shown = session && session->has_value() && app && !app->compareOriginal() &&
                           !canvas_->displayImage().isNull();
        // While no session is open, the label keeps the last kind's title, but the bar is hidden.
        if (session && session->has_value()) kind_->setText(title((*session)->kind));
        setShown(shown);
    }

private:
    ImageEditorViewModel* editor() const { return canvas_ ? canvas_->editor() : nullptr; }

    QPointer<ImageCanvasView> canvas_;
    QLabel* kind_ = nullptr;
};

namespace {

// A short list gives fewer handles, and entries past 4 or 9 are ignored; for example, a mesh of 7
// points gives 7 handles and no grid.
const std::vector<QPointF>* shownPoints(const TransformEditSession& s, std::size_t* count) {
    const bool perspective = s.kind == TransformEditKind::perspective;
    const std::vector<QPointF>& points = perspective ? s.corners : s.mesh;
    *count = std::min(points.size(), std::size_t(perspective ? 4 : 9));
    return &points;
}

}  // namespace

TransformOverlay::TransformOverlay(ImageCanvasView& canvas)
    : canvas_(&canvas), bar_(new TransformBar(canvas)), flushTimer_(new QTimer(&canvas)) {
    flushTimer_->setSingleShot(true);
    // Interval 0: the timeout comes once the event loop has handled the events already queued.
    flushTimer_->setInterval(0);
    QObject::connect(flushTimer_, &QTimer::timeout, flushTimer_, [this] { flush(); });
}

TransformOverlay::~TransformOverlay() {
    delete flushTimer_;
    // If the canvas has already deleted the bar, data() is null and the delete does nothing.
    delete bar_.data();
}

CanvasBarPanel* TransformOverlay::bar() const { return bar_.data(); }

bool TransformOverlay::isPresent(const CanvasContext& ctx) const {
    const ImageEditorViewModel* ed = editorOf(ctx);
    // The same conditions as TransformBar::refresh, so the handles and the bar appear together.
    return ed && ctx.appModel && !ctx.displayImage.isNull() && ed->crop().transformSession->has_value() &&
           !ctx.appModel->compareOriginal();
}

std::vector<QPointF> TransformOverlay::handleCentres(const CanvasContext& ctx) {
    std::vector<QPointF> out;
    const ImageEditorViewModel* ed = editorOf(ctx);
    if (!ed || !ed->crop().transformSession->has_value()) return out;
    std::size_t count = 0;
    const std::vector<QPointF>& points = *shownPoints(*ed->crop().transformSession.get(), &count);
    const QRectF d = ctx.geometry.displayRect();
    for (std::size_t i = 0; i < count; ++i)
        out.emplace_back(d.x() + d.width() * points[i].x(), d.y() + d.height() * points[i].y());
    return out;
}

void TransformOverlay::paint(QPainter& p, const CanvasContext& ctx) {
    const ImageEditorViewModel* ed = editorOf(ctx);
    if (!ed || !ed->crop().transformSession->has_value()) return;
    const TransformEditSession& s = *ed->crop().transformSession.get();
    const std::vector<QPointF> c = handleCentres(ctx);
    p.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath outline;
    // If there are too few centres for the shape, no outline is drawn, but the handles still are.
    if (s.kind == TransformEditKind::perspective && c.size() >= 4) {
        outline.moveTo(c[0]);
        for (int i = 1; i < 4; ++i) outline.lineTo(c[std::size_t(i)]);
        outline.closeSubpath();
    } else if (s.kind == TransformEditKind::warp && c.size() >= 9) {
        // Rows 0-1-2, 3-4-5, 6-7-8, then columns 0-3-6, 1-4-7, 2-5-8.
        for (int k = 0; k < 3; ++k) {
            outline.moveTo(c[std::size_t(3 * k)]);
            outline.lineTo(c[std::size_t(3 * k + 1)]);
            outline.lineTo(c[std::size_t(3 * k + 2)]);
        }
        for (int k = 0; k < 3; ++k) {
            outline.moveTo(c[std::size_t(k)]);
            outline.lineTo(c[std::size_t(k + 3)]);
            outline.lineTo(c[std::size_t(k + 6)]);
        }
    }
    QPen pen(KVTheme::withOpacity(KVTheme::accent(), 0.9), 1.5, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(outline);
    // With a diameter of 14, r is 7: an accent disc of radius 7 with a white 2-pixel ring of
    // radius 6.
    const double r = kHandleDiameter / 2;
    for (const QPointF& centre : c) {
        p.setPen(Qt::NoPen);
        p.setBrush(KVTheme::accent());
        p.drawEllipse(centre, r, r);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Qt::white, 2.0));
        p.drawEllipse(centre, r - 1, r - 1);  // the ring drawn inside the circle
    }
}

bool TransformOverlay::mousePress(QMouseEvent* e, const CanvasContext& ctx) {
    if (!isPresent(ctx)) return false;
    const std::vector<QPointF> c = handleCentres(ctx);
    const double r = kHandleDiameter / 2;
    // The handle drawn last is on top.
    for (int i = int(c.size()) - 1; i >= 0; --i) {
        const QPointF d = e->position() - c[std::size_t(i)];
        // Distances are compared squared: an offset of (5, 5) gives 50, which is over 49, so that
        // press misses.
        if (d.x() * d.x() + d.y() * d.y() > r * r) continue;
        grabbed_ = i;
        // The move sets the pending position, and the flush applies it now instead of waiting for
        // the timer; returning true claims the press.
        mouseMove(e, ctx);  // the handle jumps under the pointer at once
        flush();
        return true;
    }
    return false;
}

void TransformOverlay::mouseMove(QMouseEvent* e, const CanvasContext& ctx) {
    // Moves without a grabbed handle, such as hovering, are ignored.
    if (!grabbed_) return;
    const QRectF d = ctx.geometry.displayRect();
    const QPointF q = e->position();
    // A pointer at (500, 350) in the rect (100, 50, 800, 600) gives (0.5, 0.5). Results outside
    // 0…1 are passed on, and the max with 1 avoids dividing by zero when the rect collapses.
    pending_ = QPointF((q.x() - d.x()) / std::max(d.width(), 1.0), (q.y() - d.y()) / std::max(d.height(), 1.0));
    // An 800 × 600 rect at device pixel ratio 2 gives 1600.
    dragLongEdge_ = std::ceil(std::max(d.width(), d.height()) * (canvas_ ? canvas_->devicePixelRatioF() : 1.0));
    // Each render takes a while: the moves that arrive meanwhile wait, and
    // only the newest of them is rendered when the loop comes round.
    if (!flushTimer_->isActive()) flushTimer_->start();
}

void TransformOverlay::mouseRelease(QMouseEvent* e, const CanvasContext& ctx) {
    // The release position is stored first, so the full render uses where the pointer let go.
    mouseMove(e, ctx);
    flush(true);
    // The grab is cleared only after the flush, because flush needs grabbed_ to know which point
    // to move.
    grabbed_.reset();
}

void TransformOverlay::cancelInteraction(const CanvasContext&) {
    flush(true);  // the handle stays where the pointer last was
    grabbed_.reset();
}

void TransformOverlay::flush(bool fine) {
    // Stopping the timer keeps a queued timeout from flushing a second time.
    flushTimer_->stop();
    ImageEditorViewModel* ed = canvas_ ? canvas_->editor() : nullptr;
    // Only a session closed by something else reaches this branch while a drag is under way.
    if (!ed || !ed->crop().transformSession->has_value()) {  // closed meanwhile: nothing to move
        pending_.reset();
        coarseShown_ = false;
        return;
    }
    // A fine flush passes 0 instead of the drag's on-screen size.
    const double longEdge = fine ? 0 : dragLongEdge_;
    if (pending_ && grabbed_) {
        const QPointF n = *pending_;
        pending_.reset();
        // grabbed_ is an index into the handleCentres order, which is the corner list for
        // perspective and the mesh list for warp.
        if (ed->crop().transformSession.get()->kind == TransformEditKind::perspective)
            GeometryOps::updateTransformCorner(*ed, *grabbed_, n, longEdge);
        else
            GeometryOps::updateTransformMesh(*ed, *grabbed_, n, longEdge);
        // After a drag render, the next fine flush knows a coarse preview is showing.
        coarseShown_ = !fine;
    } else if (fine && coarseShown_) {
        // Nothing is pending, as when a cancel follows a flush that already applied the last move:
        // only the full preview is rendered again.
        GeometryOps::refreshTransformPreview(*ed);
        coarseShown_ = false;
    }
}
