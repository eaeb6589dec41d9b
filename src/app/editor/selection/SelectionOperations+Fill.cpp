// Delete, fill, content-aware fill and stroke of the selection, and the
// gradient fill. Fill and stroke draw at the photo's own size on a bitmap of
// only the part they can reach, then replace that part with undo.

#include "app/editor/selection/SelectionFillPainter.h"
#include "app/editor/selection/SelectionMasks.h"
#include "app/editor/selection/SelectionOperations.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "platform/imaging/Filters.h"
#include "app/editor/brush/BrushPart.h"
#include "app/editor/selection/SelectionPart.h"
#include "app/editor/tools/ToolsPart.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

QColor qColor(const RGBAColor& c) {
    // Non-finite channels become 0; the rest are clamped to 0…1.
    auto unit = [](double v) { return float(std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0); };
    return QColor::fromRgbF(unit(c.red), unit(c.green), unit(c.blue), unit(c.alpha));
}

imaging::Color imagingColor(const RGBAColor& c) {
    // Channels pass through without clamping.
    return imaging::Color(float(c.red), float(c.green), float(c.blue), float(c.alpha));
}

QPainterPath shapePath(const QRectF& r, MarqueeSelectionShape shape) {
    QPainterPath path;
    // Elliptical draws the inscribed ellipse; every other shape falls back to the rectangle.
    if (shape == MarqueeSelectionShape::elliptical)
        path.addEllipse(r);
    else
        path.addRect(r);
    return path;
}

enum class SelectionFillMode { deleteFill, solid, contentAware };

// Shared body of delete, solid fill and content-aware fill; all three paint on a canvas, blend
// back through the selection's box and report in the status text.
void fillSelection(ImageEditorViewModel& editor, SelectionFillMode mode) {
    namespace P = SelectionFillPainter;
    const QString noSelection = QStringLiteral("No selection to fill");
    const std::optional<imaging::Image> source = editor.currentSourceImage();
    const std::optional<QRectF> r = SelectionOps::selectionPixelRectTopLeft(editor);
    const QSizeF size = editor.imagePixelSize();
    // Negated comparisons reject NaN sizes as well as ones of 1 pixel or less.
    if (!source || !r || !(size.width() > 1) || !(size.height() > 1) || !(r->width() > 1) || !(r->height() > 1)) {
        editor.statusText = noSelection;
        return;
    }
    // The content-aware fill reads patches up to 1.36 selection sizes away,
    // and a blur and a ring around the selection.
    QRectF reach = *r;
    if (mode == SelectionFillMode::contentAware) {
        // Example: a 100×50 selection gives mx = max(140, 55) + 16 = 156 and my = 70 + 16 = 86.
        const double mx = std::max(1.4 * r->width(), 1.1 * r->height()) + 16;
        const double my = 1.4 * r->height() + 16;
        reach = r->adjusted(-mx, -my, mx, my);
    }
    const imaging::RenderContext& context = *editor.processor.context();
    P::Canvas canvas(*source, reach, context);
    if (!canvas.isValid()) {
        editor.statusText = noSelection;
        return;
    }
    const QPointF origin = canvas.area().topLeft();
    const QRectF local = r->translated(-origin);
    // The content-aware fill samples and copies from this untouched copy, so its own painting
    // never feeds back into the patches.
    const QImage original = mode == SelectionFillMode::contentAware ? canvas.bitmap().copy() : QImage();

    QColor fill;
    switch (mode) {
    // Delete paints white.
    case SelectionFillMode::deleteFill: fill = Qt::white; break;
    case SelectionFillMode::solid: fill = qColor(editor.brush().paintColor()); break;
    case SelectionFillMode::contentAware: fill = P::sampleBackgroundColor(local, original); break;
    }
    {
        QPainter p(&canvas.bitmap());
        if (!p.isActive()) {
            editor.statusText = QStringLiteral("Fill selection failed");
            return;
        }
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        // The clip keeps an elliptical selection's paint inside the ellipse; antialiasing softens
        // its edge.
        p.setClipPath(shapePath(local, editor.selection().selectionShape()));
        p.fillRect(local, fill);
        if (mode == SelectionFillMode::contentAware) {
            // Patches come in photo pixels and are moved into the bitmap's; each source rect is
            // stretched onto the selection, including ones cut at the photo's edge.
            for (const P::NeighbourPatch& patch : P::neighbourPatches(*r, size)) {
                p.setOpacity(patch.opacity);
                p.drawImage(local, original, patch.source.translated(-origin));
            }
            // The blur may come back reduced; drawing it into local scales it up to the selection.
            if (const std::optional<QImage> blurred = P::blurredPatch(*source, *r, context)) {
                p.setOpacity(0.35);
                p.drawImage(local, *blurred);
            }
            p.setOpacity(1);
            // A faint veil of the sampled colour over everything else.
            QColor veil = fill;
            veil.setAlphaF(0.18f);
            p.fillRect(local, veil);
        }
    }

    // Only the selection's box changed: that alone goes back to the photo.
    const QRect box = r->toAlignedRect().intersected(canvas.area());
    const imaging::Rect e = source->extent();
    const imaging::Rect area = canvas.imageRect(box);
    // Inside the box the painted pixels are used, outside it the source, then all is cut to the
    // extent.
    imaging::Image filled = imaging::crop(
        imaging::blendWithMask(canvas.image(box), *source, SelectionMasks::rectangle(area, e)), e);
    // A selection mask or a feather above 0.5 blends the result with the source once more, so
    // paint shows only where the mask covers and fades at feathered edges.
    if (editor.selection().selectionMaskCIImage->has_value() || editor.selection().selectionFeather() > 0.5) {
        if (const std::optional<imaging::Image> mask = SelectionOps::selectionMaskCI(editor, *source))
            filled = imaging::crop(imaging::blendWithMask(filled, *source, *mask), e);
    }
    // The result goes to the editor together with the area that changed.
    editor.replaceWorkingImage(filled, true, area);
    switch (mode) {
    case SelectionFillMode::deleteFill: editor.statusText = QStringLiteral("Deleted selection"); break;
    case SelectionFillMode::solid: editor.statusText = QStringLiteral("Filled selection"); break;
    case SelectionFillMode::contentAware:
        editor.statusText = QStringLiteral("Content-aware fill (neighbor patch blend)");
        break;
    }
}

}  // namespace

void SelectionOps::deleteSelection(ImageEditorViewModel& editor) { fillSelection(editor, SelectionFillMode::deleteFill); }

void SelectionOps::fillSelectionSolid(ImageEditorViewModel& editor) { fillSelection(editor, SelectionFillMode::solid); }

// All three public fills differ only in mode.
void SelectionOps::contentAwareFillSelection(ImageEditorViewModel& editor) { fillSelection(editor, SelectionFillMode::contentAware); }

void SelectionOps::strokeSelection(ImageEditorViewModel& editor, double width) {
    const QString noSelection = QStringLiteral("No selection to stroke");
    const std::optional<imaging::Image> source = editor.currentSourceImage();
    const std::optional<QRectF> r = selectionPixelRectTopLeft(editor);
    const QSizeF size = editor.imagePixelSize();
    if (!source || !r || !(size.width() > 1) || !(size.height() > 1) || !(r->width() > 1) || !(r->height() > 1)) {
        editor.statusText = noSelection;
        return;
    }
    // A non-finite width becomes 1; widths below 1 are raised to 1.
    const double lineWidth = std::isfinite(width) ? std::max(width, 1.0) : 1.0;
    // Half the line plus 2 pixels of antialiasing margin. Example: width 6 gives 5 pixels on each
    // side.
    const double half = lineWidth / 2 + 2;
    SelectionFillPainter::Canvas canvas(*source, r->adjusted(-half, -half, half, half), *editor.processor.context());
    if (!canvas.isValid()) {
        editor.statusText = noSelection;
        return;
    }
    const QRectF local = r->translated(-QPointF(canvas.area().topLeft()));
    {
        QPainter p(&canvas.bitmap());
        if (!p.isActive()) {
            editor.statusText = QStringLiteral("Stroke selection failed");
            return;
        }
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setBrush(Qt::NoBrush);
        // Square caps and miter joins keep the rectangle's corners sharp.
        p.setPen(QPen(qColor(editor.brush().paintColor()), lineWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        p.drawPath(shapePath(local, editor.selection().selectionShape()));
    }
    const imaging::Rect e = source->extent();
    // The whole canvas goes back because the stroke straddles the selection's edge on both sides.
    const imaging::Rect area = canvas.imageRect(canvas.area());
    editor.replaceWorkingImage(imaging::crop(imaging::blendWithMask(canvas.image(canvas.area()), *source,
                                                             SelectionMasks::rectangle(area, e)),
                                      e),
                        true, area);
    editor.statusText = QStringLiteral("Stroke selection");
}

namespace SelectionOps {
void applyGradientFill(ImageEditorViewModel& editor, QPointF from, QPointF to, GradientFillStyle style) {
    const std::optional<imaging::Image> source = editor.currentSourceImage();
    if (!source) return;
    const imaging::Rect e = source->extent();
    // Points are offset by the extent's origin with no y flip.
    const imaging::Point p0{from.x() + e.minX(), from.y() + e.minY()};
    const imaging::Point p1{to.x() + e.minX(), to.y() + e.minY()};
    // Non-finite points leave the image untouched without a status message.
    if (!std::isfinite(p0.x) || !std::isfinite(p0.y) || !std::isfinite(p1.x) || !std::isfinite(p1.y)) return;
    const imaging::Color c0 = imagingColor(editor.brush().paintColor());
    const imaging::Color c1 = imagingColor(editor.brush().paintGradient().colorB);
    imaging::Image gradient;
    if (style == GradientFillStyle::radial) {
        // The radius is the drag length, at least 2; the colour runs from the paint colour at the
        // centre to colour B.
        const double radius = std::max(std::hypot(p1.x - p0.x, p1.y - p0.y), 2.0);
        gradient = imaging::radialGradient(p0, 0, radius, c0, c1);
    } else {
        gradient = imaging::linearGradient(p0, p1, c0, c1);
    }
    gradient = imaging::crop(gradient, e);
    if (gradient.isEmpty()) return;

    imaging::Image result;
    // With a selection mask the gradient replaces the photo where the mask covers; otherwise it is
    // faded by brush strength and laid over the whole photo.
    if (const std::optional<imaging::Image> mask = SelectionOps::selectionMaskCI(editor, *source)) {
        result = imaging::crop(imaging::blendWithMask(gradient, *source, *mask), e);
    } else {
        const double strength = editor.brush().brushStrength();
        // Example: strength 60 gives alpha 0.6; below 15, or NaN, gives 0.15; above 100 gives 1.
        const double a = std::isnan(strength) ? 0.15 : std::clamp(strength / 100.0, 0.15, 1.0);
        const imaging::Image faded =
            imaging::colorMatrix(gradient, {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, a});
        result = imaging::crop(imaging::sourceOverCompositing(faded, *source), e);
    }
    editor.replaceWorkingImage(result, true);
    // Clearing both drag points ends the gradient drag once it is applied.
    editor.tools().gradientDragStartPixel = std::nullopt;
    editor.tools().gradientDragEndPixel = std::nullopt;
    editor.statusText = (style == GradientFillStyle::radial ? QStringLiteral("Radial") : QStringLiteral("Linear")) +
                 QStringLiteral(" Gradient Fill applied");
}
}  // namespace SelectionOps

namespace SelectionOps {
void applyLinearGradientFill(ImageEditorViewModel& editor, QPointF from, QPointF to) {
    // The tool's current style is used, so this may apply a radial gradient.
    applyGradientFill(editor, from, to, editor.tools().gradientFillStyle());
}
}  // namespace SelectionOps

void SelectionOps::applyPatchSelection(ImageEditorViewModel& editor) {
    const auto& r = editor.selection().selectionNormalized.get();
    // Needs a selection wider and taller than 0.002 in normalized units.
    if (!r || !(r->width() > 0.002) || !(r->height() > 0.002)) {
        editor.statusText = QStringLiteral("Patch \u2014 make a marquee selection first, or drag with the Patch brush");
        return;
    }
    contentAwareFillSelection(editor);
    const QString& said = editor.statusText.get();
    // The patch message replaces the fill's whenever its status text contains either word.
    if (said.contains(QLatin1String("Content-aware")) || said.contains(QLatin1String("fill")))
        editor.statusText = QStringLiteral("Patch applied to selection (source blend)");
}
