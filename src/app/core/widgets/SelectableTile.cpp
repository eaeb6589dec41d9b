/*
 * Paints the tile in two passes. First come the background, the image and the owner's figure, all
 * clipped to the rounded frame. Then comes an outline whose colour and width depend on the
 * selection. The setters only store their value and ask for a repaint, so the drawing itself
 * happens in paintEvent.
 */
#include "app/core/widgets/SelectableTile.h"

#include "app/core/KVTheme.h"

#include <QPainter>
#include <QPainterPath>

SelectableTile::SelectableTile(const Look& look, QWidget* parent) : QAbstractButton(parent), look_(look) {
    setFixedSize(look.size);
    setCursor(Qt::PointingHandCursor);
}

void SelectableTile::setImage(const QImage& image) {
    image_ = image;
    update();
}

void SelectableTile::setFigure(Figure figure) {
    figure_ = std::move(figure);
    update();
}

void SelectableTile::setSelected(bool selected) {
    if (selected_ == selected) return;
    selected_ = selected;
    update();
}

void SelectableTile::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF frame = rect();
    QPainterPath clip;
    clip.addRoundedRect(frame, look_.corner, look_.corner);
    // save and restore bracket the clip, so the outline drawn afterwards is not cut by it.
    p.save();
    p.setClipPath(clip);
    if (look_.background.isValid()) p.fillRect(frame, look_.background);
    if (!image_.isNull()) {
        // Fill the frame, keeping the picture's shape; the overflow is cropped.
        const QSizeF src = image_.deviceIndependentSize();
        // Scaling by the larger ratio covers the whole frame. For example, a 72x36 image in a
        // 36x36 tile scales by max(0.5, 1) = 1, is drawn 72x36 and centred, and 18 pixels are
        // cropped on each side.
        const double scale = std::max(frame.width() / src.width(), frame.height() / src.height());
        const QSizeF drawn = src * scale;
        p.drawImage(QRectF(frame.center().x() - drawn.width() / 2, frame.center().y() - drawn.height() / 2,
                           drawn.width(), drawn.height()),
                    image_);
    }
    // The figure paints after the image, on top of it, inside the same clip.
    if (figure_) figure_(p, frame);
    p.restore();

    const QColor outline = selected_ ? KVTheme::accent() : look_.idleOutline;
    const double width = selected_ ? look_.selectedWidth : look_.idleWidth;
    // An invalid colour or a width of zero or less draws no outline; by default an idle tile has
    // no outline, because idleOutline starts invalid.
    if (!outline.isValid() || width <= 0) return;
    // Stroked inside the frame's border.
    const double inset = width / 2;
    p.setPen(QPen(outline, width));
    p.setBrush(Qt::NoBrush);
    // The corner radius shrinks by the inset so the ring follows the clip's curve. For example,
    // width 2 on corner 5 gives a ring inset by 1 with radius 4.
    const QRectF ring = frame.adjusted(inset, inset, -inset, -inset);
    p.drawRoundedRect(ring, std::max(0.0, look_.corner - inset), std::max(0.0, look_.corner - inset));
}
