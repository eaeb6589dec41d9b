/*
 * Draws an RGB histogram panel, both as a standalone widget and, through static members, onto any
 * painter. paintPanel first draws a cached chrome image (background, border, title and close
 * mark). It then bins a sampled grid of the picture into 64 bins per channel and draws three
 * curves into the plot rectangle. All geometry comes from a fixed margin, spacing and plot size
 * plus the title font's height, so panelSize, plotRect and closeButtonRect always agree. The
 * widget holds only the picture and a close callback. Every panel in the process shares one static
 * chrome image, which is rebuilt whenever the size or pixel ratio changes.
 */
#include "app/editor/canvas/RGBHistogramView.h"

#include "app/core/KVTheme.h"
#include "platform/ui/TextStyle.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// Space on every side of the panel. Panel width is 160 + 2 × 8 = 176 points.
constexpr double kMargin = 8;
constexpr double kSpacing = 2;
// The plot keeps this size whatever the picture.
constexpr QSizeF kPlot(160, 72);

QFont titleFont() {
    QFont f = TextStyle::font(TextRole::caption2);
    f.setBold(true);
    return f;
}

// Rounded up so the title row and the close box take whole points.
double titleRowHeight() { return std::ceil(QFontMetricsF(titleFont()).height()); }

// With 64 bins, c = 0.5 gives ⌊31.5⌋ = 31 and c = 0.999 gives 62. Only c at or above 1 lands in
// bin 63.
int binOf(float c, int count) {
    // Readers of float pictures may hand back values beyond 0…1, or NaN.
    if (!(c > 0.f)) return 0;
    if (c >= 1.f) return count - 1;
    // The min keeps rounding in the product from ever indexing past the last bin.
    return std::min(count - 1, int(std::floor(double(c) * (count - 1))));
}

// One sampled pixel as un-premultiplied components, for the formats the
// canvas shows without a per-pixel conversion call.
bool readFast(const QImage& image, int x, int y, float rgb[3]) {
    const uchar* line = image.constScanLine(y);
    switch (image.format()) {
    // Neither format is premultiplied, so the channels are read directly and alpha is ignored.
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32: {
        const QRgb px = reinterpret_cast<const QRgb*>(line)[x];
        rgb[0] = qRed(px) / 255.f, rgb[1] = qGreen(px) / 255.f, rgb[2] = qBlue(px) / 255.f;
        return true;
    }
    case QImage::Format_ARGB32_Premultiplied: {
        // Unpremultiplying first makes a half-transparent pixel report its own colour rather than
        // a darkened one.
        const QRgb px = qUnpremultiply(reinterpret_cast<const QRgb*>(line)[x]);
        rgb[0] = qRed(px) / 255.f, rgb[1] = qGreen(px) / 255.f, rgb[2] = qBlue(px) / 255.f;
        return true;
    }
    case QImage::Format_RGBX8888:
    case QImage::Format_RGBA8888: {
        // These formats are byte-ordered in memory as R, G, B, A whatever the machine's
        // endianness.
        const uchar* p = line + 4 * x;
        rgb[0] = p[0] / 255.f, rgb[1] = p[1] / 255.f, rgb[2] = p[2] / 255.f;
        return true;
    }
    case QImage::Format_RGBA8888_Premultiplied: {
        const uchar* p = line + 4 * x;
        const float a = p[3];
        // Dividing the raw byte by raw alpha gives 0…1. The min clamps components that exceed
        // alpha, and zero alpha reads as black.
        for (int k = 0; k < 3; ++k) rgb[k] = a > 0 ? std::min(1.f, p[k] / a) : 0.f;
        return true;
    }
    // Any other format returns false, so bins falls back to pixelColor for each sample.
    default: return false;
    }
}

}  // namespace

RGBHistogramView::RGBHistogramView(QImage image, std::function<void()> onClose, QWidget* parent)
    : QWidget(parent), image_(std::move(image)), onClose_(std::move(onClose)) {
    setObjectName(QStringLiteral("RGBHistogramView"));
    // The fixed size matches what paintPanel draws. The translucent background lets the rounded
    // corners show what lies beneath.
    setFixedSize(panelSize());
    setAttribute(Qt::WA_TranslucentBackground);
}

RGBHistogramView::Bins RGBHistogramView::bins(const QImage& image, int count) {
    count = std::max(count, 1);
    Bins out{std::vector<int>(std::size_t(count)), std::vector<int>(std::size_t(count)),
             std::vector<int>(std::size_t(count))};
    const int w = image.width(), h = image.height();
    // A null or empty picture yields count zeros per channel rather than empty vectors.
    if (image.isNull() || h < 1 || w < 1) return out;
    // A 4000-pixel-wide picture gives step 50: columns 0, 50, …, 3950, which is 80 samples. Below
    // 80 pixels every column is read.
    const int stepX = w < 80 ? 1 : w / 80;
    const int stepY = h < 60 ? 1 : h / 60;
    for (int y = 0; y < h; y += stepY) {
        for (int x = 0; x < w; x += stepX) {
            float c[3];
            if (!readFast(image, x, y, c)) {
                const QColor colour = image.pixelColor(x, y);
                // Samples with an invalid colour are left out, so the totals can be smaller than
                // the grid.
                if (!colour.isValid()) continue;
                // Converting to RGB lets colours held in other specs report red, green and blue
                // components.
                const QColor rgb = colour.toRgb();
                c[0] = rgb.redF(), c[1] = rgb.greenF(), c[2] = rgb.blueF();
            }
            ++out.r[std::size_t(binOf(c[0], count))];
            ++out.g[std::size_t(binOf(c[1], count))];
            ++out.b[std::size_t(binOf(c[2], count))];
        }
    }
    return out;
}

QSize RGBHistogramView::panelSize() {
    // The height stacks margin, title row, spacing, plot and margin, then rounds up to whole
    // points.
    return QSize(int(kPlot.width() + 2 * kMargin),
                 int(std::ceil(kMargin + titleRowHeight() + kSpacing + kPlot.height() + kMargin)));
}

QRectF RGBHistogramView::plotRect(const QRectF& frame) {
    // The plot is anchored to the bottom margin, with the title row above it.
    return QRectF(frame.x() + kMargin, frame.bottom() - kMargin - kPlot.height(), kPlot.width(), kPlot.height());
}

QRectF RGBHistogramView::closeButtonRect(const QRectF& frame) {
    const double side = titleRowHeight();
    // A square as tall as the title row, in the top-right corner inside the margin.
    return QRectF(frame.right() - kMargin - side, frame.y() + kMargin, side, side);
}

void RGBHistogramView::paintPlot(QPainter& p, const QRectF& plot, const Bins& bins) {
    if (bins.r.empty()) return;
    const double W = plot.width(), H = plot.height();
    // Starting at 1 avoids dividing by zero when every bin is empty. One peak for all three
    // channels keeps their heights comparable.
    int peak = 1;
    for (const auto* list : {&bins.r, &bins.g, &bins.b})
        for (int v : *list) peak = std::max(peak, v);
    p.save();
    p.translate(plot.topLeft());
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.08f), 0.5));
    // Four guide lines: top, thirds and bottom of the plot.
    for (int i = 0; i <= 3; ++i) p.drawLine(QPointF(0, H * i / 3), QPointF(W, H * i / 3));
    const std::pair<const std::vector<int>*, QColor> curves[] = {
        {&bins.r, KVTheme::withOpacity(QColor(Qt::red), 0.9)},
        {&bins.g, KVTheme::withOpacity(QColor(Qt::green), 0.9)},
        {&bins.b, KVTheme::withOpacity(QColor(Qt::blue), 0.9)},
    };
    std::vector<QPointF> points;
    for (const auto& [list, colour] : curves) {
        const std::size_t n = list->size();
        if (n == 0) continue;
        // With 64 bins the span is 63, so the last point lands on the right edge. A single bin
        // uses span 1 and sits at x = 0.
        const double span = double(std::max<std::size_t>(n, 2) - 1);
        points.resize(n);
        // Heights are flipped: a bin equal to the peak touches the top, and an empty bin lies on
        // the bottom edge.
        for (std::size_t i = 0; i < n; ++i) points[i] = QPointF(W * double(i) / span, H - H * double((*list)[i]) / peak);
        p.setPen(QPen(colour, 1.2));
        p.drawPolyline(points.data(), int(n));
    }
    p.restore();
}

namespace {

// The panel without its plot: background, border, title and close mark.
// It never changes, so it is drawn once per size and pixel ratio.
void paintChrome(QPainter& p, const QRectF& frame) {
    p.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath shape;
    shape.addRoundedRect(frame, 6, 6);
    p.fillPath(shape, QColor::fromRgbF(0, 0, 0, 0.55f));
    // Stroked inside the edge: half a line in from the frame.
    p.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.15f), 1));
    p.setBrush(Qt::NoBrush);
    // Inset by half the pen width with a radius of 5.5 so the stroke follows the 6-point fill
    // edge.
    p.drawRoundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), 5.5, 5.5);
    const QRectF titleRow(frame.x() + kMargin, frame.y() + kMargin, kPlot.width(), titleRowHeight());
    p.setFont(titleFont());
    p.setPen(QColor::fromRgbF(1, 1, 1, 0.85f));
    p.drawText(titleRow, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("RGB"));
    // The close mark, drawn as the symbol's two strokes.
    const QRectF mark = RGBHistogramView::closeButtonRect(frame).adjusted(3, 3, -3, -3);
    p.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.7f), 1.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(mark.topLeft(), mark.bottomRight());
    p.drawLine(mark.topRight(), mark.bottomLeft());
}

const QImage& chrome(QSizeF size, qreal ratio) {
    static QImage cached;
    const QSize pixels = (size * ratio).toSize();
    // Rebuilt only when the pixel size or ratio differs. For example, 176 points at ratio 2 needs
    // a 352-pixel-wide image.
    if (cached.size() != pixels || cached.devicePixelRatio() != ratio) {
        cached = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        cached.setDevicePixelRatio(ratio);
        // Clearing to transparent first keeps the area outside the rounded corners empty.
        cached.fill(Qt::transparent);
        QPainter p(&cached);
        // Painted in points; the image's pixel ratio scales it to device pixels.
        paintChrome(p, QRectF(QPointF(), size));
    }
    return cached;
}

}  // namespace

void RGBHistogramView::paintPanel(QPainter& p, const QRectF& frame, const QImage& image) {
    p.save();
    // A painter without a device falls back to ratio 1.
    const qreal ratio = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    p.drawImage(frame.topLeft(), chrome(frame.size(), ratio));
    // The plot stays 8 points inside the rounded corners: no clip needed.
    paintPlot(p, plotRect(frame), bins(image, 64));
    p.restore();
}

void RGBHistogramView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintPanel(p, QRectF(rect()), image_);
}

void RGBHistogramView::mouseReleaseEvent(QMouseEvent* e) {
    // Closing happens on release, only for the left button, inside the close box, and only when a
    // callback was given.
    if (e->button() == Qt::LeftButton && closeButtonRect(QRectF(rect())).contains(e->position()) && onClose_) onClose_();
}
