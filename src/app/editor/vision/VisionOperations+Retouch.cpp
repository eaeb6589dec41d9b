// The smart retouch tools: the eyedropper, the one-step perspective crop,
// quick selection, content-aware move and the soft square brushes.
#include "app/editor/geometry/GeometryOperations.h"
#include "app/editor/brush/BrushOperations.h"
#include "app/editor/vision/VisionOperations.h"
#include "app/editor/selection/SelectionOperations.h"
#include "app/editor/session/CommitJobs.h"
#include "app/editor/session/ImageEditorViewModel.h"

#include "platform/imaging/Filters.h"
#include "platform/imaging/FiltersColorLooks.h"
#include "platform/imaging/RenderContext.h"
#include "platform/imaging/TiledImage.h"
#include "app/editor/adjustments/MasksPart.h"
#include "app/editor/brush/BrushPart.h"
#include "app/editor/brush/StudioBrushEngine.h"
#include "app/editor/geometry/CropPart.h"
#include "app/editor/layers/LayersPart.h"
#include "app/editor/selection/SelectionMasks.h"
#include "app/editor/selection/SelectionPart.h"

#include <algorithm>
#include <cmath>

using namespace imaging;

namespace {

// A white square of radius r about p, softened by `blur`, over the extent.
Image softSquare(QPointF p, double r, double blur, const Rect& e) {
    const Image square = Image::constantColor(Color::white()).cropped(Rect(p.x() - r, p.y() - r, 2 * r, 2 * r));
    return (blur > 0 ? gaussianBlur(square, blur) : square).cropped(e);
}

// Where a soft square dab can change pixels.
Rect dabRegion(QPointF p, double r, double blur, const Rect& e) {
    const double reach = r + 3 * std::max(blur, 0.0) + 2;
    return Rect(p.x() - reach, p.y() - reach, 2 * reach, 2 * reach).intersected(e);
}

bool isUsablePoint(QPointF p) { return std::isfinite(p.x()) && std::isfinite(p.y()); }

}  // namespace

// ---- Eyedropper -------------------------------------------------------------

namespace VisionOps {
void samplePaintColor(ImageEditorViewModel& editor, QPointF at) {
    const std::optional<Image> source = editor.currentSourceImage();
    if (!source) {
        editor.statusText = QStringLiteral("Eyedropper \u2014 open a photo first");
        return;
    }
    const Rect e = source->extent();
    // Whole pixels toward zero: the centre of a 101-pixel photo is pixel 50.
    const double x = (std::isfinite(at.x()) ? std::trunc(at.x()) : 0) + e.minX();
    const double y = (std::isfinite(at.y()) ? std::trunc(at.y()) : 0) + e.minY();
    const Rect pixel(x, y, 1, 1);
    std::array<std::uint8_t, 4> rgba{0, 0, 0, 0};
    if (pixel.intersected(e).width >= 1) rgba = editor.processor.context()->readPixel8(*source, Point{x + 0.5, y + 0.5});
    editor.brush().paintColor = RGBAColor{rgba[0] / 255.0, rgba[1] / 255.0, rgba[2] / 255.0, 1.0};
    editor.statusText = QString::asprintf("Eyedropper \u00B7 #%02X%02X%02X", rgba[0], rgba[1], rgba[2]);
}
}  // namespace VisionOps

// ---- Perspective crop -------------------------------------------------------

namespace VisionOps {
void applyPerspectiveCropLite(ImageEditorViewModel& editor) {
    if (!editor.currentSourceImage()) return;
    // Applied at once: the crop's drag hint would stand while the correction renders.
    const QString status = editor.statusText.get();
    GeometryOps::beginInteractiveCrop(editor);
    editor.statusText = status;
    editor.crop().cropNormalized = QRectF(0.12, 0.12, 0.76, 0.76);
    GeometryOps::applyInteractiveCrop(editor);
    // Queued behind the crop: its turn starts from the cropped photo.
    CommitJob job;
    job.name = QStringLiteral("Perspective Crop");
    job.recipe = [&editor](const Image& cropped) -> std::optional<Image> {
        const Rect e = cropped.extent();
        const double m = 0.04 * std::min(e.width, e.height);
        const Image corrected =
            perspectiveCorrection(cropped, Point{e.minX() + m, e.maxY() - 0.3 * m}, Point{e.maxX() - m, e.maxY()},
                                  Point{e.maxX() - 0.4 * m, e.minY() + m}, Point{e.minX(), e.minY() + 0.5 * m})
                .cropped(e);
        if (corrected.isEmpty()) {
            editor.statusText = QStringLiteral("Crop applied \u2014 perspective correction failed");
            return std::nullopt;
        }
        return corrected;
    };
    job.committed = [&editor] { editor.statusText = QStringLiteral("Perspective Crop applied"); };
    CommitJobs::start(editor, std::move(job));
}
}  // namespace VisionOps

// ---- Quick selection --------------------------------------------------------

void VisionOps::paintQuickSelection(ImageEditorViewModel& editor, QPointF at) {
    const std::optional<Image> source = editor.currentSourceImage();
    if (!source || !isUsablePoint(at)) return;
    const Rect e = source->extent();
    const QPointF p(at.x() + e.minX(), at.y() + e.minY());
    SelectionPart& s = editor.selection();
    const float tolerance = float(std::max(s.magicWandTolerance() * 0.55, 12.0));
    const double r = std::max(editor.brush().brushRadius(), 8.0);
    // The dab keeps only what lies under its soft square: the flood renders
    // and scans that region, not the whole photo, on every dab of a drag.
    const Rect reach = dabRegion(p, r, 0.35 * r, e).integral().intersected(e);
    const std::optional<FloodMask> flood =
        editor.brush().brushEngine.buildFloodMask(source->cropped(reach), p, tolerance, true, true);
    if (!flood) {
        editor.statusText = QStringLiteral("Quick Selection \u2014 no region");
        return;
    }
    Image stroke = minimumCompositing(flood->mask, softSquare(p, r, 0.35 * r, e)).cropped(e);
    // Only the new dab is feathered: the stored mask already is, and blurring
    // it again with every dab would widen its edges dab after dab.
    const double feather = s.selectionFeather();
    if (feather > 0.5) stroke = gaussianBlur(stroke.clampedToExtent(), feather).cropped(e);
    // Where the dab can change the mask: its reach and the feather's (wide blurs run reduced: a margin more).
    const double spread = feather > 0.5 ? std::ceil(4 * feather) + 10 : 0;
    const Rect changed = reach.insetBy(-spread, -spread).integral().intersected(e);
    const OptionalImage stored = s.selectionMaskCIImage();
    // While the stored mask is the one the last dab gave, the mask only grows:
    // the bounds scan looks only at this dab's reach. Any other mask is scanned whole.
    const bool continuing = stored && s.quickSelectionPainted && stored->isSameRecipe(*s.quickSelectionPainted);
    // Rendered once per dab, so a long stroke's mask is not a recipe nesting
    // every dab before it. A dab within the mask's extent stores only the
    // tiles its reach meets; a feathered dab reaches faintly everywhere and
    // another mask has no tiles here, so both store the whole mask.
    const bool inside = continuing && feather <= 0.5 && !s.quickSelectionTiles.isEmpty() &&
                        s.quickSelectionTiles.extent() == stored->extent() &&
                        stored->extent().united(stroke.extent()) == stored->extent();
    if (inside)
        s.quickSelectionTiles = s.quickSelectionTiles.replacingRegion(maximumCompositing(stroke, *stored).cropped(e), changed);
    else
        s.quickSelectionTiles = TiledImage::materialize(stored ? maximumCompositing(stroke, *stored).cropped(e) : stroke);
    const Image mask = s.quickSelectionTiles.image();
    s.quickSelectionPainted = mask;
    s.selectionMaskCIImage = mask;
    const std::optional<MaskBoundsScan::Samples> found =
        MaskBoundsScan::scanSamples(mask, e, continuing ? changed : e, *SelectionMasks::dataContext());
    s.quickSelectionSamples = continuing && found ? s.quickSelectionSamples.united(*found) : found.value_or(MaskBoundsScan::Samples{});
    s.selectionNormalized = std::nullopt;
    if (const std::optional<QRectF> bounds = MaskBoundsScan::bounds(s.quickSelectionSamples, e)) {
        s.selectionNormalized = *bounds;
        s.selectionShape = MarqueeSelectionShape::rectangular;
    }
    editor.statusText = QStringLiteral("Quick Selection \u00B7 brush grow");
}

// ---- Content-aware move -----------------------------------------------------

namespace VisionOps {
void contentAwareMoveSelection(ImageEditorViewModel& editor, double dxNorm, double dyNorm) {
    const std::optional<Image> source = editor.currentSourceImage();
    if (!source || !SelectionOps::hasPixelSelection(editor)) {
        editor.statusText = QStringLiteral("Content-Aware Move \u2014 make a selection first");
        return;
    }
    std::optional<Image> mask = SelectionOps::selectionMaskCI(editor, *source);
    if (!mask) mask = editor.selection().selectionMaskCIImage().optional();
    if (!mask) {
        editor.statusText = QStringLiteral("Content-Aware Move \u2014 no selection mask");
        return;
    }
    const Rect e = source->extent();
    const double dx = std::isfinite(dxNorm) ? dxNorm * e.width : 0, dy = std::isfinite(dyNorm) ? -dyNorm * e.height : 0;
    const AffineTransform shift = AffineTransform::translation(dx, dy);
    // The selection as it is now moves; the photo is the one of the job's turn.
    CommitJob job;
    job.name = QStringLiteral("Content-Aware Move");
    job.recipe = [mask = *mask, shift](const Image& source) -> std::optional<Image> {
        const Rect e = source.extent();
        // Piece and hole both follow the mask's grey level, so opaque masks
        // (lasso, quick mask, subject) move only what they select.
        const Image clear = Image::constantColor(Color::clear()).cropped(e);
        const Image piece = blendWithMask(source, clear, mask).cropped(e).transformed(shift);
        const Image hole = Image::constantColor(Color(0.55f, 0.55f, 0.58f, 1)).cropped(e);
        const Image base = blendWithMask(hole, source, mask).cropped(e);
        return piece.composited(base).cropped(e);
    };
    job.committed = [&editor, moved = mask->transformed(shift).cropped(e)] {
        editor.selection().selectionMaskCIImage = moved;
        editor.selection().selectionNormalized = std::nullopt;
        editor.statusText = QStringLiteral("Content-Aware Move applied");
    };
    CommitJobs::start(editor, std::move(job));
}
}  // namespace VisionOps

// ---- Soft square brushes ----------------------------------------------------

void VisionOps::colorReplaceBrush(ImageEditorViewModel& editor, QPointF at) {
    const std::optional<Image> source = editor.currentSourceImage();
    if (!source || !isUsablePoint(at)) return;
    const Rect e = source->extent();
    const QPointF p(at.x() + e.minX(), at.y() + e.minY());
    const double r = std::max(editor.brush().brushRadius(), 12.0);
    const double blur = std::max(r * (1 - editor.brush().brushHardness() / 100) * 0.35 + 0.5, 1.0);
    const RGBAColor c = editor.brush().paintColor();
    const Image paint = Image::constantColor(Color(float(c.red), float(c.green), float(c.blue), 1)).cropped(e);
    editor.replaceWorkingImage(blendWithMask(paint, *source, softSquare(p, r, blur, e)).cropped(e),
                        BrushOps::takeStrokeUndoStep(editor), dabRegion(p, r, blur, e));
    editor.statusText = QStringLiteral("Color Replacement");
}

void VisionOps::removeToolBrush(ImageEditorViewModel& editor, QPointF at) {
    const std::optional<Image> source = editor.currentSourceImage();
    if (!source || !isUsablePoint(at)) return;
    const Rect e = source->extent();
    const QPointF p(at.x() + e.minX(), at.y() + e.minY());
    const double r = editor.brush().brushRadius();
    if (!std::isfinite(r)) return;
    const double blur = 0.4 * r;
    const Image patch = gaussianBlur(source->clampedToExtent(), std::max(0.35 * r, 4.0)).cropped(e);
    editor.replaceWorkingImage(blendWithMask(patch, *source, softSquare(p, r, blur, e)).cropped(e),
                        BrushOps::takeStrokeUndoStep(editor), dabRegion(p, r, blur, e));
    editor.statusText = QStringLiteral("Remove tool");
}

void VisionOps::artHistoryBrush(ImageEditorViewModel& editor, QPointF at) {
    const std::optional<Image> source = editor.currentSourceImage();
    if (!source || !isUsablePoint(at)) return;
    const std::optional<Image> history = BrushOps::historyBrushSourceImage(editor);
    if (!history) return;
    const Rect e = source->extent();
    const QPointF p(at.x() + e.minX(), at.y() + e.minY());
    const double r = editor.brush().brushRadius();
    if (!std::isfinite(r)) return;
    const double blur = std::max(r * (1 - editor.brush().brushHardness() / 100) * 0.45 + 1, 1.0);
    Image painted = photoEffectProcess(gaussianBlur(history->clampedToExtent(), std::max(0.08 * r, 1.0))).cropped(e);
    const Rect he = painted.extent();
    if (!he.isEmpty())
        painted = painted.transformed(AffineTransform::translation(e.minX() - he.minX(), e.minY() - he.minY())).cropped(e);
    editor.replaceWorkingImage(blendWithMask(painted, *source, softSquare(p, r, blur, e)).cropped(e),
                        BrushOps::takeStrokeUndoStep(editor), dabRegion(p, r, blur, e));
    editor.statusText = QStringLiteral("Art History Brush");
}

// ---- Dispatch ---------------------------------------------------------------

bool VisionOps::applyRetouchToolDab(ImageEditorViewModel& editor, QPointF at) {
    const StudioTool tool = BrushOps::optionalBrushTool(editor);
    switch (tool) {
    case StudioTool::eyedropper:
    case StudioTool::colorReplacement:
    case StudioTool::healingBrush:
    case StudioTool::removeTool:
    case StudioTool::quickSelection:
    case StudioTool::artHistory:
    case StudioTool::magicEraser: break;
    default: return false;
    }
    // The adjustment masks and the active image layer take every dab first.
    if (editor.masks().filmMaskEnabled() || editor.masks().colorMaskEnabled()) return false;
    if (const auto& layerID = editor.layers().activeImageLayerID.get()) {
        const auto& list = editor.layers().imageLayers.get();
        if (std::any_of(list.begin(), list.end(), [&](const CanvasImageLayer& l) { return l.id == *layerID; }))
            return false;
    }
    if (!editor.currentSourceImage()) return true;
    switch (tool) {
    case StudioTool::eyedropper: VisionOps::samplePaintColor(editor, at); break;
    case StudioTool::colorReplacement: colorReplaceBrush(editor, at); break;
    case StudioTool::healingBrush:
    case StudioTool::removeTool: removeToolBrush(editor, at); break;
    case StudioTool::quickSelection: paintQuickSelection(editor, at); break;
    case StudioTool::artHistory: artHistoryBrush(editor, at); break;
    case StudioTool::magicEraser: magicErase(editor, at); break;
    default: break;
    }
    return true;
}
