/*
 * Floats a panel over the bottom of its parent canvas. The constructor hides it and watches the
 * canvas. setShown places and raises it before showing it, and the event filter places it again on
 * each canvas resize while it is shown. It paints its own translucent fill with a faint highlight
 * line along the top.
 */
#include "app/editor/geometry/CanvasBarPanel.h"

#include "app/core/widgets/DarkAppearance.h"

#include <QEvent>
#include <QPainter>

CanvasBarPanel::CanvasBarPanel(QWidget* canvas, Width width) : QWidget(canvas), width_(width) {
    setAttribute(Qt::WA_StyledBackground, false);
    setPalette(DarkAppearance::palette());  // a dark panel, so its controls take the dark scheme
    hide();
    canvas->installEventFilter(this);
}

void CanvasBarPanel::setShown(bool shown) {
    if (shown) {
        place();
        raise();  // above any other child the canvas shows
    }
    // setVisible runs only on a real change, so repeated refreshes with the same state send no
    // extra show or hide events.
    if (isVisibleTo(parentWidget()) != shown) setVisible(shown);
}

void CanvasBarPanel::place() {
    QWidget* canvas = parentWidget();
    if (!canvas) return;
    const QSize hint = sizeHint().expandedTo(minimumSizeHint());
    // A 300-point hint on a 200-point canvas gives 200; a canvas-width bar spans the whole canvas.
    const int w = width_ == Width::canvas ? canvas->width() : std::min(hint.width(), canvas->width());
    const int h = std::min(hint.height(), canvas->height());
    // The panel is centred horizontally, with its bottom edge flush with the canvas's bottom edge.
    setGeometry((canvas->width() - w) / 2, canvas->height() - h, w, h);
}

void CanvasBarPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(22, 22, 26, 200));
    p.fillRect(QRect(0, 0, width(), 1), QColor(255, 255, 255, 28));
}

bool CanvasBarPanel::eventFilter(QObject* watched, QEvent* e) {
    // Hidden bars skip this; setShown places them when they next appear.
    if (watched == parentWidget() && e->type() == QEvent::Resize && isVisibleTo(parentWidget())) place();
    return QWidget::eventFilter(watched, e);
}
