/*
 * Shows an image scaled into the widget inside a 16 px margin. While the image is null, it shows a
 * centred placeholder of symbol, title and wrapped description instead. Setters repaint only when
 * the value changes.
 */
#include "app/core/widgets/PicturePreview.h"

#include "app/core/KVTheme.h"
#include "platform/ui/SymbolIcons.h"
#include "platform/ui/FontScale.h"
#include "platform/ui/TextStyle.h"

#include <QPainter>

PicturePreview::PicturePreview(QString title, QString symbol, QWidget* parent)
    : QWidget(parent), title_(std::move(title)), symbol_(std::move(symbol)) {
    setMinimumSize(200, 160);
}

void PicturePreview::setImage(const QImage& image) {
    // Equal cache keys mean the same image data, so the repaint is skipped.
    if (image.cacheKey() == image_.cacheKey()) return;
    image_ = image;
    update();
}

void PicturePreview::setDescription(const QString& text) {
    if (text == description_) return;
    description_ = text;
    update();
}

QRectF PicturePreview::pictureRect() const {
    if (image_.isNull()) return {};
    const QRectF area = QRectF(rect()).adjusted(16, 16, -16, -16);
    QSizeF s = image_.size();
    // Scales up or down to fit. For a 232×192 widget the area is 200×160, and a 400×200 image
    // becomes 200×100 at (16, 46).
    s.scale(area.size(), Qt::KeepAspectRatio);
    return QRectF(area.center().x() - s.width() / 2, area.center().y() - s.height() / 2, s.width(), s.height());
}

void PicturePreview::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!image_.isNull()) {
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        p.drawImage(pictureRect(), image_);
        return;
    }
    const QPointF c = QRectF(rect()).center();
    // Placeholder bands measured from the centre: icon from −60 to −16, title from −8 to +22,
    // description from +24 to +64.
    SymbolIcons::paint(p, QRectF(c.x() - 22, c.y() - 60, 44, 44), symbol_, KVTheme::textDim());
    QFont f = font();
    f = FontScale::scaled(f, 1.4);
    f.setWeight(QFont::Bold);
    p.setFont(f);
    p.setPen(KVTheme::text());
    p.drawText(QRectF(0, c.y() - 8, width(), 30), Qt::AlignHCenter | Qt::AlignVCenter, title_);
    p.setFont(font());
    p.setPen(KVTheme::textDim());
    p.drawText(QRectF(24, c.y() + 24, width() - 48, 40), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, description_);
}
