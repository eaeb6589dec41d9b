#pragma once
#include <QImage>
#include <QRectF>
#include <vector>

class QPainter;

// Draws the preview into the display rectangle, touching only the part that
// is on screen. The image is converted once per new preview; smaller copies
// for zoomed-out views are made once, on first need, and then reused, so a
// paint never decodes or renders anything.
class CanvasPhotoPainter {
public:
    // Replaces the picture when it differs from the current one (by cache key).
    void setImage(const QImage& image);
    void clear();
    bool hasImage() const { return !levels_.empty(); }
    QSize imageSize() const;
    qint64 sourceKey() const { return sourceKey_; }

    // Draws into `displayRect` (canvas coordinates), clipped to `visible`.
    // `devicePixelRatio` picks the level of detail for the physical pixels.
    void paint(QPainter& p, const QRectF& displayRect, const QRectF& visible, qreal devicePixelRatio = 1.0);

    // Level of detail used for a drawn width; 0 is the full picture.
    int levelFor(double drawnPhysicalWidth);
    int levelCount() const { return int(levels_.size()); }

private:
    const QImage& level(int i);

    qint64 sourceKey_ = 0;
    std::vector<QImage> levels_;  // levels_[0] full size; later ones halve, made on demand
};
