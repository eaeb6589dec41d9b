/*
 * Keeps a transparent widget sized to the canvas that turns left-button presses, drags and
 * releases into model calls in photo fractions, and paints the model's strokes back over the
 * picture. An event filter on the canvas resizes the layer with it. Both mappings go through the
 * canvas's display rectangle, so inside the picture they undo each other.
 */
#include "app/cutout/view/CutOutStrokeLayer.h"

#include "app/cutout/ops/CutOutModel.h"
#include "app/editor/canvas/ImageCanvasView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

CutOutStrokeLayer::CutOutStrokeLayer(CutOutModel& model, ImageCanvasView& canvas)
    : QWidget(&canvas), model_(&model), canvas_(&canvas) {
    setObjectName(QStringLiteral("cutOutStrokeLayer"));
    setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(false);
    setGeometry(canvas.rect());
    canvas.installEventFilter(this);
}

bool CutOutStrokeLayer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == canvas_ && event->type() == QEvent::Resize) setGeometry(canvas_->rect());
    return QWidget::eventFilter(watched, event);
}

QPointF CutOutStrokeLayer::toPhoto(QPointF p) const {
    if (!canvas_) return {};
    const QRectF r = canvas_->geometry().displayRect();
    // No picture laid out yet: the point is taken as a fraction of the layer itself, with max(1,
    // …) avoiding a division by zero.
    if (r.width() <= 0 || r.height() <= 0) return CutOutModel::clamped({p.x() / std::max(1, width()), p.y() / std::max(1, height())});
    // With the picture at left 100 and width 400, x = 300 gives 0.5 and x = 50 gives -0.125, which
    // is clamped to 0.
    return CutOutModel::clamped({(p.x() - r.left()) / r.width(), (p.y() - r.top()) / r.height()});
}

QPointF CutOutStrokeLayer::toCanvas(QPointF n) const {
    if (!canvas_) return {};
    const QRectF r = canvas_->geometry().displayRect();
    if (r.width() <= 0 || r.height() <= 0) return {n.x() * width(), n.y() * height()};
    return {r.left() + n.x() * r.width(), r.top() + n.y() * r.height()};
}

void CutOutStrokeLayer::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !model_) return;
    // down_ is set in every mode so that in magic mode the release can flood at the release point.
    down_ = true;
    if (CutModes::paintsMask(model_->mode.get())) model_->addStrokePoint(toPhoto(e->position()));
}

void CutOutStrokeLayer::mouseMoveEvent(QMouseEvent* e) {
    if (!down_ || !model_) return;
    if (CutModes::paintsMask(model_->mode.get())) model_->addStrokePoint(toPhoto(e->position()));
}

void CutOutStrokeLayer::mouseReleaseEvent(QMouseEvent* e) {
    if (!down_ || !model_) return;
    down_ = false;
    if (CutModes::paintsMask(model_->mode.get())) model_->endStroke();
    else if (model_->mode.get() == CutMode::magic) model_->floodAt(toPhoto(e->position()));
}

void CutOutStrokeLayer::paintEvent(QPaintEvent*) {
    if (!model_ || !CutModes::paintsMask(model_->mode.get())) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    // Pen width from the radius: 28 gives 56 in the brush modes and 33.6 in lasso.
    const double w = model_->brushRadius.get() * (model_->mode.get() == CutMode::lasso ? 1.2 : 2.0);
    QColor cyan(50, 173, 230);
    cyan.setAlphaF(0.85);
    QPen pen(cyan, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen.setMiterLimit(10);
    p.setPen(pen);
    const auto draw = [&](const CutOutModel::Stroke& s) {
        if (s.empty()) return;
        if (s.size() == 1) {  // a click: the round cap makes it a dot of the stroke's width
            p.drawPoint(toCanvas(s.front()));
            return;
        }
        QPainterPath path(toCanvas(s.front()));
        for (std::size_t i = 1; i < s.size(); ++i) path.lineTo(toCanvas(s[i]));
        p.drawPath(path);
    };
    // Filed strokes first, then the one in progress over them.
    for (const CutOutModel::Stroke& s : model_->maskStrokes.get()) draw(s);
    draw(model_->currentStroke.get());
}
