#pragma once
#include <QImage>
#include <QRectF>
#include <QWidget>

#include <functional>
#include <vector>

class QPainter;

// The red, green and blue histograms of one picture as three overlaid
// curves, under a small "RGB" title with a close button. It samples a grid of
// about 80 × 60 pixels of the picture each time it draws and keeps nothing.
// The canvas draws the same panel over the photo (CanvasHistogramPanel).
class RGBHistogramView : public QWidget {
    Q_OBJECT
public:
    RGBHistogramView(QImage image, std::function<void()> onClose, QWidget* parent = nullptr);

    struct Bins {
        std::vector<int> r, g, b;
    };
    // `count` bins per channel (at least 1). Bin i counts the sampled pixels
    // whose component c gives i = min(count − 1, ⌊c × (count − 1)⌋); components
    // outside 0…1 count as the nearest end, NaN as 0. Columns are sampled
    // every max(1, w / 80) pixels and rows every max(1, h / 60).
    static Bins bins(const QImage& image, int count);

    // The panel's size, its plot and close button inside a panel at `frame`.
    static QSize panelSize();
    static QRectF plotRect(const QRectF& frame);
    static QRectF closeButtonRect(const QRectF& frame);
    // The whole panel (background, title, close mark, plot) for `image`.
    static void paintPanel(QPainter& p, const QRectF& frame, const QImage& image);
    // Guide lines and the three curves, sharing one peak.
    static void paintPlot(QPainter& p, const QRectF& plot, const Bins& bins);

    QSize sizeHint() const override { return panelSize(); }

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    QImage image_;
    std::function<void()> onClose_;
};
