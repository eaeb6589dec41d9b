/*
 * Implements the canvas's default link to the photo editor. Each read forwards to an
 * ImageEditorViewModel held in a QPointer and returns a neutral value (a null image, zero size,
 * nullopt or a fixed default) once that editor is gone. Two reads keep state between calls. One is
 * the unedited render for Compare, started on the editor's work executor once per document and
 * shared with the worker through a shared_ptr that the delivery reaches only weakly. The other is
 * the adjustment-mask overlay, cached alongside the mask it was drawn from. Operations forward to
 * the LayerOps and FigureOps helpers or set the editor's status text.
 */
#include "app/editor/canvas/CanvasEditorBridge.h"
#include "app/editor/canvas/CanvasOverlay.h"
#include "app/editor/layers/LayerOperations.h"

#include "app/editor/session/ImageEditorViewModel.h"
#include "platform/tasks/WorkExecutor.h"
#include "app/editor/brush/MaskOperations.h"
#include "app/editor/selection/SelectionOperations.h"
#include "app/editor/figures/FigureOperations.h"
#include "app/editor/adjustments/MasksPart.h"
#include "app/editor/brush/BrushPart.h"
#include "app/editor/figures/FiguresPart.h"
#include "app/editor/geometry/CropPart.h"
#include "app/editor/layers/LayersPart.h"
#include "app/editor/selection/SelectionPart.h"
#include "app/editor/text/TextPart.h"
#include "app/editor/tools/ToolsPart.h"

namespace {
// Unwraps an OptionalBitmap, turning an empty one into a null QImage so callers test isNull()
// instead.
QImage bitmap(const OptionalBitmap& b) { return b ? *b : QImage(); }
}  // namespace

// pristine_ is created here and kept for the bridge's whole life, so pristinePreviewImage and
// setPristineArrived dereference it without checking.
CanvasEditorBridge::CanvasEditorBridge(ImageEditorViewModel* editor)
    : editor_(editor), pristine_(std::make_shared<PristineRender>()) {}

CanvasEditorBridge::~CanvasEditorBridge() = default;

ImageEditorViewModel* CanvasEditorBridge::editor() const { return editor_; }

QImage CanvasEditorBridge::previewImage() const { return editor_ ? bitmap(editor_->previewImage()) : QImage(); }

QImage CanvasEditorBridge::pristinePreviewImage() const {
    const QUuid id = documentIdentity();
    // Without a document nothing is rendered, and the cached state is left as it is.
    if (id.isNull()) return {};
    PristineRender& state = *pristine_;
    // Asked for already: rendering (null meanwhile), landed, or failed (null: the preview stands in).
    if (state.document == id) return state.image;
    // A full-size render of a large photo takes long: it never runs on the main thread.
    state.document = id;
    // Clearing the image first means that a second call while the render is in flight returns null
    // instead of the previous document's photo.
    state.image = QImage();
    // Set once this call has finished, so the delivery can tell whether a caller is still waiting
    // on the return value or must be notified through arrived.
    auto returned = std::make_shared<bool>(false);
    // The delivery holds only a weak pointer, so a bridge destroyed before the render lands drops
    // the result instead of writing into freed state.
    std::weak_ptr<PristineRender> weak = pristine_;
    // The work closure does the heavy makeCGImage call, and the closure it returns is the delivery
    // that applies the result.
    editor_->startWork([processor = editor_->processor, photo = editor_->document()->pristineCIImage, id, weak,
                        returned, editor = editor_]() -> WorkExecutor::Delivery {
        auto bitmap = std::make_shared<QImage>(processor.makeCGImage(photo, 4096));
        return [weak, bitmap, id, returned, editor] {
            const std::shared_ptr<PristineRender> s = weak.lock();
            if (!s || s->document != id) return;  // the canvas is gone, or asked for another photo
            // The captured QPointer reads null once the editor is destroyed; a different document
            // id means the user has moved to another photo.
            if (!editor || !editor->document() || editor->document()->id != id) {
                s->document = QUuid();  // another photo since: it renders when asked for
                return;
            }
            s->image = *bitmap;
            // A render that lands inside this call (an inline executor) is simply returned.
            if (!*returned) return;
            // Notifies only when a callback has been set through setPristineArrived.
            if (s->arrived) s->arrived();
        };
    });
    // Reads the image only after startWork, so an executor that ran the delivery inline has
    // already filled it; returned is set only after that.
    const QImage image = state.image;
    *returned = true;
    return image;
}

// Replaces any earlier callback; a render in flight reads arrived when it lands, so it calls the
// new one.
void CanvasEditorBridge::setPristineArrived(std::function<void()> arrived) { pristine_->arrived = std::move(arrived); }

QUuid CanvasEditorBridge::documentIdentity() const {
    if (!editor_ || !editor_->document()) return {};
    return editor_->document()->id;
}

QImage CanvasEditorBridge::frameLivePreviewImage() const {
    return editor_ ? bitmap(editor_->frameLivePreviewImage()) : QImage();
}

QSizeF CanvasEditorBridge::imagePixelSize() const {
    if (!editor_) return {0, 0};
    const QSizeF s = editor_->imagePixelSize();
    // A preview without a document (or before its size is known) still maps
    // to its own pixels.
    if (s.width() > 0 && s.height() > 0) return s;
    const QImage p = previewImage();
    return p.isNull() ? QSizeF(0, 0) : QSizeF(p.size());
}

QString CanvasEditorBridge::watchedFileName() const {
    return editor_ ? editor_->fileName() : QStringLiteral("No Image");
}

bool CanvasEditorBridge::hasDocument() const { return editor_ && editor_->hasDocument(); }

std::optional<StudioTool> CanvasEditorBridge::activeStudioEffect() const {
    return editor_ ? editor_->brush().activeStudioEffect() : std::nullopt;
}

double CanvasEditorBridge::brushRadius() const { return editor_ ? editor_->brush().brushRadius() : 28.0; }

bool CanvasEditorBridge::showBrushMask() const { return editor_ && editor_->masks().showBrushMask(); }

QImage CanvasEditorBridge::adjustmentMaskOverlayImage() const {
    if (!editor_) return {};
    const std::optional<imaging::Image> mask = editor_->activeAdjustmentMaskCIImage();
    // Reuses overlay_ while the active mask has the same recipe as the one it was drawn for. Even
    // then, it returns the overlay only if the brush mask is shown or a film or colour mask is
    // enabled, and returns null otherwise.
    if (mask && overlayFor_ && overlayFor_->isSameRecipe(*mask)) {
        const MasksPart& m = editor_->masks();
        if (m.showBrushMask() || m.filmMaskEnabled() || m.colorMaskEnabled()) return overlay_;
        return {};
    }
    // Otherwise renders afresh through MaskOps and records the mask it belongs to; a null overlay
    // records nothing, so the next call renders again.
    overlay_ = bitmap(MaskOps::adjustmentMaskOverlayImage(*editor_));
    overlayFor_ = overlay_.isNull() ? std::nullopt : mask;
    return overlay_;
}

QImage CanvasEditorBridge::quickMaskOverlayImage() const {
    return editor_ ? bitmap(SelectionOps::quickMaskOverlayImage(*editor_)) : QImage();
}

std::vector<CanvasGestureRouter::FigureLine> CanvasEditorBridge::figureLines() const {
    std::vector<CanvasGestureRouter::FigureLine> out;
    if (!editor_) return out;
    // Copies each stroke's id and points into the router's line type, keeping the editor's order.
    for (const CanvasFigureStroke& f : editor_->figures().figureStrokes()) out.push_back({f.id, f.points});
    return out;
}

bool CanvasEditorBridge::figureToolIsSelect() const {
    // Also reports true when there is no editor.
    return !editor_ || editor_->figures().figureTool() == FigureDrawTool::select;
}

std::optional<QUuid> CanvasEditorBridge::activeFigureStrokeID() const {
    return editor_ ? editor_->figures().activeFigureStrokeID() : std::nullopt;
}

bool CanvasEditorBridge::hasLayerSelection() const {
    if (!editor_) return false;
    return editor_->text().activeTextLayer().has_value() || editor_->layers().activeImageLayerID().has_value() ||
           !editor_->layers().selectedLayerIDs().isEmpty();
}

std::optional<CanvasEditorBridge::ScreenSource> CanvasEditorBridge::screenSource() const {
    // Any of these missing (an editor, a document, or at least one committed tile) gives nullopt.
    if (!editor_ || !editor_->document() || editor_->workingTiles().isEmpty()) return std::nullopt;
    // A transform edit shows its own preview in place of the photo's.
    if (editor_->crop().transformSession()) return std::nullopt;
    ScreenSource s;
    s.document = editor_->document()->id;
    s.tiles = editor_->workingTiles();
    s.adjustments = editor_->adjustments.get();
    s.filmMask = editor_->masks().filmMaskCIImage.get().optional();
    s.colorMask = editor_->masks().colorMaskCIImage.get().optional();
    return s;
}

QImage CanvasEditorBridge::firstSightImage() const { return editor_ ? bitmap(editor_->firstSightImage()) : QImage(); }

QSize CanvasEditorBridge::firstSightPixelSize() const { return editor_ ? editor_->firstSightPixelSize() : QSize(); }

QSizeF CanvasEditorBridge::pristinePixelSize() const {
    if (!editor_ || !editor_->document()) return {0, 0};
    // An empty or infinite extent yields 0×0, so callers never size anything from an unbounded
    // extent.
    const imaging::Rect e = editor_->document()->pristineCIImage.extent();
    if (e.isEmpty() || e.isInfinite()) return {0, 0};
    return {e.width, e.height};
}

// These return pointers into the editor, usable only while it lives, and null once it is gone.
WorkExecutor* CanvasEditorBridge::workExecutor() const { return editor_ ? &editor_->workExecutor() : nullptr; }

Clock* CanvasEditorBridge::clock() const { return editor_ ? &editor_->clock() : nullptr; }

const ImageProcessingManager* CanvasEditorBridge::processor() const { return editor_ ? &editor_->processor : nullptr; }

void CanvasEditorBridge::clearLayerSelection() {
    if (editor_) LayerOps::clearLayerSelection(*editor_);
}

void CanvasEditorBridge::addBendPoint(const QUuid& figure, QPointF nearNormalized) {
    if (editor_) FigureOps::addBendPoint(*editor_, figure, nearNormalized);
}

void CanvasEditorBridge::setStatusText(const QString& text) {
    if (editor_) editor_->statusText = text;
}

std::optional<QRectF> CanvasEditorBridge::selectionNormalized() const {
    return editor_ ? editor_->selection().selectionNormalized() : std::nullopt;
}

MarqueeSelectionShape CanvasEditorBridge::selectionShape() const {
    return editor_ ? editor_->selection().selectionShape() : MarqueeSelectionShape::rectangular;
}

std::optional<QPointF> CanvasEditorBridge::marqueeDragStartNorm() const {
    return editor_ ? editor_->selection().marqueeDragStartNorm() : std::nullopt;
}

// Follows the context's bridge to its editor; null when the context has no bridge or the bridge
// has no editor.
ImageEditorViewModel* editorOf(const CanvasContext& ctx) { return ctx.editor ? ctx.editor->editor() : nullptr; }
