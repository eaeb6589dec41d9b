// The magic wand and the quick mask: the two brush-driven ways of painting
// the selection mask, and the tinted overlay the canvas shows meanwhile.
// Neither touches the working image or the history.
#include "app/editor/selection/SelectionOperations.h"
#include "app/editor/session/ImageEditorViewModel.h"

#include "app/editor/selection/QuickMaskBrush.h"
#include "app/editor/selection/SelectionMasks.h"
#include "app/editor/selection/SelectionText.h"
#include "app/editor/adjustments/MasksPart.h"
#include "app/editor/brush/BrushPart.h"
#include "app/editor/brush/StudioBrushEngine.h"
#include "app/editor/layers/LayersPart.h"
#include "app/editor/selection/SelectionPart.h"

#include <algorithm>
#include <cmath>

// Turns the mode on and stores a starting mask only when none is stored. The starting mask is the
// rectangle's mask if a large enough rectangle exists, else opaque black over the source extent. A
// mask that is already stored becomes the quick mask unchanged.
void SelectionOps::enterQuickMask(ImageEditorViewModel& editor) {
    const std::optional<imaging::Image> source = editor.currentSourceImage();
    if (!source) {
        editor.statusText = QStringLiteral("Open a photo first");
        return;
    }
    editor.selection().isQuickMaskMode = true;
    if (!editor.selection().selectionMaskCIImage()) {
        std::optional<imaging::Image> seed;
        if (hasPixelSelection(editor)) seed = selectionMaskCI(editor, *source);
        const imaging::Rect e = source->extent();
        // Nothing selected: opaque black, so the tint starts from nothing.
        editor.selection().selectionMaskCIImage =
            seed ? *seed : imaging::Image::constantColor(imaging::Color::black()).cropped(e);
    }
    editor.statusText = QStringLiteral("Quick Mask \u2014 paint white to select \u00B7 Brush\u2212 erases mask");
}

// No mask is removed here: the rectangle is rescanned from the painted mask, so later operations
// see the bounds of the painted area.
void SelectionOps::exitQuickMask(ImageEditorViewModel& editor) {
    editor.selection().isQuickMaskMode = false;
    syncSelectionBoundsFromMask(editor);
    // A stored mask counts as a ready selection even when its scan found no covered samples and no
    // rectangle exists.
    editor.statusText = hasPixelSelection(editor) || editor.selection().selectionMaskCIImage()
                     ? QStringLiteral("Quick Mask \u2192 selection ready")
                     : QStringLiteral("Quick Mask cleared");
}

void SelectionOps::applyMagicWandSelection(ImageEditorViewModel& editor, QPointF at) {
    const std::optional<imaging::Image> source = editor.currentSourceImage();
    if (!source) {
        editor.statusText = QStringLiteral("Open a photo first");
        return;
    }
    SelectionPart& s = editor.selection();
    // Each click takes a new number, and the delivery compares it with the latest one. So when two
    // floods overlap, only the later click's flood is applied, whichever finishes first.
    const quint64 click = ++s.wandClick;
    // The token records the photo's state at the click; the delivery checks it with isUnchanged
    // before touching the selection.
    const ImageEditorViewModel::WorkToken token = editor.currentWorkToken();
    // The flood renders and scans the whole photo: a worker does it, and the
    // selection changes only while the photo is the one clicked on.
    editor.startWork([ed = &editor, image = *source, context = editor.brush().brushEngine.context(), at,
                      tolerance = float(s.magicWandTolerance()), contiguous = s.magicWandContiguous(),
                      antiAlias = s.magicWandAntiAlias(), click, token]() -> WorkExecutor::Delivery {
        // Runs in the worker with the image, render context and wand settings captured at click
        // time, so settings changed afterwards do not affect this flood.
        std::optional<FloodMask> flood = StudioBrushEngine(context).buildFloodMask(image, at, tolerance, contiguous,
                                                                                   antiAlias);
        // The returned closure is the delivery; it is the only part that changes the selection.
        return [ed, flood = std::move(flood), click, token] {
            ImageEditorViewModel& editor = *ed;
            if (click != editor.selection().wandClick) return;  // a newer click says what is selected
            if (!editor.isUnchanged(token)) {
                editor.statusText = QStringLiteral("Magic Wand dropped \u2014 the photo changed meanwhile");
                return;
            }
            if (!flood) {
                editor.statusText = QStringLiteral("Magic Wand \u2014 no matching pixels");
                return;
            }
            const std::optional<imaging::Image> source = editor.currentSourceImage();
            if (!source) return;
            const QSizeF pixels = editor.imagePixelSize();
            const imaging::Rect e = source->extent();
            // The flood box is divided by the photo's pixel size when both sides are above 1, else
            // by the extent size floored at 1 so nothing divides by zero. For example, a box at x
            // 100, width 50, in a photo 1000 pixels wide gives x 0.1 and width 0.05.
            const bool usePixels = pixels.width() > 1 && pixels.height() > 1;
            const double W = usePixels ? pixels.width() : std::max(e.width, 1.0);
            const double H = usePixels ? pixels.height() : std::max(e.height, 1.0);
            const QRect b = flood->boundingPixelRectTopLeft;
            editor.selection().selectionMaskCIImage = flood->mask;
            editor.selection().selectionNormalized = QRectF(b.x() / W, b.y() / H, b.width() / W, b.height() / H);
            editor.selection().selectionShape = MarqueeSelectionShape::rectangular;
            editor.statusText = QStringLiteral("Magic Wand selection \u00B7 Tolerance ") +
                                SelectionText::wholeNumber(editor.selection().magicWandTolerance());
        };
    });
}

void SelectionOps::paintQuickMask(ImageEditorViewModel& editor, QPointF at) {
    const std::optional<imaging::Image> source = editor.currentSourceImage();
    if (!source) return;
    const imaging::Rect e = source->extent();
    SelectionPart& s = editor.selection();
    const double radius = QuickMaskBrush::dabRadius(editor.brush().brushRadius());
    const double hardness = QuickMaskBrush::dabHardness(editor.brush().brushHardness());
    const bool erase = editor.brush().brushSubtractMode();
    // A non-finite point or radius returns before anything changes, the mode included.
    if (!std::isfinite(at.x()) || !std::isfinite(at.y()) || !std::isfinite(radius)) return;
    s.isQuickMaskMode = true;

    // Dabs keep painting into the same tiles while the stored mask is theirs;
    // any other mask (or none) becomes the base of a fresh set.
    const OptionalImage before = s.selectionMaskCIImage();
    // Painting continues in the same tiles only when the stored mask has the same recipe as the
    // last painted image and the tiles cover the current extent. Otherwise a new tile set is built
    // over the stored mask cropped to the extent, or over opaque black when no mask is stored.
    const bool continuing = before && s.quickMaskPainted && before->isSameRecipe(*s.quickMaskPainted) &&
                            s.quickMaskTiles.extent() == e.integral();
    if (!continuing) {
        const imaging::Image base =
            before ? before->cropped(e) : imaging::Image::constantColor(imaging::Color::black()).cropped(e);
        s.quickMaskTiles = imaging::CoverageTiles(e, base);
    }
    const imaging::Rect changed = QuickMaskBrush::paint(s.quickMaskTiles, at, radius, hardness, erase);
    // A dab that changed nothing stores nothing and leaves the status line as it was.
    if (changed.isNull()) return;
    const imaging::Image after = s.quickMaskTiles.image();
    if (before) s.quickMaskOverlay.noteChange(*before, after, changed);
    s.quickMaskPainted = after;
    s.selectionMaskCIImage = after;

    const QSizeF pixels = editor.imagePixelSize();
    const double W = pixels.width(), H = pixels.height();
    // Without a known pixel size, the rectangle is rescanned from the whole mask. Otherwise it is
    // only grown by the dab's square, so no per-dab scan happens.
    if (W <= 1 || H <= 1) {
        syncSelectionBoundsFromMask(editor);
    } else {
        // The y is flipped from an origin at the extent's bottom to the rectangle's top-left
        // origin: at.y − minY = 900 in a photo 1000 high gives ny 0.1.
        const double nx = (at.x() - e.minX()) / W, ny = 1.0 - (at.y() - e.minY()) / H;
        // Half the square's side is the brush radius × 1.4 over the photo's longer side. Radius 20
        // in a 2000×1000 photo gives q 0.014, a square 0.028 across, clipped to the unit square.
        const double q = editor.brush().brushRadius() * 1.4 / std::max(W, H);
        const QRectF dab = QRectF(nx - q, ny - q, 2 * q, 2 * q).intersected(QRectF(0, 0, 1, 1));
        const auto& current = s.selectionNormalized.get();
        // The rectangle only grows here, for erase dabs as well; exitQuickMask's rescan later sets
        // it from the mask.
        s.selectionNormalized = current ? current->united(dab) : dab;
        s.selectionShape = MarqueeSelectionShape::rectangular;
    }
    editor.statusText = erase ? QStringLiteral("Quick Mask \u00B7 erase") : QStringLiteral("Quick Mask \u00B7 paint");
}

bool SelectionOps::applySelectionToolDab(ImageEditorViewModel& editor, QPointF at) {
    // The adjustment masks and the active image layer take every dab first.
    if (editor.masks().filmMaskEnabled() || editor.masks().colorMaskEnabled()) return false;
    if (const auto& layerID = editor.layers().activeImageLayerID.get()) {
        const auto& list = editor.layers().imageLayers.get();
        if (std::any_of(list.begin(), list.end(), [&](const CanvasImageLayer& l) { return l.id == *layerID; }))
            return false;
    }
    const std::optional<StudioTool> tool = editor.brush().activeStudioEffect();
    // With any other tool, or none, the dab is not handled here.
    if (tool != StudioTool::magicWand && tool != StudioTool::quickMask) return false;
    const std::optional<imaging::Image> source = editor.currentSourceImage();
    // Without a source image the dab still reports as handled, though nothing changes.
    if (!source) return true;
    const imaging::Rect e = source->extent();
    // The point is shifted by the extent's origin into the image coordinates that the wand and
    // paintQuickMask take.
    const QPointF q(at.x() + e.minX(), at.y() + e.minY());
    if (tool == StudioTool::quickMask) {
        paintQuickMask(editor, q);
        return true;
    }
    // The wand acts once per stroke; outside a stroke on every dab.
    if (editor.brush().isBrushStrokeActive()) {
        // paintBucketConsumed marks that this stroke has already run the wand, so later dabs of
        // the same stroke are swallowed.
        if (editor.brush().paintBucketConsumed()) return true;
        editor.brush().paintBucketConsumed = true;
    }
    applyMagicWandSelection(editor, q);
    return true;
}

OptionalBitmap SelectionOps::quickMaskOverlayImage(const ImageEditorViewModel& editor) {
    const SelectionPart& s = editor.selection();
    const OptionalImage& mask = s.selectionMaskCIImage.get();
    if (!s.isQuickMaskMode() || !mask) return std::nullopt;
    const std::optional<imaging::Image> source = editor.currentSourceImage();
    if (!source) return std::nullopt;
    // Never larger than the preview it lies over.
    const imaging::Rect e = source->extent();
    // The overlay is capped at both the preview's long edge and the source's own long edge: a
    // 6000×4000 photo under a limit of 2048 renders at 2048.
    const double limit = std::min(editor.previewLongEdgeLimit(), std::max(e.width, e.height));
    QImage bitmap = s.quickMaskOverlay.image(*mask, e, limit, *editor.brush().brushEngine.context());
    // A null bitmap from the overlay is reported as no overlay.
    if (bitmap.isNull()) return std::nullopt;
    return bitmap;
}
