/*
 * Paints the canvas backdrop widget, taking its look from the editor's pattern index. Hatch and
 * checker are drawn once into a band pixmap, which paintArea tiles down the requested area; solid
 * dark is painted directly. A refresh coalescer on the editor repaints only when the look derived
 * from the index changes.
 */
#include "app/editor/canvas/CanvasBackground.h"

#include "app/editor/session/EditorScreen.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/canvas/CanvasBackdropPainter.h"
#include "platform/observation/RefreshCoalescer.h"

#include <QPaintEvent>
#include <QPainter>
#include <QVBoxLayout>

CanvasBackground::CanvasBackground(EditorScreen* appModel, QWidget* parent) : QWidget(parent), appModel_(appModel) {
    // paintArea covers every pixel, so Qt need not clear the widget first.
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    if (appModel_ && appModel_->editor) {
        new RefreshCoalescer(appModel_->editor, [this] {
            // paintedLook_ holds the last look drawn, so a refresh that leaves the look unchanged
            // neither repaints nor emits lookChanged.
            if (int(CanvasBackdropPainter::lookFor(patternIndex())) == paintedLook_) return;
            update();
            emit lookChanged();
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
    QPainter p(this);
    paintArea(p, e->rect());
}

void CanvasBackground::paintArea(QPainter& p, const QRect& area) {
    const auto look = CanvasBackdropPainter::lookFor(patternIndex());
    if (look == CanvasBackdropPainter::Look::solidDark) {
        CanvasBackdropPainter::paint(p, QSizeF(size()), look);
        paintedLook_ = int(look);
        return;
    }
    // A band of the backdrop's width and whole periods of both patterns high
    // (10-point hatch, 24-point checker) repeats down the area, each band a
    // plain copy. The hatch over the whole area starts its lines at -height:
    // shifted by that phase, every band lines up with it.
    constexpr int kBand = 120;
    const qreal dpr = devicePixelRatioF();
    // For a height of 437, −437 % 10 is −7, so the phase is 3.
    const int phase = look == CanvasBackdropPainter::Look::hatch ? ((-height()) % 10 + 10) % 10 : 0;
    const QSize bandSize(width(), kBand);
    if (paintedLook_ != int(look) || bandPhase_ != phase || band_.isNull() || band_.devicePixelRatio() != dpr ||
        band_.deviceIndependentSize().toSize() != bandSize) {
        band_ = QPixmap((QSizeF(bandSize) * dpr).toSize());
        band_.setDevicePixelRatio(dpr);
        band_.fill(Qt::black);
        QPainter bp(&band_);
        // The band's lines begin at −120, a multiple of 10. Shifting by phase − 10 moves them onto
        // the full area's phase, and the 20 extra width keeps the right edge covered after the
        // shift left.
        if (look == CanvasBackdropPainter::Look::hatch) bp.translate(phase - 10, 0);
        CanvasBackdropPainter::paint(bp, QSizeF(width() + 20, kBand), look);
        paintedLook_ = int(look);
        bandPhase_ = phase;
    }
    const QRect r = area;
    // Bands are aligned to multiples of 120 from the widget's top. An area starting at 250 is
    // drawn from the band placed at 240, with a source offset of 10 scaled by the pixel ratio.
    for (int top = r.top() - r.top() % kBand; top <= r.bottom(); top += kBand) {
        const QRect part = r.intersected(QRect(0, top, width(), kBand));
        p.drawPixmap(part, band_, QRectF(QPointF(part.x(), part.y() - top) * dpr, QSizeF(part.size()) * dpr));
    }
}
