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
            if (int(CanvasBackdropPainter::lookFor(patternIndex())) != cachedLook_) update();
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
    const qreal dpr = devicePixelRatioF();
    const QSize px = (QSizeF(size()) * dpr).toSize();
    if (cache_.size() != px || cachedLook_ != int(look) || cache_.devicePixelRatio() != dpr) {
        cache_ = QPixmap(px);
        cache_.setDevicePixelRatio(dpr);
        cache_.fill(Qt::black);
        QPainter cp(&cache_);
        CanvasBackdropPainter::paint(cp, QSizeF(size()), look);
        cachedLook_ = int(look);
    }
    QPainter p(this);
    p.drawPixmap(QRectF(e->rect()), cache_, QRectF(QPointF(e->rect().topLeft()) * dpr, QSizeF(e->rect().size()) * dpr));
}
