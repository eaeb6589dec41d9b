/*
 * Draws the segments side by side, each the same width, inside one rounded frame, and turns a
 * press into the segment under the pointer. setCurrentIndex is the one place the selection
 * changes, whether from a click or from code: it repaints and emits currentIndexChanged.
 */
#include "app/core/widgets/SegmentedControl.h"

#include "app/core/KVTheme.h"
#include "platform/ui/TextStyle.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

SegmentedControl::SegmentedControl(const QStringList& segments, QWidget* parent)
    : QWidget(parent), segments_(segments) {
    setFont(TextStyle::font(TextRole::callout));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

void SegmentedControl::setCurrentIndex(int index) {
    // Out-of-range indices and the current index are ignored, so the signal fires only on a real
    // change. With an empty list, current_ stays at 0.
    if (index < 0 || index >= segments_.size() || index == current_) return;
    current_ = index;
    update();
    emit currentIndexChanged(index);
}

QSize SegmentedControl::sizeHint() const {
    const QFontMetrics fm(font());
    int w = 0;
    // Every segment gets the width of the widest title plus 40. For example, titles 60 and 80 wide
    // give 120 per segment, so 240 for two segments.
    for (const QString& s : segments_) w = std::max(w, fm.horizontalAdvance(s) + 40);
    return {w * int(std::max<qsizetype>(1, segments_.size())), fm.height() + 10};
}

void SegmentedControl::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1-pixel outline on whole pixels instead of half-clipping it at
    // the widget edge.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath frame;
    frame.addRoundedRect(r, 6, 6);
    p.fillPath(frame, KVTheme::panel());
    p.setPen(QPen(QColor(255, 255, 255, 22), 1));
    p.drawPath(frame);
    const int n = int(segments_.size());
    if (n == 0) return;
    const qreal segW = r.width() / n;
    for (int i = 0; i < n; ++i) {
        const QRectF seg(r.left() + i * segW, r.top(), segW, r.height());
        if (i == current_) {
            QPainterPath sel;
            sel.addRoundedRect(seg.adjusted(2, 2, -2, -2), 5, 5);
            p.fillPath(sel, KVTheme::withOpacity(Qt::white, 0.16));
        } else if (i > 0 && i - 1 != current_) {
            p.setPen(QPen(QColor(255, 255, 255, 30), 1));
            p.drawLine(QPointF(seg.left(), seg.top() + 5), QPointF(seg.left(), seg.bottom() - 5));
        }
        p.setPen(i == current_ ? KVTheme::text() : KVTheme::textDim());
        p.setFont(font());
        p.drawText(seg, Qt::AlignCenter, segments_[i]);
    }
}

void SegmentedControl::mousePressEvent(QMouseEvent* e) {
    const int n = int(segments_.size());
    if (n == 0 || width() <= 0) return;
    // The x position maps to a segment by proportion: at width 300 with 3 segments, x = 150 gives
    // 150 * 3 / 300 = 1. The clamp keeps presses on the very edge within 0 to n - 1.
    setCurrentIndex(std::clamp(int(e->position().x() * n / width()), 0, n - 1));
}
