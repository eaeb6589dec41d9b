// Text: every layer of the styled text (boxes, effect copies, the final text)
// is painted into a bitmap the size of the text's box; the drop shadow is the
// final text's blurred alpha; the result is composited with the style's blend
// mode over the photo's recipe within that box only. The canvas asks for the
// same layer at its own scale, so the screen shows what a file holds.

#include "app/core/PainterPatch.h"
#include "app/editor/adjustments/ImageProcessingManager.h"
#include "app/editor/frames/FrameTextRenderer.h"
#include "app/editor/text/TextFontResolver.h"
#include "app/editor/text/TextGlyphLayout.h"
#include "app/editor/text/TextOverlaySettings.h"
#include "app/editor/text/StyledTextLayer.h"
#include "app/editor/text/TextStylePlan.h"
#include "platform/imaging/Filters.h"
#include "platform/imaging/Splice.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPathStroker>

#include <cmath>
#include <map>
#include <vector>

using imaging::AffineTransform;
using imaging::Image;
using imaging::Rect;

namespace {

// Miter joins keep the glyphs' corners; the limit bounds how far they reach.
constexpr double kMiterLimit = 4;
// Widest drop shadow blur (standard deviation) drawn at full resolution, in
// bitmap pixels.
constexpr double kMostShadowSigma = 100;

Rect irect(const QRectF& r) { return Rect(r.x(), r.y(), r.width(), r.height()); }

imaging::Color engineColor(const QColor& c) {
    return imaging::Color(float(c.redF()), float(c.greenF()), float(c.blueF()), float(c.alphaF()));
}

// The laid-out text and the outlines of its strokes, made once per width.
class StyledGlyphs {
public:
    StyledGlyphs(TextGlyphLayout layout, double fontSize) : layout_(std::move(layout)), fontSize_(fontSize) {}

    const TextGlyphLayout& layout() const { return layout_; }
    // Pixels of the letter bitmaps made for copies so far.
    double rasterised() const { return rasterised_; }
    // Half the stroke's width plus what mitred corners add, in pixels.
    double strokeMargin(double widthPercent) const {
        return std::fabs(widthPercent) / 100 * fontSize_ / 2 * kMiterLimit;
    }

    // One copy: filled when the width is 0 or negative, outlined when it is
    // not 0; underline and strikethrough are always filled.
    void draw(QPainter& p, const QTransform& transform, const QColor& fill, const QColor& stroke,
              double widthPercent) {
        p.setTransform(transform);
        if (widthPercent <= 0) p.fillPath(layout_.glyphs, fill);
        if (!layout_.decorations.isEmpty()) p.fillPath(layout_.decorations, fill);
        if (widthPercent != 0) p.fillPath(outline(std::fabs(widthPercent) / 100 * fontSize_), stroke);
    }

    // Many filled copies of one colour at offsets in image pixels, which
    // `imageToDevice` carries to the bitmap: the letters are rasterised once
    // and the copies placed at whole device pixels, which a glow or a long
    // shadow cannot tell from drawing each copy, at a fraction of the cost.
    // Only the letters some copy lands on the bitmap with are rasterised;
    // when that is more than the bitmap itself (offsets far larger than the
    // bitmap, deep in a zoom), each copy is filled on its own instead.
    void drawCopies(QPainter& p, const QTransform& transform, const QTransform& imageToDevice, const QColor& fill,
                    const std::vector<QPointF>& offsets) {
        if (offsets.empty() || !p.device()) return;
        QPainterPath shape = transform.map(layout_.glyphs);
        if (!layout_.decorations.isEmpty()) shape.addPath(transform.map(layout_.decorations));
        const QRect bounds = shape.boundingRect().toAlignedRect().adjusted(-1, -1, 1, 1);
        if (bounds.isEmpty()) return;
        const QRect device(0, 0, p.device()->width(), p.device()->height());
        const QPointF origin = imageToDevice.map(QPointF(0, 0));
        std::vector<QPoint> shifts;
        QRect shown;
        for (const QPointF& d : offsets) {
            const QPointF shift = imageToDevice.map(d) - origin;
            shifts.emplace_back(qRound(shift.x()), qRound(shift.y()));
            shown |= bounds & device.translated(-shifts.back());
        }
        if (shown.isEmpty()) return;
        p.save();
        p.resetTransform();
        if (double(shown.width()) * shown.height() <= double(device.width()) * device.height()) {
            rasterised_ += double(shown.width()) * shown.height();
            QImage letters(shown.size(), QImage::Format_RGBA8888_Premultiplied);
            letters.fill(Qt::transparent);
            {
                QPainter q(&letters);
                q.setRenderHint(QPainter::Antialiasing);
                q.translate(-shown.x(), -shown.y());
                q.fillPath(shape, fill);
            }
            for (const QPoint& shift : shifts) p.drawImage(shown.topLeft() + shift, letters);
        } else {
            for (const QPoint& shift : shifts) {
                if (!bounds.translated(shift).intersects(device)) continue;
                p.setTransform(QTransform::fromTranslate(shift.x(), shift.y()));
                p.fillPath(shape, fill);
            }
        }
        p.restore();
    }

private:
    const QPainterPath& outline(double width) {
        auto it = outlines_.find(width);
        if (it != outlines_.end()) return it->second;
        QPainterPathStroker stroker;
        stroker.setWidth(width);
        stroker.setJoinStyle(Qt::MiterJoin);
        stroker.setMiterLimit(kMiterLimit);
        stroker.setCapStyle(Qt::FlatCap);
        return outlines_.emplace(width, stroker.createStroke(layout_.glyphs)).first->second;
    }

    TextGlyphLayout layout_;
    double fontSize_;
    std::map<double, QPainterPath> outlines_;
    double rasterised_ = 0;
};

// Shear, then rotation and mirroring, all about the anchor; applied to
// points in the opposite order (mirror, rotate, shear), as transforms
// concatenated onto a drawing context are.
QTransform styleTransform(const TextStylePlan& plan, QPointF anchor) {
    QTransform m;
    if (plan.angle != 0 || plan.flipH || plan.flipV) {
        m = QTransform::fromTranslate(-anchor.x(), -anchor.y()) *
            QTransform::fromScale(plan.flipH ? -1 : 1, plan.flipV ? -1 : 1) * QTransform().rotate(plan.angle) *
            QTransform::fromTranslate(anchor.x(), anchor.y());
    }
    if (plan.skew) m = m * QTransform(1, 0, 0.15, 1, -0.15 * anchor.y(), 0);
    return m;
}

// The text's font and laid-out glyphs for an image of W x H.
StyledGlyphs layoutFor(const FrameTextRenderer& renderer, const TextOverlaySettings& s, const TextStylePlan& plan,
                       double W) {
    ResolvedFont resolved = renderer.fonts().resolve(s.fontName, s.bold ? QFont::Black : QFont::Normal);
    if (s.italic) resolved.italic = true;
    QFont font = resolved.font(plan.fontSize);
    if (plan.kern) font.setLetterSpacing(QFont::AbsoluteSpacing, *plan.kern);
    return StyledGlyphs(TextGlyphLayout::make(s.text, font,
                                              {0.85 * W, plan.alignment, plan.lineSpacing, plan.underline,
                                               plan.strikethrough}),
                        plan.fontSize);
}

Rect scaledRect(const QRectF& r, double scale) {
    return Rect(r.x() * scale, r.y() * scale, r.width() * scale, r.height() * scale);
}

}  // namespace

StyledText::Measure StyledText::measure(const FrameTextRenderer& renderer, const TextOverlaySettings& s, double W,
                                        double H) {
    const TextStylePlan plan = TextStylePlan::make(s, W, H);
    const StyledGlyphs glyphs = layoutFor(renderer, s, plan, W);
    return {plan.anchor(W, H), QSizeF(glyphs.layout().width, glyphs.layout().height)};
}

StyledText::Layer StyledText::draw(const FrameTextRenderer& renderer, const TextOverlaySettings& s, double W, double H,
                                   double scale, const QRectF& clip) {
    Layer out;
    if (!(scale > 0) || !std::isfinite(scale)) return out;
    const TextStylePlan plan = TextStylePlan::make(s, W, H);
    out.blendMode = plan.blendMode;
    StyledGlyphs glyphs = layoutFor(renderer, s, plan, W);
    const TextGlyphLayout& layout = glyphs.layout();

    // Placement, in image pixels from the extent's corner, y up.
    const QPointF anchor = plan.anchor(W, H);
    const QRectF R = plan.textRect(W, H, layout.width, layout.height);
    const QTransform localToImage(1, 0, 0, -1, R.x(), R.y() + R.height());
    const QTransform T = styleTransform(plan, anchor);

    // What each layer covers, before the style's transform.
    const QRectF letters = layout.glyphs.boundingRect().united(layout.decorations.boundingRect());
    const QRectF inImage = letters.isEmpty() ? QRectF() : localToImage.mapRect(letters);
    auto grown = [](const QRectF& r, double dx, double dy) { return r.adjusted(-dx, -dy, dx, dy); };
    const QRectF panelBox = grown(R, 18, 11.7);
    const QRectF backgroundBox = plan.overlayPanel ? panelBox : grown(R, 8, 5.2);
    QRectF effects;
    if (plan.overlayPanel) effects |= panelBox;
    if (plan.background) effects |= backgroundBox;
    // Copies land on whole device pixels: a device pixel more either way.
    const double pixel = 1 / scale;
    if (!inImage.isEmpty()) {
        if (plan.longShadow) effects |= grown(inImage | inImage.translated(28.8, -28.8), pixel, pixel);
        if (plan.outerGlow) {
            const auto& g = *plan.outerGlow;
            effects |= grown(inImage.translated(g.dx, g.dy), g.radius + pixel, g.radius + pixel);
        }
        if (plan.emboss) effects |= grown(inImage, 1.5, 1.5);
        for (const auto& inner : {plan.innerGlow, plan.innerShadow}) {
            if (!inner) continue;
            for (const auto& pass : {inner->first, inner->second}) {
                const double m = glyphs.strokeMargin(pass.strokeWidth);
                effects |= grown(inImage.translated(pass.dx, pass.dy), m, m);
            }
        }
    }
    const double finalMargin = glyphs.strokeMargin(plan.finalStrokeWidth);
    const QRectF finalBox = inImage.isEmpty() ? QRectF() : grown(inImage, finalMargin, finalMargin);

    // The same in the image, clipped.
    const QRectF effectsOnImage = effects.isEmpty() ? QRectF() : T.mapRect(effects);
    const QRectF finalOnImage = finalBox.isEmpty() ? QRectF() : T.mapRect(finalBox);
    double shadowReach = 0;
    QRectF covered = effectsOnImage | finalOnImage;
    if (plan.dropShadow && !finalOnImage.isEmpty()) {
        shadowReach = 3 * TextStylePlan::shadowSigma(plan.dropShadow->blur) + 2;
        covered |= grown(finalOnImage.translated(plan.dropShadow->dx, plan.dropShadow->dy), shadowReach, shadowReach);
    }
    const QRectF coveredInClip = covered.intersected(clip);
    const Rect box = scaledRect(coveredInClip, scale).integral();
    if (covered.isEmpty() || coveredInClip.isEmpty() || box.isEmpty()) return out;

    auto textAt = [&](PainterPatch& patch, double dx, double dy) {
        return localToImage * QTransform::fromTranslate(dx, dy) * T * patch.canvasTransform();
    };

    PainterPatch layers(box, scale);
    if (!layers.isValid()) return out;
    out.drawnPixels += box.width * box.height;
    QPainter& p = layers.painter();
    if (plan.overlayPanel) {
        p.setTransform(T * layers.canvasTransform());
        QLinearGradient gradient(panelBox.x(), panelBox.y(), panelBox.x(), panelBox.y() + panelBox.height());
        gradient.setColorAt(0, QColor::fromRgbF(0, 0, 0, 0.55f));
        gradient.setColorAt(0.5, QColor::fromRgbF(0, 0, 0, 0.22f));
        gradient.setColorAt(1, QColor::fromRgbF(0, 0, 0, 0.55f));
        p.fillRect(panelBox, gradient);
        QPainterPath rounded;
        rounded.addRoundedRect(panelBox, 6, 6);
        p.fillPath(rounded, QColor::fromRgbF(0, 0, 0, 0.28f));
    }
    if (plan.background) {
        p.setTransform(T * layers.canvasTransform());
        QPainterPath rounded;
        rounded.addRoundedRect(backgroundBox, 4, 4);
        p.fillPath(rounded, *plan.background);
    }
    if (plan.longShadow) {
        std::vector<QPointF> offsets;
        for (int i = 1; i <= 18; ++i) offsets.emplace_back(1.6 * i, -1.6 * i);
        glyphs.drawCopies(p, textAt(layers, 0, 0), T * layers.canvasTransform(), *plan.longShadow, offsets);
    }
    if (plan.outerGlow) {
        const auto& g = *plan.outerGlow;
        const double steps[] = {-g.radius, -g.radius / 2, 0, g.radius / 2, g.radius};
        std::vector<QPointF> offsets;
        for (double dx : steps)
            for (double dy : steps)
                if (dx != 0 || dy != 0) offsets.emplace_back(g.dx + dx, g.dy + dy);
        glyphs.drawCopies(p, textAt(layers, 0, 0), T * layers.canvasTransform(), g.color, offsets);
    }
    if (plan.emboss) {
        glyphs.draw(p, textAt(layers, -1.5, 1.5), QColor::fromRgbF(1, 1, 1, 0.55f), {}, 0);
        glyphs.draw(p, textAt(layers, 1.5, -1.5), QColor::fromRgbF(0, 0, 0, 0.45f), {}, 0);
    }
    for (const auto& inner : {plan.innerGlow, plan.innerShadow}) {
        if (!inner) continue;
        for (const auto& pass : {inner->first, inner->second})
            glyphs.draw(p, textAt(layers, pass.dx, pass.dy), pass.fill, pass.stroke, pass.strokeWidth);
    }

    Image layer;
    if (!plan.dropShadow) {
        if (!finalBox.isEmpty())
            glyphs.draw(p, textAt(layers, 0, 0), plan.finalFill, plan.outlineColor, plan.finalStrokeWidth);
        layer = layers.finish();
    } else {
        layer = layers.finish();
        const TextStylePlan::DropShadow& cast = *plan.dropShadow;
        // The shadow is cast by the final text alone, also by its parts just
        // outside the clip whose blur reaches in.
        // A wide blur keeps no detail finer than itself: past a bound it is
        // drawn at a lower resolution and enlarged, so a deep zoom does not
        // blur millions of device pixels for a smooth shade.
        const double sigma = TextStylePlan::shadowSigma(cast.blur);
        const double castScale = sigma * scale > kMostShadowSigma ? kMostShadowSigma / sigma : scale;
        // The blur reads a few pixels more than its reach on its coarse grid.
        const double reach = shadowReach + 16 / castScale;
        const QRectF shown(box.x / scale, box.y / scale, box.width / scale, box.height / scale);
        const QRectF source = finalOnImage.intersected(grown(shown.translated(-cast.dx, -cast.dy), reach, reach));
        // At full resolution one drawing of the text casts the shadow and is
        // laid over it; a coarser cast needs the text drawn apart.
        const bool oneDrawing = castScale == scale;
        const QRectF castArea = oneDrawing ? source | finalOnImage.intersected(shown) : source;
        PainterPatch caster(scaledRect(castArea, castScale).integral(), castScale);
        if (caster.isValid()) {
            out.drawnPixels += caster.rect().width * caster.rect().height;
            glyphs.draw(caster.painter(), textAt(caster, 0, 0), plan.finalFill, plan.outlineColor,
                        plan.finalStrokeWidth);
            const Image text = caster.finish();
            const Image blurred = sigma * castScale > 0.01 ? imaging::gaussianBlur(text, sigma * castScale) : text;
            AffineTransform toLayer = AffineTransform::translation(cast.dx * scale, cast.dy * scale);
            if (!oneDrawing) toLayer = AffineTransform::scale(scale / castScale, scale / castScale).concatenating(toLayer);
            const Image shadow =
                imaging::sourceInCompositing(imaging::constantColor(engineColor(cast.color)), blurred).transformed(toLayer);
            layer = imaging::sourceOverCompositing(shadow, layer);
            if (oneDrawing) layer = imaging::sourceOverCompositing(text, layer);
        }
        if (!oneDrawing && !finalBox.isEmpty()) {
            PainterPatch finalText(box, scale);
            if (finalText.isValid()) {
                out.drawnPixels += box.width * box.height;
                glyphs.draw(finalText.painter(), textAt(finalText, 0, 0), plan.finalFill, plan.outlineColor,
                            plan.finalStrokeWidth);
                layer = imaging::sourceOverCompositing(finalText.finish(), layer);
            }
        }
    }
    out.image = layer.cropped(box);
    out.covered = box;
    out.drawnPixels += glyphs.rasterised();
    return out;
}

Image FrameTextRenderer::applyText(const TextOverlaySettings& settings, const Image& image) const {
    return drawText(settings, image).image;
}

FrameTextRenderer::TextResult FrameTextRenderer::drawText(const TextOverlaySettings& s, const Image& image) const {
    const Rect E = ImageProcessingManager::safeExtent(image);
    // The result covers the whole-pixel extent even when the input covers
    // less of it (a 0.3 x 0.2 image draws into one pixel).
    Image base = image.cropped(E);
    if (!(base.extent() == E))
        base = imaging::sourceOverCompositing(base, imaging::constantColor(imaging::Color::clear()).cropped(E));
    const StyledText::Layer text = StyledText::draw(*this, s, E.width, E.height, 1, QRectF(0, 0, E.width, E.height));
    if (text.isEmpty()) return {base, std::nullopt};
    const Rect changed = text.covered.offsetBy(E.x, E.y);
    const Image layer = text.image.transformed(AffineTransform::translation(E.x, E.y));
    const Image under = base.cropped(changed);
    const Image patch = (text.blendMode == PaintBlendMode::normal
                             ? imaging::sourceOverCompositing(layer, under)
                             : PaintBlendModes::blend(text.blendMode, layer, under))
                            .cropped(changed);
    return {imaging::spliced(base, {patch}), changed};
}
