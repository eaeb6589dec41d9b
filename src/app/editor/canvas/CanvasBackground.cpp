#include "app/editor/canvas/CanvasBackground.h"

#include "app/core/AppViewModel.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/canvas/CanvasBackdropPainter.h"
#include "platform/observation/RefreshCoalescer.h"

#include <QPaintEvent>
#include <QPainter>
#include <QVBoxLayout>

CanvasBackground::CanvasBackground(AppViewModel* appModel, QWidget* parent) : QWidget(parent), appModel_(appModel) {
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    if (appModel_ && appModel_->editor) {
        new RefreshCoalescer(appModel_->editor.get(), [this] {
            if (int(CanvasBackdropPainter::lookFor(patternIndex())) != paintedLook_) update();
        }, this);
    }
}

void CanvasBackground::hold(QWidget* content) {
    if (!content) return;
    auto* box = qobject_cast<QVBoxLayout*>(layout());
    if (!box) {
        box = new QVBoxLayout(this);
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(0);
    }
    box->addWidget(content);
}

int CanvasBackground::patternIndex() const {
    if (!appModel_ || !appModel_->editor) return 0;
    return appModel_->editor->canvasBackgroundPatternIndex();
}

void CanvasBackground::paintEvent(QPaintEvent* e) {
    const auto look = CanvasBackdropPainter::lookFor(patternIndex());
    QPainter p(this);
    if (look == CanvasBackdropPainter::Look::solidDark) {
        CanvasBackdropPainter::paint(p, QSizeF(size()), look);
        paintedLook_ = int(look);
        return;
    }
    // Whole periods of both patterns (10-point hatch, 24-point checker), so
    // the tiles meet seamlessly.
    constexpr int kPeriod = 120;
    const qreal dpr = devicePixelRatioF();
    if (paintedLook_ != int(look) || tile_.isNull() || tile_.devicePixelRatio() != dpr) {
        tile_ = QPixmap((QSizeF(kPeriod, kPeriod) * dpr).toSize());
        tile_.setDevicePixelRatio(dpr);
        tile_.fill(Qt::black);
        QPainter tp(&tile_);
        CanvasBackdropPainter::paint(tp, QSizeF(kPeriod, kPeriod), look);
        paintedLook_ = int(look);
    }
    // The hatch drawn over the whole area starts its lines at -height.
    const int phase = look == CanvasBackdropPainter::Look::hatch ? ((-height()) % 10 + 10) % 10 : 0;
    const QRect r = e->rect();
    p.drawTiledPixmap(r, tile_, QPoint(((r.x() - phase) % kPeriod + kPeriod) % kPeriod, r.y() % kPeriod));
}
