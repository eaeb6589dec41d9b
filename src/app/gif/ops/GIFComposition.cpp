/*
 * Builds each exported frame: it resolves the output size, stretches the picture to it, draws the
 * caption, then lays the scene frame over it. composeFrame ties these steps together. The caption
 * helpers work in bottom-left coordinates, which drawText converts to the image's top-down ones.
 */
#include "app/gif/ops/GIFComposition.h"

#include "app/editor/text/TextFontResolver.h"
#include "app/gif/ops/GIFSceneFrameCompositor.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace GIFComposition {

QSize resolvedOutputSize(GIFSizeMode mode, int manualW, int manualH, const std::vector<std::optional<QSize>>& sizes) {
    if (mode == GIFSizeMode::manual) return {std::clamp(manualW, 1, maxSide), std::clamp(manualH, 1, maxSide)};
    std::optional<QSize> pick;
    auto area = [](QSize s) { return qint64(s.width()) * s.height(); };
    for (const auto& s : sizes) {
        if (!s) continue;
        // The first readable size seeds the pick and fitFirst stops there; strict comparisons
        // afterwards keep the earlier size when areas are equal.
        if (!pick) { pick = *s; if (mode == GIFSizeMode::fitFirst) break; continue; }
        if (mode == GIFSizeMode::fitLargest && area(*s) > area(*pick)) pick = *s;
        if (mode == GIFSizeMode::fitSmallest && area(*s) < area(*pick)) pick = *s;
    }
    // With no readable size, or an empty list, the size falls back to 320 × 320.
    if (!pick) return {320, 320};
    return {std::clamp(pick->width(), 1, maxSide), std::clamp(pick->height(), 1, maxSide)};
}

QImage resize(const QImage& image, QSize size) {
    // expandedTo keeps an empty size from producing a null image, so a 0 × 0 request yields 1 × 1.
    QImage out(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Source mode writes the scaled pixels, alpha included, instead of blending them over the
    // cleared image.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(QRectF(out.rect()), image);
    return out;
}

QPointF captionOrigin(QSizeF canvas, QSizeF text, int align, bool marquee, int frameIndex, int frameCount) {
    const double W = canvas.width(), H = canvas.height(), tw = text.width(), th = text.height();
    // Example: align 5 splits into column 2 and row 1, the middle row at the right. Row 0 gives
    // the largest y, which is the top in bottom-left coordinates.
    const int column = align % 3, row = align / 3;
    double x = column == 0 ? 12 : column == 2 ? W - tw - 12 : (W - tw) * 0.5;
    const double y = row == 0 ? H - th - 12 : row == 2 ? 12 : (H - th) * 0.5;
    if (marquee) {
        const double travel = std::max(W + tw, 1.0);
        const int n = std::max(frameCount, 1);
        // Example: with W 320, text 100 wide and four frames, travel is 420, so x is 320, 215, 110
        // and 5 for frames 0 to 3.
        x = W - travel * (double(frameIndex) / n);
    }
    return {x, y};
}

QRectF visibleContentRect(GIFSceneFrameKind scene, QSizeF canvas) {
    const QRectF whole(QPointF(0, 0), canvas);
    if (scene == GIFSceneFrameKind::none || canvas.width() <= 0 || canvas.height() <= 0) return whole;
    // The picture fills the hole (aspect fill), so only its middle shows.
    const QRectF h = GIFSceneFrameCompositor::hole(scene, canvas);
    // The larger ratio is the aspect-fill scale. A 160 × 80 hole on a 320 × 320 canvas gives s
    // 0.5, so the hole shows a centred 320 × 160 band.
    const double s = std::max(h.width() / canvas.width(), h.height() / canvas.height());
    if (!(s > 0)) return whole;
    const QSizeF seen(h.width() / s, h.height() / s);
    QRectF r((canvas.width() - seen.width()) / 2, (canvas.height() - seen.height()) / 2, seen.width(), seen.height());
    const GIFViewport v = GIFSceneFrames::viewport(scene);
    // k is about 0.293. Trimming that share of each side leaves a rectangle 1/√2 of the ellipse's
    // axes, so the 320 × 160 band becomes about 226 × 113. Frames with a second hole are trimmed
    // the same way.
    const double k = 1 - 1 / std::sqrt(2.0);
    if (v.oval || GIFSceneFrameCompositor::hasSecondHole(scene)) {
        // The largest rectangle inside the ellipse.
        r.adjust(r.width() * k / 2, r.height() * k / 2, -r.width() * k / 2, -r.height() * k / 2);
    } else if (v.cornerRadius > 0) {
        // The inset scales the corner radius by the band's shorter side, then by k, the depth a
        // quarter-circle corner cuts into the diagonal.
        const double inset = v.cornerRadius * std::min(seen.width(), seen.height()) * k;
        r.adjust(inset, inset, -inset, -inset);
    }
    return r.intersected(whole);
}

// Example: a canvas 320 high gives 25.6 px, and any canvas under 225 high stays at 18.
double captionPixelSize(double canvasHeight) { return std::max(0.08 * canvasHeight, 18.0); }

bool captionApplies(const Caption& caption, int frameIndex, int selectedIndex) {
    // Whitespace-only text draws nothing, and with currentOnly only the selected frame gets the
    // caption.
    if (caption.text.trimmed().isEmpty()) return false;
    return !caption.currentOnly || frameIndex == selectedIndex;
}

QImage drawText(const QImage& image, int frameIndex, const Caption& caption, int frameCount) {
    QImage out = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const double H = out.height();
    const auto named = TextFontResolver::shared().named(caption.fontName);
    // An unknown font name falls back to the bold system font at 24.
    const QFont font = named ? named->font(captionPixelSize(H))
                             : TextFontResolver::shared().resolve(QString(), QFont::Bold).font(24);
    const QFontMetricsF fm(font);
    const QSizeF text(fm.horizontalAdvance(caption.text), fm.height());
    const QRectF area = caption.area.isEmpty() ? QRectF(out.rect()) : caption.area;
    QPointF o = captionOrigin(area.size(), text, caption.align, caption.marquee, frameIndex, frameCount);
    // Example: on an image 320 high, an area spanning y 40…200 has its bottom 120 above the lower
    // edge, so the origin moves up by 120.
    o += QPointF(area.x(), H - area.bottom());  // from the area's lower-left corner to the image's
    // Lower-left corner in bottom-left coordinates → baseline in the image's top-down ones.
    const QPointF baseline(o.x(), H - o.y() - fm.descent());
    QPainterPath path;
    path.addText(baseline, font, caption.text);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    const double a = std::clamp(caption.opacity, 0.0, 1.0);
    // The outline is stroked before the fill, so the white fill covers the inner half of the
    // stroke and only the outer half shows as an edge.
    if (caption.outline) {
        QColor edge(0, 0, 0);
        edge.setAlphaF(float(a));
        // A negative stroke width: stroked and filled, the stroke about 3 % of the size wide on each side.
        p.setPen(QPen(edge, std::max(1.0, 0.06 * font.pixelSize()), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    }
    QColor fill(255, 255, 255);
    fill.setAlphaF(float(a));
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(path);
    return out;
}

QImage composeFrame(const QImage& picture, int frameIndex, const Settings& s) {
    QImage img = resize(picture, s.canvas);
    if (captionApplies(s.caption, frameIndex, s.selectedIndex)) {
        Caption caption = s.caption;
        // An empty area defaults to what shows through the scene frame's hole, measured on the
        // resized image, so the frame does not cover the caption.
        if (caption.area.isEmpty()) caption.area = visibleContentRect(s.scene, QSizeF(img.size()));
        img = drawText(img, frameIndex, caption, s.frameCount);
    }
    // The scene frame is drawn last, over both the picture and the caption.
    if (s.scene != GIFSceneFrameKind::none)
        img = GIFSceneFrameCompositor::apply(s.scene, img, s.canvas, frameIndex);
    return img;
}

}  // namespace GIFComposition
